// Rows of the readings of free text: a value after a credential's name, as each way of writing a
// quote, a mark or an opening reads it; fields, inserts, links and paths.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

void addFreeTextRuleRows()
{
    addRows({
        { "a quoted header whose cookie stands on the line after its name",
          "error \"Cookie:\nsession=\" received; user=\"bob\"",
          "error \"Cookie:\n<redacted>\" received; user=\"bob\"", "" },
        { "a validation message four strings deep, past where JSON is read, goes",
          "[\"[\\\"[\\\\\\\"[\\\\\\\\\\\\\\\"{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"errors\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"pwd\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"x\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"}}\\\\\\\\\\\\\\\"]\\\\\\\"]\\\"]"
          "\"]",
          "[\"[\\\"[\\\\\\\"[\\\\\\\\\\\\\\\"{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"errors\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":{"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"pwd\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\":"
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"<redacted>\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"}}\\\\\\\\\\\\\\\"]"
          "\\\\\\\"]\\\"]\"]",
          "" },
        { "harmless: a link whose scheme only ends in ss", "1ss://FMgGiym2", "1ss://FMgGiym2", "" },
        { "a form field's value, blanks around the \"=\" of its name and of its value",
          "<input name = \"_token\" value = \"Zk3vQ9sLr2\">",
          "<input name = \"_token\" value = \"<redacted>\">", "Zk3vQ9sLr2" },
        { "harmless: a form field's attribute whose name only ends in \"value\"",
          "<input name=\"pwd\" minvalue=\"8\">", "<input name=\"pwd\" minvalue=\"8\">", "" },
        { "two private keys, the lines between them stay",
          "-----BEGIN PRIVATE KEY-----\nMIIabc\n-----END PRIVATE KEY-----\nb\n-----BEGIN PRIVATE "
          "KEY-----\nMIIdef\n-----END PRIVATE KEY-----",
          "-----BEGIN PRIVATE KEY-----<redacted>-----END PRIVATE KEY-----\nb\n-----BEGIN PRIVATE "
          "KEY-----<redacted>-----END PRIVATE KEY-----",
          "MIIabc" },
        { "a private key's body runs past an end line with no blank after \"-----END\"",
          "-----BEGIN PRIVATE KEY-----\nMIIabc\n-----END-----\nMIIdef\n-----END PRIVATE KEY-----",
          "-----BEGIN PRIVATE KEY-----<redacted>-----END PRIVATE KEY-----", "MIIdef" },
        { "a subscription token after escaped slashes, before a percent-encoded dot",
          "\\/sub\\/AbCdEfGh12345678%2E", "\\/sub\\/<redacted>%2E", "AbCdEfGh12345678" },
        { "harmless: a file's name with dashes after a link's path",
          "https://dl.brindlow.example/link/brindlow-setup-2024-05-01.exe",
          "https://dl.brindlow.example/link/brindlow-setup-2024-05-01.exe", "" },
    });
    addForms({ "\\u000a", "\\u002c", "\\x2a", "\\u002f", "\\u003f", "\\x5e", "\\u007b", "\\x7f" },
             "a token after a separator escaped as %1", "failed%1token=0c9f2d17ab93e4f1",
             "failed%1token=<redacted>", "0c9f2d17ab93e4f1");
    addForms({ "&#038", "&#x026" }, "a token after \"&\" written as %1 without its semicolon",
             "flag=clash%1token=0c9f2d17ab93e4f1", "flag=clash%1token=<redacted>", "0c9f2d17ab93e4f1");
    addRows({
        { "a passphrase in quotes written as \\\" with a blank in it",
          "password=\\\"correct horse\\\" refused", "password=\\\"<redacted>\\\" refused", "correct horse" },
        { "a token in quotes after a colon written as \\x3a", "token\\x3a\"Tr0ub4dor3\" refused",
          "token\\x3a\"<redacted>\" refused", "Tr0ub4dor3" },
        { "a token after a colon escaped as \\x3a", "failed;\\x3atoken=0c9f2d17ab93e4f1",
          "failed;\\x3atoken=<redacted>", "0c9f2d17ab93e4f1" },
        { "a password that begins with a literal's word", "password=Nilsson", "password=<redacted>",
          "Nilsson" },
        { "harmless: a name that begins with a digit after an escaped comma", "\\x2c9_token=3",
          "\\x2c9_token=3", "" },
        { "a pair in quotes written as &quot; after a token in such quotes stays",
          "token=&quot;Tr0ub4dor3&quot; user=&quot;bob&quot;",
          "token=&quot;<redacted>&quot; user=&quot;bob&quot;", "Tr0ub4dor3" },
        { "an unclosed quoted token before an escaped quote", "token=\"Tr0ub4dor3\\\" refused",
          "token=\"<redacted>\\\" refused", "Tr0ub4dor3" },
    });
}
