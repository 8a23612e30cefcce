// Rows of the reading of JSON in a text: its strings by the names above them, its escapes, and
// where the free-text rules give way to the structure.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

// Each escape of a JSON string is read, so that the reading goes on past it to the members after
// it, and is decoded to its character, which ends the word before a name in the string.
void addJsonEscapeRows()
{
    addForms({ "\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r", "\\t", "\\u0041" },
             "a number under a password's name after %1 in a string", "{\"a\":\"%1\",\"pwd\":1}",
             "{\"a\":\"%1\",\"pwd\":<redacted>}", "");
    addForms({ "\\/", "\\b", "\\f", "\\n", "\\r", "\\t" }, "a password after %1 in a JSON string",
             "[\"%1pwd=x\"]", "[\"%1pwd=<redacted>\"]", "");
    addRows({
        { "a number under a password's name after escapes with every kind of hex digit",
          "{\"a\":\"\\u09af\\uAF0F\",\"pwd\":1}", "{\"a\":\"\\u09af\\uAF0F\",\"pwd\":<redacted>}", "" },
        { "a name with a letter written as an escape", "{\"p\\u0077d\":1}", "{\"p\\u0077d\":<redacted>}",
          "" },
        { "a password after a character escaped past U+0FFF", "[\"\\u2030pwd=x\"]",
          "[\"\\u2030pwd=<redacted>\"]", "" },
        { "a password after a backslash that escapes nothing in JSON", "[\"\\pwd=x\"]",
          "[\"\\pwd=<redacted>\"]", "" },
        { "a password percent-encoded in a JSON string", "[\"pwd%3Dx\"]", "[\"pwd%3D<redacted>\"]", "" },
        { "a password with an escaped slash after a percent sign that encodes nothing", "%pwd=x\\/y",
          "%pwd=<redacted>", "x\\/y" },
        { "a password after a character outside the Basic Multilingual Plane", "😀pwd=x", "😀pwd=<redacted>",
          "" },
    });
}

// Numbers, literals, the marker of an earlier masking and the blanks JSON allows between them:
// the reading goes on past each of them, and a number under a credential's name goes whole.
void addJsonValueRows()
{
    addForms({ "true", "false", "null", "<redacted>" }, "a number under a password's name after %1",
             "{\"a\":%1,\"pwd\":1}", "{\"a\":%1,\"pwd\":<redacted>}", "");
    addRows({
        { "a negative number under a password's name", "{\"pwd\":-90}", "{\"pwd\":<redacted>}", "" },
        { "each number of an array under a password's name, with fractions and exponents",
          "{\"pwd\":[1,2.25e9,3E+10,4e-9]}", "{\"pwd\":[<redacted>,<redacted>,<redacted>,<redacted>]}", "" },
        { "harmless: a minus sign under a password's name, no number after it", "{\"pwd\":-}", "{\"pwd\":-}",
          "" },
        { "a number after blanks of every kind JSON allows", "{\"pwd\": \t\n\r1}",
          "{\"pwd\": \t\n\r<redacted>}", "" },
        { "a number under a password's name with blanks around its name", "{\"a\":1, \"pwd\" :2}",
          "{\"a\":1, \"pwd\" :<redacted>}", "" },
        { "a number under a password's name after an array that holds an empty one", "{\"a\":[[]],\"pwd\":1}",
          "{\"a\":[[]],\"pwd\":<redacted>}", "" },
        { "a number under a password's name in an object after a lone brace", "{{\"pwd\":1}",
          "{{\"pwd\":<redacted>}", "" },
        { "harmless: a word after a token's name with no colon between them", "{\"token\" \"expired\"}",
          "{\"token\" \"expired\"}", "" },
    });
    // As deep as the reading goes.
    addRow(QStringLiteral("a password inside as many arrays as are read"),
           QStringLiteral("{\"pwd\":") + QString(63, QLatin1Char('[')) + QStringLiteral("\"x\"")
               + QString(63, QLatin1Char(']')) + QLatin1Char('}'),
           QStringLiteral("{\"pwd\":") + QString(63, QLatin1Char('[')) + QStringLiteral("\"<redacted>\"")
               + QString(63, QLatin1Char(']')) + QLatin1Char('}'),
           QString());
}

