// Rows of what a secret looks like: the names that name one, the values that look like one, the
// words of a message, session tokens.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

void addShapeRuleRows()
{
    addRows({
        // A time reads as text only when nothing follows it.
        { "a password after a colon that begins as a time", "pwd: 1:00ab", "pwd: <redacted>", "1:00ab" },
        // A value after ": " that is a time reads as text; what only begins like one does not.
        { "harmless: a time of a one-digit hour with seconds and a zone", "token: 1:00:00Z",
          "token: 1:00:00Z", "" },
        { "harmless: a time with a zone and no seconds", "token: 12:00Z", "token: 12:00Z", "" },
        { "harmless: a time in the morning", "token: 12:00AM", "token: 12:00AM", "" },
        { "harmless: a time with a fraction of a second after a dot", "token: 12:00:05.5",
          "token: 12:00:05.5", "" },
        { "harmless: a time with its offset east", "token: 12:00+0200", "token: 12:00+0200", "" },
        { "harmless: a time with its offset west", "token: 12:00-02:00", "token: 12:00-02:00", "" },
        { "harmless: a time with nine digits of a second's fraction", "token: 12:00:05.123456789",
          "token: 12:00:05.123456789", "" },
        { "a time of a three-digit hour is no time", "token: 123:00", "token: <redacted>", "123:00" },
        { "a time of one-digit minutes is no time", "token: 12:0:05", "token: <redacted>", "12:0:05" },
        { "a time of one-digit seconds is no time", "token: 12:00:0", "token: <redacted>", "12:00:0" },
        { "a time with an offset of a one-digit hour is no time", "token: 12:00+2:00", "token: <redacted>",
          "12:00+2:00" },
        { "a time with ten digits of a second's fraction is no time", "token: 12:00:05.1234567890",
          "token: <redacted>", "12:00:05.1234567890" },
        { "harmless: a date written with slashes", "token: 2024/05/01", "token: 2024/05/01", "" },
        { "harmless: a date written with dots", "token: 2024.05.01", "token: 2024.05.01", "" },
        { "a date of a three-digit year is no date", "token: 202-05-01", "token: <redacted>", "202-05-01" },
        { "harmless: a date of a one-digit month and day", "token: 2024-5-1", "token: 2024-5-1", "" },
        { "harmless: a date with its year last", "token: 1-5-2024", "token: 1-5-2024", "" },
        { "harmless: a date and a time joined by T", "token: 2024-05-01T12:00", "token: 2024-05-01T12:00",
          "" },
        // What names a credential's key stays one with an id after it.
        { "the id of an API key", "api_key_id=Zk3vQ9", "api_key_id=<redacted>", "Zk3vQ9" },
        // A credential's name with what qualifies it after it is still the credential's.
        { "a password's confirmation", "password_confirmation=Zk3vQ9", "password_confirmation=<redacted>",
          "Zk3vQ9" },
        { "a token's hash", "tokenHash=Zk3vQ9", "tokenHash=<redacted>", "Zk3vQ9" },
        { "a token's digest", "token_digest=Zk3vQ9", "token_digest=<redacted>", "Zk3vQ9" },
        { "a secret's value", "secret_value=Zk3vQ9", "secret_value=<redacted>", "Zk3vQ9" },
        { "a session's id", "session_id=Zk3vQ9", "session_id=<redacted>", "Zk3vQ9" },
        // Only the header itself, or a proxy's, is an Authorization header.
        { "harmless: a name that ends in authorization and is no header", "requires_authorization=yes",
          "requires_authorization=yes", "" },
        { "harmless: a count of API keys", "api_keys=3", "api_keys=3", "" },
        // Fewer than six characters are too few for a credential.
        { "harmless: five characters after a name and a colon", "session:12:00", "session:12:00", "" },
        { "a token whose only capital is its second letter", "token: xKcdqz", "token: <redacted>", "xKcdqz" },
        // A long run of the base64 alphabets is a credential, padded or not, dots and all.
        { "a long token of small letters with its padding",
          "token: abcdefghijklmnopqrstuvw=", "token: <redacted>", "abcdefghijklmnopqrstuvw=" },
        { "a long token of small letters with a dot", "token: abcdefghijkl.mnopqrstuvw", "token: <redacted>",
          "abcdefghijkl.mnopqrstuvw" },
        { "a long token written full width", "token: ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘ",
          "token: <redacted>", "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘ" },
        { "a token whose only digit comes first", "token: 1abcdef", "token: <redacted>", "1abcdef" },
        // Two parts of ten and their dots, the signature empty.
        { "the shortest session token", "eyJhbGciOi.eyJhbGciOi.", "<redacted>", "eyJhbGciOi.eyJhbGciOi." },
        // A token goes from the first place its first part begins an object.
        { "a session token whose first part holds two starts of an object",
          "eyJhbGciOieyJhbGciOi.eyJhbGciOi.", "<redacted>", "eyJhbGciOieyJhbGciOi" },
        { "a session token padded after its first part", "eyJhbGciOi=.eyJhbGciOi.", "<redacted>",
          "eyJhbGciOi=.eyJhbGciOi." },
        { "harmless: a session token's header and words after it", "eyJhbGciOiJIUzI1NiJ9.everything.ok",
          "eyJhbGciOiJIUzI1NiJ9.everything.ok", "" },
        { "harmless: two starts of an object a blank apart", "eyJhbGciOi eyJhbGciOi.",
          "eyJhbGciOi eyJhbGciOi.", "" },
    });
    // A key is a credential when it is somebody's.
    addForms({ "access", "secret", "private", "client", "app", "auth", "session", "license", "encryption",
               "signing", "master" },
             "the %1 key", "%1_key=Zk3vQ9", "%1_key=<redacted>", "Zk3vQ9");
}
