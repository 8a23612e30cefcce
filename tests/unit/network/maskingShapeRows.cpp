// Rows of what a secret looks like: the names that name one, the values that look like one, the
// words of a message, session tokens.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

namespace {

// Each name of a credential, also written as one word where its words would each name none
// ("accesskey"), and in capitals where a capital splits no word of it ("SESSIONID", "JSessionId").
void addCredentialNames()
{
    addForms({ "passwd", "passphrase", "signature", "sig", "SESSIONID", "JSessionId", "credential", "jwt",
               "APIKey", "csrf", "xsrf", "accesskey", "secretkey", "privatekey", "authtoken", "accesstoken" },
             "a value named %1", "%1=hunter2", "%1=<redacted>", "hunter2");
    addRows({
        { "a credential's name in brackets", "{\"user[password]\":\"hunter2\"}",
          "{\"user[password]\":\"<redacted>\"}", "hunter2" },
        // The longest name, eleven letters, is read joined from a word of ten.
        { "a credential's name split by a capital after its first letter", "cRedentials=hunter2",
          "cRedentials=<redacted>", "hunter2" },
        { "a credential's name after a one-letter word a capital splits", "xToken=hunter2",
          "xToken=<redacted>", "hunter2" },
    });
}

// Full-width forms stand for the ASCII they are typed for, from "！" to "～".
void addFullWidthWords()
{
    addRows({
        { "a full-width password holding an exclamation mark in a validation message",
          "{\"errors\":{\"password\":[\"Ｐ＠ｓｓ！ｗ０ｒｄ\"]}}",
          "{\"errors\":{\"password\":[\"<redacted>\"]}}", "Ｐ＠ｓｓ！ｗ０ｒｄ" },
        { "a full-width password holding a tilde in a validation message",
          "{\"errors\":{\"password\":[\"Ｐ＠ｓｓ～ｗ０ｒｄ\"]}}",
          "{\"errors\":{\"password\":[\"<redacted>\"]}}", "Ｐ＠ｓｓ～ｗ０ｒｄ" },
        { "a long full-width run after full-width letters and a colon in a validation message",
          "{\"errors\":{\"token\":[\"令牌ｉｄ：ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘ\"]}}",
          "{\"errors\":{\"token\":[\"令牌ｉｄ：<redacted>\"]}}",
          "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘ" },
        { "harmless: a validation message with a count in full-width white parentheses",
          "{\"errors\":{\"password\":[\"ｌｅｎｇｔｈ｟８｠\"]}}",
          "{\"errors\":{\"password\":[\"ｌｅｎｇｔｈ｟８｠\"]}}", "" },
        { "a full-width password ending in a nine in a validation message",
          "{\"errors\":{\"password\":[\"ｈｕｎｔｅｒ９\"]}}", "{\"errors\":{\"password\":[\"<redacted>\"]}}",
          "ｈｕｎｔｅｒ９" },
    });
}

// Words of a message are split by white space of any kind; a sentence of kana needs no blank
// between its words.
void addMessageWords()
{
    addRows({
        { "a long run of small letters after a raw tab in a validation message",
          "{\"errors\":{\"password\":[\"common\tabcdefghijklmnopqrstuvwx\"]}}",
          "{\"errors\":{\"password\":[\"common\t<redacted>\"]}}", "abcdefghijklmnopqrstuvwx" },
        { "a long run of small letters after a CJK radical in a validation message",
          "{\"errors\":{\"password\":[\"x⺀abcdefghijklmnopqrstuvwx\"]}}",
          "{\"errors\":{\"password\":[\"x⺀<redacted>\"]}}", "abcdefghijklmnopqrstuvwx" },
        // A sentence of one word of kana, the marks that end it aside, is short of a password.
        { "harmless: a sentence of katakana and a digit after a name", "password: エラー1！！",
          "password: エラー1！！", "" },
        { "harmless: a sentence of hiragana and a digit after a name", "password: まちがい1！！",
          "password: まちがい1！！", "" },
    });
}

// Prose of Chinese or Japanese reads as text where its counts are of one or two digits each, each
// followed by its unit; a run of three digits is no count, wherever it stands.
void addCounts()
{
    addRows({
        { "a password of Chinese characters and three digits before a unit after a name",
          "password: 我爱你520次", "password: <redacted>", "我爱你520次" },
        { "a password opening with three digits and a unit after a name", "password: 520个亲亲",
          "password: <redacted>", "520个亲亲" },
        { "a password of Chinese characters and a range to three digits after a name",
          "password: 密码8-200位", "password: <redacted>", "密码8-200位" },
        { "a password of Chinese characters and counts joined by a plus after a name", "password: 密码8+20位",
          "password: <redacted>", "密码8+20位" },
        { "a range of counts without its second end after a name", "password: 长度至少8-位",
          "password: <redacted>", "" },
    });
    // Each unit a count may be given in, and each mark between the ends of a range.
    addForms({ "位", "个", "個", "字", "文", "桁", "次", "回", "种", "種", "类",
               "類", "项", "項", "天", "日", "时", "時", "小", "分", "秒" },
             "harmless: a count in %1 after a name", "password: 长度至少8%1", "password: 长度至少8%1", "");
    addForms({ "8-20", "8~20", "8\u201020", "8\u201320", "8\u201420", "8\u301c20", "8\uff0d20", "8\uff5e20",
               "8至20", "8到20" },
             "harmless: a range of counts %1 after a name", "password: 长度%1位", "password: 长度%1位", "");
    // Only the head of a value is read: digits that end it are followed by no unit, whatever
    // follows the head.
    addRow(QStringLiteral("a count that ends the head of a long value after a name"),
           QStringLiteral("password: ") + QString(254, QChar(0x957f)) + QStringLiteral("88位"),
           QStringLiteral("password: <redacted>"), QString());
}

// A session token split by a line break: raw, as JSON writes one outside JSON, or with other white
// space before it.
void addSessionTokenSplits()
{
    addRows({
        { "JWT split by a single line break",
          "expired: eyJhbGciOiJIUzI1NiJ9.\neyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a line break as JSON writes it in a plain text",
          "expired: eyJhbGciOiJIUzI1NiJ9.\\neyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a carriage return as JSON writes it in a plain text",
          "expired: eyJhbGciOiJIUzI1NiJ9.\\reyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a lone carriage return",
          "expired: eyJhbGciOiJIUzI1NiJ9.\reyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a line break and markup",
          "expired: eyJhbGciOiJIUzI1NiJ9.\n<wbr>eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a tab and a line break",
          "expired: eyJhbGciOiJIUzI1NiJ9.\t\neyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a form feed and a line break",
          "expired: eyJhbGciOiJIUzI1NiJ9.\f\neyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT split by a vertical tab and a line break",
          "expired: eyJhbGciOiJIUzI1NiJ9.\v\neyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
    });
}

// Where a session token's parts open and end: a payload that opens its object with white space,
// every character of both alphabets in a signature.
void addSessionTokenParts()
{
    addRows({
        { "JWT whose payload opens with a blank",
          "session eyJhbGciOiJIUzI1NiJ9.eyAic3ViIjoieCJ9.c2lnbmF0dXJlX2J5dGVz refused",
          "session <redacted> refused", "eyAic3ViIjoieCJ9" },
        { "JWT whose payload opens with a tab",
          "session eyJhbGciOiJIUzI1NiJ9.ewkic3ViIjoieCJ9.c2lnbmF0dXJlX2J5dGVz refused",
          "session <redacted> refused", "ewkic3ViIjoieCJ9" },
        { "JWT whose payload opens with a line break",
          "session eyJhbGciOiJIUzI1NiJ9.ewoic3ViIjoieCJ9.c2lnbmF0dXJlX2J5dGVz refused",
          "session <redacted> refused", "ewoic3ViIjoieCJ9" },
        // The most white space the first twelve characters of a part hold before the quote.
        { "JWT whose payload opens with a line break and five blanks",
          "session eyJhbGciOiJIUzI1NiJ9.ew0KICAgICAic3ViIjoieCJ9.c2lnbmF0dXJlX2J5dGVz refused",
          "session <redacted> refused", "ew0KICAgICAic3ViIjoieCJ9" },
        { "JWT whose parts are ten characters", "expired: eyJhIjoxfQ.eyJiIjoxfQ.c2lnbmF0dXJl end",
          "expired: <redacted> end", "eyJiIjoxfQ" },
        { "JWT whose parts are padded with percent-encoded equals signs",
          "expired: eyJhbGciOiJIUzI1NiJ9%3D%3D.eyJVc2VySWQiOjQyfQ%3D.c2lnbmF0dXJlX2J5dGVz%3D%3D end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT whose parts are padded with percent-encoded equals signs in small letters",
          "expired: eyJhbGciOiJIUzI1NiJ9%3d%3d.eyJVc2VySWQiOjQyfQ%3d.c2lnbmF0dXJlX2J5dGVz%3d end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "the third equals sign after a JWT stays",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz=== end",
          "expired: <redacted>= end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT whose signature is padded before a blank",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz= end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT whose payload opens with a carriage return",
          "session eyJhbGciOiJIUzI1NiJ9.ew0ic3ViIjoieCJ9.c2lnbmF0dXJlX2J5dGVz refused",
          "session <redacted> refused", "ew0ic3ViIjoieCJ9" },
    });
    // A line break written as a reference, in decimal or hex, with or without its semicolon.
    addForms({ "&#10;", "&#13;", "&#010;", "&#xA;", "&#xa;", "&#XA;", "&#xD;", "&#x0d;", "&#10" },
             "JWT split by %1", "expired: eyJhbGciOiJIUzI1NiJ9.%1eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
             "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ");
    addRows({
        { "JWT whose signature a reference without its semicolon splits before a capital",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbm&#10F0dXJlX2J5dGVz end",
          "expired: <redacted> end", "F0dXJlX2J5dGVz" },
        { "JWT whose signature a hex reference without its semicolon splits before a G",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5d&#xAGVz end",
          "expired: <redacted> end", "GVz" },
    });
    addForms({ "A", "Z", "a", "z", "0", "9", "_", "-", "+", "/" }, "JWT whose signature holds %1",
             "session eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.sig%1nature refused",
             "session <redacted> refused", "nature");
}

// Markup splits a session token where it is a tag of at most 256 characters; a '<' that opens
// none, or a '>' that closes none, ends the token's part.
void addSessionTokenMarkup()
{
    const QString opened = QStringLiteral("<span title=\"");
    const QString tag = opened + QString(256 - opened.size() - 2, QLatin1Char('a')) + QStringLiteral("\">");
    addRow(QStringLiteral("JWT split by markup of 256 characters"),
           QStringLiteral("expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2ln") + tag
               + QStringLiteral("bmF0dXJlX2J5dGVz end"),
           QStringLiteral("expired: <redacted> end"), QStringLiteral("bmF0dXJlX2J5dGVz"));
    const QString longer
        = opened + QString(257 - opened.size() - 2, QLatin1Char('a')) + QStringLiteral("\">");
    addRow(QStringLiteral("the word after markup of 257 characters after a JWT stays"),
           QStringLiteral("expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz") + longer
               + QStringLiteral("retry"),
           QStringLiteral("expired: <redacted>") + longer + QStringLiteral("retry"),
           QStringLiteral("c2lnbmF0dXJlX2J5dGVz"));
    addRows({
        { "the word after a less-than sign that opens no markup after a JWT stays",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz<retry",
          "expired: <redacted><retry", "c2lnbmF0dXJlX2J5dGVz" },
        { "the word after a less-than sign and markup after a JWT stays",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz<<b>retry</b>",
          "expired: <redacted><<b>retry</b>", "c2lnbmF0dXJlX2J5dGVz" },
        { "JWT split by empty markup",
          "expired: eyJhbGciOiJIUzI1NiJ9.<>eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end",
          "expired: <redacted> end", "eyJVc2VySWQiOjQyfQ" },
        { "JWT before a greater-than sign",
          "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz -> retry",
          "expired: <redacted> -> retry", "eyJVc2VySWQiOjQyfQ" },
    });
}

// A long unbroken run of the base64url alphabet looks like a credential, its marks included.
void addTokenAlphabet()
{
    addRows({
        { "a long run of small letters and an underscore after a name", "token: abcdefghijkl_mnopqrstuvwx",
          "token: <redacted>", "abcdefghijkl_mnopqrstuvwx" },
        { "a long run of small letters and a hyphen after a name", "token: abcdefghijkl-mnopqrstuvwx",
          "token: <redacted>", "abcdefghijkl-mnopqrstuvwx" },
    });
}

} // namespace

void addShapeRuleRows()
{
    addCredentialNames();
    addMessageWords();
    addCounts();
    addFullWidthWords();
    addSessionTokenSplits();
    addSessionTokenParts();
    addSessionTokenMarkup();
    addTokenAlphabet();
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