// What the names above a string say of it: a credential's, however deep; a message keeps its
// words but for the secrets in it.
void addJsonContextRows()
{
    addForms({ "Message", "MSG" }, "harmless: a message under a password's name keeps its words, named %1",
             "{\"pwd\":{\"%1\":\"too short\"}}", "{\"pwd\":{\"%1\":\"too short\"}}", "");
    addRows({
        { "a password in an object under a message's name", "{\"msg\":{\"pwd\":\"x\"}}",
          "{\"msg\":{\"pwd\":\"<redacted>\"}}", "" },
        { "a password that is a scheme's word alone", "{\"pwd\":\"Token \"}", "{\"pwd\":\"<redacted>\"}",
          "" },
        { "a string in an object under an Authorization header's name goes whole, its scheme too",
          "{\"Authorization\":{\"a\":\"Bearer x\"}}", "{\"Authorization\":{\"a\":\"<redacted>\"}}", "" },
        { "harmless: an Authorization header's scheme with nothing after it",
          "{\"Authorization\":\"Token \"}", "{\"Authorization\":\"Token \"}", "" },
        { "harmless: a validation message under a password's name in \"Errors\"",
          "{\"Errors\":{\"pwd\":[\"too short\"]}}", "{\"Errors\":{\"pwd\":[\"too short\"]}}", "" },
        { "harmless: a number in a validation reply's errors under a password's name",
          "{\"errors\":{\"pwd\":8}}", "{\"errors\":{\"pwd\":8}}", "" },
        { "harmless: a number in a message under a password's name", "{\"pwd\":{\"msg\":1}}",
          "{\"pwd\":{\"msg\":1}}", "" },
        { "a number under a password's name in JSON in a message in a message",
          "{\"msg\":\"{\\\"msg\\\":\\\"{\\\\\\\"pwd\\\\\\\":1}\\\"}\"}",
          "{\"msg\":\"{\\\"msg\\\":\\\"{\\\\\\\"pwd\\\\\\\":<redacted>}\\\"}\"}", "" },
    });
}

// How the readings are put together: the free-text rules also read the text with its escapes
// decoded and its lone surrogates replaced, leave a JSON string to the structure but for what
// they find across its edge, and JSON is read inside the strings of JSON three texts deep.
void addReadingsTogetherRows()
{
    addForms({ "% b", "%2 b" }, "a percent sign without two hex digits after a percent-encoded password: %1",
             "pwd%3Dx%1", "pwd%3D<redacted> b", "");
    addForms({ "[", "{", "[\"\\", "[\"\\u123", "{\"a\":0.", "100%", "%\\" },
             "harmless: a text that ends right after %1", "%1", "%1", "");
    addRows({
        { "a password that begins with an escaped slash", "pwd=\\/x", "pwd=<redacted>", "" },
        { "a line break as JSON writes it ends a password in a text with percent-encoding", "pwd=x\\nid=%2F",
          "pwd=<redacted>\\nid=%2F", "" },
        { "a password after its name and a percent-encoded line break", "pwd%0A=x", "pwd%0A=<redacted>", "" },
        { "an escaped slash quoted as a password", "pwd=\"\\/\" ok", "pwd=\"<redacted>\" ok", "" },
        { "a cookie header in a JSON string whose value runs past the string's end", "[\"Cookie: a=\"b",
          "[\"Cookie: <redacted>", "" },
        { "a quoted value that a JSON string's closing quote ends", "[\"pwd='x\"']", "[\"pwd='<redacted>\"']",
          "" },
        { "a number under a password's name in JSON three strings deep",
          "[\"[\\\"[\\\\\\\"{\\\\\\\\\\\\\\\"pwd\\\\\\\\\\\\\\\":1}\\\\\\\"]\\\"]\"]",
          "[\"[\\\"[\\\\\\\"{\\\\\\\\\\\\\\\"pwd\\\\\\\\\\\\\\\":<redacted>}\\\\\\\"]\\\"]\"]", "" },
    });
    // Lone surrogates, past which a regular expression reads nothing, are read as replaced.
    const QString high(QChar(0xd83d));
    const QString low(QChar(0xde00));
    addRow(QStringLiteral("a password after a lone high surrogate"), high + QStringLiteral("pwd=x"),
           high + QStringLiteral("pwd=<redacted>"), QString());
    addRow(QStringLiteral("a password after two lone low surrogates"), low + low + QStringLiteral("pwd=x"),
           low + low + QStringLiteral("pwd=<redacted>"), QString());
    addRow(QStringLiteral("a password after two high surrogates"), high + high + QStringLiteral("pwd=x"),
           high + high + QStringLiteral("pwd=<redacted>"), QString());
    addRow(QStringLiteral("a password that begins with an escaped slash after a lone surrogate"),
           high + QStringLiteral("pwd=\\/x"), high + QStringLiteral("pwd=<redacted>"), QString());
    addRow(QStringLiteral("harmless: a lone high surrogate at the text's end"), QStringLiteral("a") + high,
           QStringLiteral("a") + high, QString());
}

