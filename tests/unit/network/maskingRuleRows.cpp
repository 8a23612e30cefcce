#include "maskingRuleRows.h"

#include "maskingRows.h"

using namespace MaskingRows;

namespace {

// A cookie's quoted value with a blank in it is the cookie's value where what follows its closing
// quote ends the cookie or the header: a blank, a comma, markup, the quote of a quoted header, a
// line break as JSON writes it. A lone carriage return ends a header, and so does "\r" as JSON
// writes it.
void addCookieHeaderEnds()
{
    addRows({
        { "a quoted cookie value with a blank at the text's end", "Cookie: sid=\"abc def\"",
          "Cookie: <redacted>", "abc def" },
        { "a quoted cookie value with a blank before a line break as JSON writes it at the text's end",
          "Cookie: sid=\"abc def\"\\n", "Cookie: <redacted>\\n", "abc def" },
        { "the words after a quote that closes a quoted header stay, past tabs",
          "\"Cookie: sid=\"\t-H\t\"Accept: */*\"", "\"Cookie: <redacted>\"\t-H\t\"Accept: */*\"", "" },
        { "a backslash at the line's end in a quoted cookie value", "Cookie: sid=\"abc\\\nHost: x\"",
          "Cookie: <redacted>\nHost: x\"", "abc" },
        { "a tab after a header's value stays", "Cookie: sid=Zk3vQ9sLr2\t\nHost: x",
          "Cookie: <redacted>\t\nHost: x", "Zk3vQ9sLr2" },
        { "a quoted cookie value with a blank before a blank", "Cookie: sid=\"abc def\" at 12:00",
          "Cookie: <redacted>", "abc def" },
        { "a quoted cookie value with a blank before a tab", "cookie:a=\"abc \"\tretry", "cookie:<redacted>",
          "abc " },
        { "a quoted cookie value with a blank before a comma", "Cookie: sid=\"abc def\", theme=dark",
          "Cookie: <redacted>", "abc def" },
        { "a quoted cookie value with a blank before markup", "<td>Cookie: sid=\"abc def\"</td>",
          "<td>Cookie: <redacted></td>", "abc def" },
        { "a quoted cookie value with a blank before the quote of a quoted header",
          "curl -H \"Cookie: sid=\"abc def\"\" -H \"Accept: */*\"",
          "curl -H \"Cookie: <redacted>\" -H \"Accept: */*\"", "abc def" },
        { "a quoted cookie value with a blank before a line break as JSON writes it",
          "Cookie: sid=\"abc def\"\\nHost: api.brindlow.example",
          "Cookie: <redacted>\\nHost: api.brindlow.example", "abc def" },
        { "a lone carriage return ends a header", "Set-Cookie: sid=Zk3vQ9sLr2\rContent-Type: text/html",
          "Set-Cookie: <redacted>\rContent-Type: text/html", "Zk3vQ9sLr2" },
        { "a carriage return as JSON writes it ends a header",
          "Set-Cookie: sid=Zk3vQ9sLr2\\r\\nContent-Type: text/html",
          "Set-Cookie: <redacted>\\r\\nContent-Type: text/html", "Zk3vQ9sLr2" },
        { "the blanks after a header inside a masked value stay",
          "session=Cookie:a=1; b=2  \r\nHost: api.brindlow.example",
          "session=<redacted>  \r\nHost: api.brindlow.example", "b=2" },
        { "harmless: a cookie header given empty in quotes written as references",
          "Set-Cookie: &quot;&quot; x", "Set-Cookie: &quot;&quot; x", "" },
        { "a cookie header's value in single quotes after a quote that opens nothing", "Cookie: \"'a=b'",
          "Cookie: \"<redacted>", "" },
        { "harmless: a cookie header given empty before a quote as JSON writes one", "Set-Cookie: \\\"\"",
          "Set-Cookie: \\\"\"", "" },
        { "an unclosed quoted cookie value with a blank in it", "Cookie: sid=\" x", "Cookie: <redacted>",
          "" },
        { "a backslash at the end of a cookie header's value at the text's end", "Cookie: sid=abc\\",
          "Cookie: <redacted>", "abc" },
    });
}

// A header that stands in a quoted text and holds one cookie's name and "=" stops at the quote
// that closes the text. A value that is no one cookie's name (a separator of the cookie headers, a
// blank, a control or a character past ASCII in it, or no "=" before the quote), or a header on a
// line that no quote opened, leaves that quote to be read as any other.
void addCookieNames()
{
    // The separators of the cookie headers but "<" and the quote, where a header's value ends.
    addForms({ "(", ")", ">", "@", ",", ";", ":", "\\", "/", "[", "]", "?", "=", "{", "}" },
             "a header in a quoted text, its cookie's name holding %1",
             "error \"Cookie: a%1session=\" received; user=\"bob\"",
             "error \"Cookie: <redacted>\"<redacted>\"bob\"", "");
    // The ends of the printable characters a cookie's name may hold.
    addForms({ "!", "~" }, "the words after a quoted header whose cookie's name holds %1 stay",
             "error \"Cookie: a%1session=\" received; user=\"bob\"",
             "error \"Cookie: <redacted>\" received; user=\"bob\"", "");
    addRows({
        { "a header in a quoted text, its cookie's name ending in a blank",
          "error \"Cookie: session =\" received; user=\"bob\"",
          "error \"Cookie: <redacted>\"<redacted>\"bob\"", "" },
        { "a header on the text's first line, no quote before it",
          "Cookie: session=\" received; user=\"bob\"", "Cookie: <redacted>\"<redacted>\"bob\"", "" },
        { "a quoted header at the start of the line after the first",
          "x\n\"Cookie: session=\" received; user=\"bob\"",
          "x\n\"Cookie: <redacted>\" received; user=\"bob\"", "" },
        { "a header in a quoted text, its cookie's name holding a blank",
          "error \"Cookie: a session=\" received; user=\"bob\"",
          "error \"Cookie: <redacted>\"<redacted>\"bob\"", "" },
        { "a header in a quoted text, its cookie's name holding DEL",
          "error \"Cookie: a\x7fsession=\" received; user=\"bob\"",
          "error \"Cookie: <redacted>\"<redacted>\"bob\"", "" },
        { "a header in a quoted text, a character past ASCII first in its cookie's name",
          "error \"Cookie: ·session=\" received; user=\"bob\"",
          "error \"Cookie: <redacted>\"<redacted>\"bob\"", "" },
        { "a header in a quoted text whose value ends in a colon",
          "error \"Cookie: token:\" received; user=\"bob\"", "error \"Cookie: <redacted>\"<redacted>\"bob\"",
          "" },
        { "a header on the line after a quoted text", "error \"x\"\nSet-Cookie: session=\"correct horse\"y",
          "error \"x\"\nSet-Cookie: <redacted>\"<redacted>\"y", "correct horse" },
        { "a credential's quote after a quoted header's quote",
          "error \"Cookie: session=\" received; token=\"abc\"",
          "error \"Cookie: <redacted>\" received; token=\"<redacted>\"", "abc" },
        { "the words after a quoted header that opens the text stay",
          "\"Cookie: session=\" received; user=\"bob\"", "\"Cookie: <redacted>\" received; user=\"bob\"",
          "" },
    });
}

// A header that begins inside a masked value is walked from its own start and from where the
// masked value ends; a quote where it stopped is its own only outside every masked value.
void addHeadersInMaskedValues()
{
    addRows({
        { "a header inside values inside a masked value, past where the masked value ends",
          "password: 'session=Cookie: x\"' sid=Zk3vQ9sLr2", "password: '<redacted>", "Zk3vQ9sLr2" },
        { "a header in a masked value that ends at a cookie's quote",
          "password=\"Cookie: x< c=\" y\"; sid=Zk3vQ9sLr2", "password=\"<redacted>", "Zk3vQ9sLr2" },
        { "a header in a masked value stopped at one cookie's quote",
          "password=\"x Cookie: pwd=\"hunter2 x\"y", "password=\"<redacted>\"<redacted>\"y", "hunter2 x" },
        { "a header's value that a masked value ends one character into", "Cookie: 'Cookie: <'; b=Zk3vQ9sLr2",
          "Cookie: '<redacted>", "Zk3vQ9sLr2" },
        { "a value and the header glued to it are masked as one", "password=letmeinCookie:,sid=abc",
          "password=<redacted>", "letmein" },
    });
}

// Each way a value's quote, its mark and what opens it are written, each character that ends an
// unquoted value, each separator written as an escape before a name.
void addWrittenForms()
{
    addForms({ "%22", "%27", "&apos;", "&QUOT;", "&#x22;", "&#x27;", "&#034;", "&#39" },
             "a passphrase in quotes written as %1", "password=%1correct horse%1 refused",
             "password=%1<redacted>%1 refused", "correct horse");
    addForms({ "&colon;", "&equals;", "\\x3d", "\\u003d", "&#58;", "&#61", "&#x3d;", "&#x3d" },
             "a token after a mark written as %1", "token%1Tr0ub4dor3 refused", "token%1<redacted> refused",
             "Tr0ub4dor3");
    addForms({ "&#32;", "&#32", "&#x20;", "&#x20" }, "a token after a blank written as %1",
             "token: %1Tr0ub4dor3 refused", "token: %1<redacted> refused", "Tr0ub4dor3");
    addForms({ "'", "`", ">", ";", "}", "]" }, "an unquoted token ends at %1", "token=Tr0ub4dor3%1next",
             "token=<redacted>%1next", "Tr0ub4dor3");
    addForms({ "\\r", "\\u0009", "\\u0010", "\\u0020", "\\x29", "\\x3b", "\\u0040", "\\u005b", "\\u0060",
               "\\u007c" },
             "a token after a separator written as %1", "failed%1token=0c9f2d17ab93e4f1",
             "failed%1token=<redacted>", "0c9f2d17ab93e4f1");
    // A date after a colon, however the colon is written, may be a sentence's.
    addForms({ "&colon;", "&#58;", "\\u003a" }, "harmless: a date after a colon written as %1",
             "session%1 2024-05-01 12:00", "session%1 2024-05-01 12:00", "");
    addForms({ "<>", "<redacted-by>" }, "a token after the markup %1", "token: %1Tr0ub4dor3",
             "token: %1<redacted>", "Tr0ub4dor3");
    addForms({ "\\u0039", "\\u005a", "\\u005f", "\\x7a" },
             "harmless: a name after %1, an escaped word character", "user%1token=0c9f2d17ab93e4f1",
             "user%1token=0c9f2d17ab93e4f1", "");
    addRows({
        { "a PHP arrow after markup", "token<b>=>Tr0ub4dor3", "token<b>=><redacted>", "Tr0ub4dor3" },
        { "a token in quotes written as hex references without their semicolons",
          "token=&#x22Tr0ub4dor3&#x22 refused", "token=&#x22<redacted>&#x22 refused", "Tr0ub4dor3" },
        { "a dump's string of one digit's length", "[\"pwd\"]=>\n  string(7) \"hunter2\"",
          "[\"pwd\"]=>\n  string(7) \"<redacted>\"", "hunter2" },
        { "harmless: a word glued to a colon written as &#x3A;", "session&#x3A;expired",
          "session&#x3A;expired", "" },
        { "a passphrase in quotes closed in capitals", "password=&quot;correct horse&QUOT; refused",
          "password=&quot;<redacted>&QUOT; refused", "correct horse" },
        { "a quoted passphrase holding an escaped quote", "login failed: password=\"sun\\\"shine x\"",
          "login failed: password=\"<redacted>\"", "shine x" },
        { "a quoted value that opens with \"<\"", "password=\"<<Tr0ub4dor3>>\"", "password=\"<redacted>\"",
          "Tr0ub4dor3" },
        { "markup after a value's quote", "token=\"<b>Tr0ub4dor3</b>\"", "token=\"<b><redacted>\"",
          "Tr0ub4dor3" },
        { "a password with a blank after a colon and a blank percent-encoded", "password%3Asun%20shine",
          "password%3A<redacted>", "shine" },
        { "a token after a non-breaking space and a colon", "<td>token&nbsp;:&nbsp;Tr0ub4dor3</td>",
          "<td>token&nbsp;:&nbsp;<redacted></td>", "Tr0ub4dor3" },
        { "a dump's string of nine digits' length", "[\"token\"]=>\n  string(123456789) \"Tr0ub4dor3\"",
          "[\"token\"]=>\n  string(123456789) \"<redacted>\"", "Tr0ub4dor3" },
        { "a name glued by a dot to Chinese characters is no name", "token: 我是大帅哥88.token: x",
          "token: <redacted> x", "我是大帅哥88" },
        { "harmless: a name glued by a dash to a word", "GET /?a=1-token=0c9f2d17ab93",
          "GET /?a=1-token=0c9f2d17ab93", "" },
        { "harmless: a hex reference that runs into a name", "/api/subscribe?page=2&#x26apiKey=0c9f2d17ab93",
          "/api/subscribe?page=2&#x26apiKey=0c9f2d17ab93", "" },
        { "harmless: names after a dash or a dot written as escapes",
          "user\\u002dtoken=0c9f2d17ab93e4f1 user\\x2etoken=0c9f2d17ab93e4f1",
          "user\\u002dtoken=0c9f2d17ab93e4f1 user\\x2etoken=0c9f2d17ab93e4f1", "" },
    });
}

// What a value says of itself: literals, words, prose and dates, by the mark before them.
void addValueReadings()
{
    addForms({ "", "null" }, "a password after the token \"%1\"", "token=%1&password=hunter2",
             "token=%1&password=<redacted>", "hunter2");
    addRows({
        { "harmless: literals after credentials' names",
          "token=null&password=true&session=false&accessToken=undefined&pwd=none&secret=nil&apiKey=NULL",
          "token=null&password=true&session=false&accessToken=undefined&pwd=none&secret=nil&apiKey=NULL",
          "" },
        { "a quoted literal", "login failed: password=\"none\"", "login failed: password=\"<redacted>\"",
          "none" },
        { "a literal inside a credential's value", "session: token: null", "session: <redacted> <redacted>",
          "null" },
        { "a kept word before a separator written as a reference", "password: incorrect&#38token=abc123def",
          "password: incorrect&#38token=<redacted>", "abc123def" },
        { "prose after a spaced equals sign", "password = 长度至少8位", "password = <redacted>",
          "长度至少8位" },
        { "prose glued to a colon", "password:长度至少8位", "password:<redacted>", "长度至少8位" },
        { "a date as a cookie header's value", "Cookie: 2024-05-01 12:00", "Cookie: <redacted>",
          "2024-05-01" },
        // An array after a credential's name is the name's, every string and number in it, as in JSON.
        { "an array after a credential's name and a colon", "token: [\"0c9f2d17ab93e4f1\"]",
          "token: [\"<redacted>\"]", "0c9f2d17ab93e4f1" },
        { "an array of a sentence after a credential's name and \"=\"", "pwd=[\"hunter2 x\"]",
          "pwd=[\"<redacted>\"]", "hunter2" },
        { "an array after a credential's name in a hash", "params={\"password\"=>[\"hunter2\"]}",
          "params={\"password\"=>[\"<redacted>\"]}", "hunter2" },
        { "arrays, objects and numbers in an array after a credential's name",
          "token: [[\"x\"], {\"a\": \"y\"}, 1234]",
          "token: [[\"<redacted>\"], {\"a\": \"<redacted>\"}, <redacted>]", "1234" },
        { "an array after Authorization keeps its scheme", "Authorization: [\"Bearer 0c9f2d17ab93e4f1\"]",
          "Authorization: [\"Bearer <redacted>\"]", "0c9f2d17ab93e4f1" },
        { "an array after a cookie header", "Cookie: [\"sid=Zk3vQ9sLr2\"]", "Cookie: [\"<redacted>\"]",
          "Zk3vQ9sLr2" },
        { "harmless: an array after a name that names no credential", "name: [\"bob\"] token",
          "name: [\"bob\"] token", "" },
    });
    addRows({
        { "an array after a credential's name in a text with a percent sign", "pwd=[\"hunter2%21\"]",
          "pwd=[\"<redacted>\"]", "hunter2" },
        { "an array after a cookie header goes whole, a scheme's word and all", "Cookie: [\"Basic YTpi\"]",
          "Cookie: [\"<redacted>\"]", "YTpi" },
        { "the numbers of an array before a credential's name and its array stay",
          "[1, 2] token: [\"0c9f2d17ab93e4f1\"]", "[1, 2] token: [\"<redacted>\"]", "0c9f2d17ab93e4f1" },
        { "an array after a credential's name past JSON that holds two such arrays",
          "[\"pwd=[1] pwd=[2]\"] pwd=[\"hunter2 x\"]",
          "[\"pwd=[<redacted>] pwd=[<redacted>]\"] pwd=[\"<redacted>\"]", "hunter2" },
    });
}

// Form fields and meta elements by their names, SQL inserts by their columns.
void addFieldsAndInserts()
{
    addForms({ "\"", "'", "\\\"" }, "an unquoted field value ends at %1",
             "<input name=_token value=kV9x2LqR7w%1>", "<input name=_token value=<redacted>%1>",
             "kV9x2LqR7w");
    // An insert that masks nothing, of no credential's column or cut short, leaves the next one read.
    addForms({ "(id) values (1)", "(id, password) values (1)" }, "an insert after %1",
             "%1; (email, password) values ('a@b.example', 'sunshine')",
             "%1; (email, password) values ('a@b.example', '<redacted>')", "sunshine");
    addRows({
        { "a meta element in capitals", "<META NAME=pwd CONTENT=x>", "<META NAME=pwd CONTENT=<redacted>>",
          "" },
        { "a field's name in single quotes", "<input name='_token' value='kV9x2LqR7w'>",
          "<input name='_token' value='<redacted>'>", "kV9x2LqR7w" },
        { "a field with an empty id before its name", "<input id=\"\" name=\"_token\" value=\"kV9x2LqR7w\">",
          "<input id=\"\" name=\"_token\" value=\"<redacted>\">", "kV9x2LqR7w" },
        { "an unquoted field value before another attribute",
          "<input name=_token value=kV9x2LqR7w type=hidden>",
          "<input name=_token value=<redacted> type=hidden>", "kV9x2LqR7w" },
        { "a credential's field after another field",
          "<input name=\"q\" value=\"a\"><input name=\"_token\" value=\"kV9x2LqR7w\">",
          "<input name=\"q\" value=\"a\"><input name=\"_token\" value=\"<redacted>\">", "kV9x2LqR7w" },
        { "a field's quoted value of one character", "<input name=\"pwd\" value=\"x\">",
          "<input name=\"pwd\" value=\"<redacted>\">", "" },
        { "an inserted password in the first column", "(password, email) values ('sunshine', 'a@b.example')",
          "(password, email) values ('<redacted>', 'a@b.example')", "sunshine" },
        { "inserted values one a line", "(email, password) values (\n  'a@b.example',\n  'sunshine'\n)",
          "(email, password) values (\n  'a@b.example',\n  '<redacted>'\n)", "sunshine" },
        { "a meta property", "<meta property=\"app:session\" content=\"kV9x2LqR7wPzT4bN8mC1\">",
          "<meta property=\"app:session\" content=\"<redacted>\">", "kV9x2LqR7wPzT4bN8mC1" },
        { "a field in capitals", "<INPUT NAME=pwd VALUE=x>", "<INPUT NAME=pwd VALUE=<redacted>>", "" },
        { "a field with a dotted name", "<input name=\"user.password\" value=\"sunshine\">",
          "<input name=\"user.password\" value=\"<redacted>\">", "sunshine" },
        { "a field by its id, unquoted", "<input id=api-key value=kV9x2LqR7w>",
          "<input id=api-key value=<redacted>>", "kV9x2LqR7w" },
        { "a hidden field with escaped quotes in free text",
          "Page expired <input type=\\\"hidden\\\" name=\\\"_token\\\" value=\\\"kV9x2LqR7w\\\">",
          "Page expired <input type=\\\"hidden\\\" name=\\\"_token\\\" value=\\\"<redacted>\\\">",
          "kV9x2LqR7w" },
        { "harmless: an element whose name begins with meta",
          "<metadata name=\"session\" content=\"2024-05-01\">",
          "<metadata name=\"session\" content=\"2024-05-01\">", "" },
        { "harmless: id inside an attribute's name",
          "<input aria-invalid=\"token\" name=\"q\" value=\"kV9x2LqR7w\">",
          "<input aria-invalid=\"token\" name=\"q\" value=\"kV9x2LqR7w\">", "" },
        { "harmless: an empty hidden field", "<input type=\"hidden\" name=\"_token\" value=\"\">",
          "<input type=\"hidden\" name=\"_token\" value=\"\">", "" },
        { "an insert with bracketed columns",
          "INSERT INTO [users] ([email], [password]) VALUES ('a@b.example', 'sunshine')",
          "INSERT INTO [users] ([email], [password]) VALUES ('a@b.example', '<redacted>')", "sunshine" },
        { "an insert with dotted columns",
          "(SQL: insert into `users` (`users`.`email`, `users`.`password`) values ('a@b.example', "
          "'sunshine'))",
          "(SQL: insert into `users` (`users`.`email`, `users`.`password`) values ('a@b.example', "
          "'<redacted>'))",
          "sunshine" },
        { "harmless: the columns of a table named for a credential",
          "(SQL: insert into `token` (`token`.`id`, `token`.`name`) values (5, 'ios'))",
          "(SQL: insert into `token` (`token`.`id`, `token`.`name`) values (5, 'ios'))", "" },
        { "an insert over lines", "(email, password)\n  values\n  ('a@b.example', 'sunshine')",
          "(email, password)\n  values\n  ('a@b.example', '<redacted>')", "sunshine" },
        { "an inserted password holding an escaped quote",
          "(`email`, `password`) values ('a@b.example', 'it\\'s, a secret')",
          "(`email`, `password`) values ('a@b.example', '<redacted>')", "a secret" },
        { "inserted values in double quotes", "(email, password) values (\"a@b.example\", \"sun, shine\")",
          "(email, password) values (\"a@b.example\", \"<redacted>\")", "sun, shine" },
        { "unquoted inserted values with blanks", "(email, password) values ( a@b.example , sunshine )",
          "(email, password) values ( a@b.example , <redacted> )", "sunshine" },
        { "harmless: an insert cut before its values close",
          "(`email`, `password`) values ('a@b.example', 'bob', 'x'",
          "(`email`, `password`) values ('a@b.example', 'bob', 'x'", "" },
        { "harmless: an insert with fewer values than columns",
          "(`password`, `email`) values ('a@b.example')", "(`password`, `email`) values ('a@b.example')",
          "" },
        { "harmless: an empty inserted password", "(`email`, `password`) values ('a@b.example', '')",
          "(`email`, `password`) values ('a@b.example', '')", "" },
        { "harmless: a null inserted password", "(`email`, `password`) values ('a@b.example', NULL)",
          "(`email`, `password`) values ('a@b.example', NULL)", "" },
    });
}

// Hashes, links and the tokens of subscription paths.
void addShapes()
{
    addForms({ "subscribe", "subscription", "link", "token", "SUB" },
             "a token in a subscription's path under /%1/",
             "Fetch failed: https://sub.example/%1/0c9f2d17ab93e4f1a2b3 (timeout)",
             "Fetch failed: https://sub.example/%1/<redacted> (timeout)", "0c9f2d17ab93e4f1a2b3");
    addForms({ "a", "b", "x" }, "a bcrypt hash of version 2%1",
             "Duplicate entry '$2%1$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy'",
             "Duplicate entry '<redacted>'", "N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy");
    addForms({ "i", "d" }, "an Argon2%1 hash",
             "hash: $argon2%1$v=19$m=65536,t=3,p=4$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo", "hash: <redacted>",
             "aGFzaGhhc2hoYXNo");
    addForms({ " ", "/", "?", "#", "\"", "'", "<" }, "harmless: a link, then \"%1\" and a name",
             "see https://www.brindlow.example%1@brindlow_support",
             "see https://www.brindlow.example%1@brindlow_support", "");
    addForms({ "?", " ", "\"", "'", "<", ">", "\\" }, "a share link's body before \"%1\"",
             "see ss://YWVzLTI1Ni1nY206aGtwYXNz%1x", "see ss://<redacted>%1x", "YWVzLTI1Ni1nY206aGtwYXNz");
    addRows({
        { "a bcrypt hash holding a dot and a slash",
          "Duplicate entry '$2y$10$N9qo8uLOic.gx2ZMRZoMyeIjZAgcfl/p92ldGxad68LJZdL17lhWy'",
          "Duplicate entry '<redacted>'", "N9qo8uLOic.gx2ZMRZoMyeIjZAgcfl/p92ldGxad68LJZdL17lhWy" },
        { "an Argon2 hash holding + and /",
          "hash: $argon2id$v=19$m=65536,t=3,p=4$c2Fs+dHNh/bHQ$aGFz+aGhh/c2hoYXNo", "hash: <redacted>",
          "aGhh/c2hoYXNo" },
        { "user information of a link whose scheme is in capitals",
          "GET HTTPS://admin:Zk3vQ9sLr2@panel.example/api failed",
          "GET HTTPS://<redacted>@panel.example/api failed", "Zk3vQ9sLr2" },
        { "user information of a link whose scheme holds +, . and - before digits",
          "see a+1.2-3://user:Zk3vQ9sLr2@h.example", "see a+1.2-3://<redacted>@h.example", "Zk3vQ9sLr2" },
        { "a share link's body holding +, _ and -",
          "Cannot handle url: vmess://eyJ2Ijoi+MiIs_ImlkIjoi-YjgzMTM4MWQifQ==",
          "Cannot handle url: vmess://<redacted>", "ImlkIjoi" },
        { "a share link whose scheme is in capitals",
          "Cannot handle url: VMESS://eyJ2IjoiMiIsImlkIjoiYjgzMTM4MWQifQ==",
          "Cannot handle url: VMESS://<redacted>", "eyJ2IjoiMiIsImlkIjoiYjgzMTM4MWQifQ" },
        { "a token holding _ and - in a subscription's path",
          "Fetch failed: https://sub.example/sub/0c9f2d17_ab93-e4f1a2b3 (timeout)",
          "Fetch failed: https://sub.example/sub/<redacted> (timeout)", "0c9f2d17_ab93-e4f1a2b3" },
        { "a bcrypt hash without its letter",
          "Duplicate entry '$2$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy'",
          "Duplicate entry '<redacted>'", "N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy" },
        { "an Argon2id hash", "hash: $argon2id$v=19$m=65536,t=3,p=4$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo",
          "hash: <redacted>", "aGFzaGhhc2hoYXNo" },
        { "an SSR link", "Cannot handle url: ssr://aGsuZXhhbXBsZTo4Mzg4Om9yaWdpbg",
          "Cannot handle url: ssr://<redacted>", "aGsuZXhhbXBsZTo4Mzg4Om9yaWdpbg" },
        { "an older share link whose body holds a slash", "ss://YWVz/LTI1Ni1nY206aGtw@hk.example:8388#HK",
          "ss://<redacted>@hk.example:8388#HK", "LTI1Ni1nY206aGtw" },
        { "harmless: a share link's host", "Cannot reach ss://hongkong01.brindlow.example:8388",
          "Cannot reach ss://hongkong01.brindlow.example:8388", "" },
        { "harmless: a link before a line break as JSON writes it and a name",
          "see https://www.brindlow.example\\n@brindlow_support",
          "see https://www.brindlow.example\\n@brindlow_support", "" },
        { "harmless: a link in angle brackets before a name",
          "<https://www.brindlow.example>@brindlow_support",
          "<https://www.brindlow.example>@brindlow_support", "" },
        { "harmless: a file under a short path", "https://cdn.brindlow.example/s/brindlow-logo-512x512.png",
          "https://cdn.brindlow.example/s/brindlow-logo-512x512.png", "" },
        { "harmless: a path segment of words",
          "GET https://www.brindlow.example/link/invitation_landing_page",
          "GET https://www.brindlow.example/link/invitation_landing_page", "" },
    });
}

// Every bound at its edge, and one past it.
void addBounds()
{
    const auto tagOf = [](int inner) {
        return QStringLiteral("<span title=\"") + QString(inner - 13, QLatin1Char('x'))
            + QStringLiteral("\">");
    };
    // A failure's message reads the first 16 K characters of a text and shows the first 200: the
    // values of this row and of the 16384 characters' key stand past them, so they name no secret.
    addRow(QStringLiteral("markup of 254 characters between a name and its value"),
           QStringLiteral("token: ") + tagOf(254) + QStringLiteral("Tr0ub4dor3"),
           QStringLiteral("token: ") + tagOf(254) + QStringLiteral("<redacted>"), QString());
    const QString pastTag = QStringLiteral("token=") + tagOf(255) + QStringLiteral("2024-05-01");
    addRow(QStringLiteral("past 254 characters, markup ends the reading"), pastTag, pastTag, QString());

    const QString name64 = QString(58, QLatin1Char('x')) + QStringLiteral("_token");
    addRow(QStringLiteral("a name of 64 characters"), name64 + QStringLiteral("=Tr0ub4dor3"),
           name64 + QStringLiteral("=<redacted>"), QStringLiteral("Tr0ub4dor3"));
    const QString pastName = QLatin1Char('x') + name64 + QStringLiteral("=expired");
    addRow(QStringLiteral("past 64 characters, a name is no name"), pastName, pastName, QString());

    addRow(QStringLiteral("past nine digits, a dump's length is no length"),
           QStringLiteral("[\"token\"]=>\n  string(1234567890) \"\""),
           QStringLiteral("[\"token\"]=>\n  <redacted>) \"\""), QString());

    // A value's head tells a word from a credential: its 256th character is read, its 257th not.
    const QString words = QStringLiteral("ab!").repeated(85);
    addRow(QStringLiteral("a value whose 256th character tells"),
           QStringLiteral("token = ") + words + QLatin1Char('1'), QStringLiteral("token = <redacted>"),
           words);
    const QString pastHead = QStringLiteral("token = ") + words + QStringLiteral("a1");
    addRow(QStringLiteral("past 256 characters, a value's characters tell nothing"), pastHead, pastHead,
           QString());

    // A form field of 2048 characters between "<input" and ">", and a field's name of 64.
    const auto fieldOf = [](int inner, const QString &value = QStringLiteral("kV9x2LqR7w")) {
        const QString head = QStringLiteral(" type=\"hidden\" name=\"_token\" value=\"") + value
            + QStringLiteral("\" data-x=\"");
        return QStringLiteral("<input") + head + QString(inner - head.size() - 1, QLatin1Char('x'))
            + QStringLiteral("\">");
    };
    QString field = fieldOf(2048);
    addRow(QStringLiteral("a field of 2048 characters"), field,
           QString(field).replace(QStringLiteral("kV9x2LqR7w"), QStringLiteral("<redacted>")),
           QStringLiteral("kV9x2LqR7w"));
    field = fieldOf(2049, QStringLiteral("unset"));
    addRow(QStringLiteral("past 2048 characters, a field is not read"), field, field, QString());
    addRow(QStringLiteral("of a field's name, 64 characters are read"),
           QStringLiteral("<input name=\"") + name64 + QStringLiteral("s\" value=\"kV9x2LqR7w\">"),
           QStringLiteral("<input name=\"") + name64 + QStringLiteral("s\" value=\"<redacted>\">"),
           QStringLiteral("kV9x2LqR7w"));

    // An insert's columns of 1024 characters, its values of 4096.
    const auto columnsOf = [](int inner, const QString &value = QStringLiteral("sunshine")) {
        return QStringLiteral("(email,") + QString(inner - 14, QLatin1Char(' '))
            + QStringLiteral("password) values ('a@b.example', '") + value + QStringLiteral("')");
    };
    addRow(QStringLiteral("an insert's columns of 1024 characters"), columnsOf(1024),
           QString(columnsOf(1024)).replace(QStringLiteral("sunshine"), QStringLiteral("<redacted>")),
           QStringLiteral("sunshine"));
    addRow(QStringLiteral("past 1024 characters, an insert's columns are not read"),
           columnsOf(1025, QStringLiteral("unset")), columnsOf(1025, QStringLiteral("unset")), QString());
    const auto valuesOf = [](int length, QLatin1Char filler = QLatin1Char('x')) {
        return QStringLiteral("(email, password) values ('a@b.example', '") + QString(length - 18, filler)
            + QStringLiteral("')");
    };
    addRow(QStringLiteral("an insert's values of 4096 characters"), valuesOf(4096),
           QStringLiteral("(email, password) values ('a@b.example', '<redacted>')"),
           QString(4078, QLatin1Char('x')));
    addRow(QStringLiteral("past 4096 characters, an insert's values are not read"),
           valuesOf(4097, QLatin1Char(' ')), valuesOf(4097, QLatin1Char(' ')), QString());

    // A private key's kind of 16 characters, its body of 16384.
    const auto keyOf = [](const QString &kind, const QString &body) {
        return QStringLiteral("-----BEGIN %1PRIVATE KEY-----%2-----END %1PRIVATE KEY-----").arg(kind, body);
    };
    const QString body = QStringLiteral("\nMIIEvQIBADANBg\n");
    addRow(QStringLiteral("a private key's kind of 16 characters"),
           keyOf(QStringLiteral("ABCDEFGHIJKLMNO "), body),
           keyOf(QStringLiteral("ABCDEFGHIJKLMNO "), QStringLiteral("<redacted>")),
           QStringLiteral("MIIEvQIBADANBg"));
    addRow(QStringLiteral("past 16 characters, a private key's kind is not read"),
           keyOf(QStringLiteral("ABCDEFGHIJKLMNOP "), QStringLiteral(" ")),
           keyOf(QStringLiteral("ABCDEFGHIJKLMNOP "), QStringLiteral(" ")), QString());
    addRow(QStringLiteral("a private key's body of 16384 characters"),
           keyOf(QString(), QString(16384, QLatin1Char('M'))), keyOf(QString(), QStringLiteral("<redacted>")),
           QString());
    addRow(QStringLiteral("past 16384 characters, a private key's body is not read"),
           keyOf(QString(), QString(16385, QLatin1Char(' '))),
           keyOf(QString(), QString(16385, QLatin1Char(' '))), QString());

    // A link's scheme of 16 characters, a share link's body of 8, a path's token of 16.
    addRows({
        { "a dump's string of no digits' length", "[\"token\"]=>\n  string() \"Tr0ub4dor3\"",
          "[\"token\"]=>\n  string() \"<redacted>\"", "Tr0ub4dor3" },
        { "a private key's body of one character", "-----BEGIN PRIVATE KEY-----M-----END PRIVATE KEY-----",
          "-----BEGIN PRIVATE KEY-----<redacted>-----END PRIVATE KEY-----", "" },
        { "below one character, a private key's body is no body",
          "-----BEGIN PRIVATE KEY----------END PRIVATE KEY-----",
          "-----BEGIN PRIVATE KEY----------END PRIVATE KEY-----", "" },
        { "a link whose scheme has one character", "x://user:Zk3vQ9sLr2@hk.example",
          "x://<redacted>@hk.example", "Zk3vQ9sLr2" },
        { "a link whose scheme has 16 characters", "brindlowvpnproxy://user:Zk3vQ9sLr2@hk.example",
          "brindlowvpnproxy://<redacted>@hk.example", "Zk3vQ9sLr2" },
        { "past 16 characters, a scheme is no scheme", "brindlowvpnproxyx://support@hk.example",
          "brindlowvpnproxyx://support@hk.example", "" },
        { "a share link's body of 8 characters", "ss://YWVzOnBh#HK", "ss://<redacted>#HK", "YWVzOnBh" },
        { "below 8 characters, a share link's body is no body", "ss://example#HK", "ss://example#HK", "" },
        { "a token of 16 characters in a subscription's path",
          "Fetch failed: https://sub.example/sub/0c9f2d17ab93e4f1 (timeout)",
          "Fetch failed: https://sub.example/sub/<redacted> (timeout)", "0c9f2d17ab93e4f1" },
        { "below 16 characters, a path's segment is no token",
          "Fetch failed: https://sub.example/sub/release-2024-q4 (timeout)",
          "Fetch failed: https://sub.example/sub/release-2024-q4 (timeout)", "" },
    });
}

} // namespace

void addMaskingRuleRows()
{
    addCookieHeaderEnds();
    addCookieNames();
    addHeadersInMaskedValues();
    addWrittenForms();
    addValueReadings();
    addSchemeRuleRows();
    addShapeRuleRows();
    addJsonRuleRows();
    addFreeTextRuleRows();
    addFieldsAndInserts();
    addShapes();
    addBounds();
}