// Where the reading of JSON stops (a blank JSON has not, an escape cut short or unknown) and how
// deep it reads: what follows is read anew, and a validation reply's errors past the deepest level
// read are read as free text.
void addJsonStopRows()
{
    addRows({
        // A form feed is no blank in JSON: the reading stops there, and the object after it is
        // read as if it stood alone.
        { "a password in an object after a form feed under a validation reply's errors",
          "{\"errors\":\f{\"pwd\":\"x\"}}", "{\"errors\":\f{\"pwd\":\"<redacted>\"}}", "" },
        // An escape that ends before its four hex digits stops the reading there; what follows is
        // read anew.
        { "a number under a password's name after an escape cut short by a string's end",
          "[\"\\u123\",{\"pwd\":1}]", "[\"\\u123\",{\"pwd\":<redacted>}]", "" },
        { "an Authorization string after a backslash that escapes nothing in JSON goes whole",
          "{\"Authorization\":\"\\Bearer x\"}", "{\"Authorization\":\"<redacted>\"}", "" },
        // Past the texts read as JSON, the deepest one is free text: its structure no longer
        // keeps a validation message's words.
        { "a password in a validation reply's errors in JSON four strings deep in a message",
          "{\"msg\":\"[\\\"[\\\\\\\"[\\\\\\\\\\\\\\\"{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"errors\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"pwd\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"x\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"}}\\\\\\\\\\\\\\\"]\\\\\\\"]\\\"]"
          "\"}",
          "{\"msg\":\"[\\\"[\\\\\\\"[\\\\\\\\\\\\\\\"{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"errors\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"pwd\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"<redacted>\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"}}\\\\\\\\\\\\\\\"]"
          "\\\\\\\"]\\\"]\"}",
          "" },
    });
    // A text cut short inside JSON: what was read up to its end goes as it would in the whole.
    addRows({
        { "an escaped name in an object the text ends in", "{\"p\\u0077d\":\"hunter2\"",
          "{\"p\\u0077d\":\"<redacted>\"", "hunter2" },
        { "an object the text ends in after a comma", "{\"pwd\":\"x\",", "{\"pwd\":\"<redacted>\",", "" },
        { "a string the text ends in after a backslash", "{\"pwd\":\"x\\", "{\"pwd\":\"<redacted>\\", "" },
        { "a number with a fraction", "{\"pwd\":12.5}", "{\"pwd\":<redacted>}", "12.5" },
        { "a number with a fraction at the text's end", "{\"pwd\":12.5", "{\"pwd\":<redacted>", "12.5" },
        { "a number with a dot and no digit after it", "{\"pwd\":1.}", "{\"pwd\":<redacted>.}", "" },
        { "a number with a dot at the text's end", "{\"pwd\":1.", "{\"pwd\":<redacted>.", "" },
    });
    // One level past the deepest one read, the names above are no longer known: what stands there
    // is read as if it stood alone, out of a validation reply's errors.
    addRow(QStringLiteral("a password one level deeper than is read under a validation reply's errors"),
           QStringLiteral("{\"errors\":") + QString(63, QLatin1Char('[')) + QStringLiteral("{\"pwd\":\"x\"}")
               + QString(63, QLatin1Char(']')) + QLatin1Char('}'),
           QStringLiteral("{\"errors\":") + QString(63, QLatin1Char('['))
               + QStringLiteral("{\"pwd\":\"<redacted>\"}") + QString(63, QLatin1Char(']'))
               + QLatin1Char('}'),
           QString());
}

// Where a text is decoded before it is read (percent-encoding, escapes, lone surrogates): the
// spans found in the decoded text map back onto the characters they came from, at both ends.
void addDecodingEdgeRows()
{
    addRows({
        { "markup after a password in a text with a percent sign", "%pwd=x</b>", "%pwd=<redacted></b>", "" },
        { "a percent-encoded blank at the text's end after a password", "pwd%0A=x%20", "pwd%0A=<redacted>%20",
          "" },
        { "the comma after a JSON string that ends in a password's name", "[\"pwd=\",\"\"]",
          "[\"pwd=\"<redacted>\"\"]", "" },
        { "a password that ends in a percent-encoded character", "pwd%0A=x%41", "pwd%0A=<redacted>", "" },
    });
    const QString high(QChar(0xd83d));
    addRow(QStringLiteral("a password before a lone high surrogate at the text's end"),
           QStringLiteral("pwd=x") + high, QStringLiteral("pwd=<redacted>"), QString());
}

void addJsonRuleRows()
{
    addJsonEscapeRows();
    addJsonValueRows();
    addJsonContextRows();
    addReadingsTogetherRows();
    addJsonStopRows();
    addDecodingEdgeRows();
}
