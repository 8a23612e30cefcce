// Rows of the readings of schemes: an Authorization header's credentials, and Basic and Bearer on
// their own.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

namespace {

// A scheme glued to what follows a row of schemes is a scheme of its own. In an Authorization
// header, a scheme's word may be followed by a colon; parameters after a scheme go to the last of
// their list; credentials after a quote that nothing closes go from the quote.
void addAuthorizationHeaderRows()
{
    // Each listed character glues a second bearer to the row "Bearer Token", and %1 stands for it
    // in the name and both texts. With "." the text reads "Bearer Token .bearer 0c9f2d17ab93e4f1"
    // and only the token after ".bearer" becomes <redacted>. The row before the glue is kept as
    // written, and the glued word starts a scheme of its own.
    addForms({ ".", "~", "+", "/", "|", "-" }, "a token after bearer glued by %1 to what follows a row",
             "Bearer Token %1bearer 0c9f2d17ab93e4f1", "Bearer Token %1bearer <redacted>",
             "0c9f2d17ab93e4f1");
    // These are the ways a colon may follow a scheme's word: bare, with a space, a tab or a
    // no-break space. With ":" the text is "Authorization: Bearer:0c9f2d17ab93e4f1", and the token
    // glued to the colon still goes while "Bearer:" stays. With ": " the masked text keeps the
    // blank too, as in "Authorization: Bearer: <redacted>".
    addForms({ ":", ": ", ":\t", ":\u00a0" }, "a token after a scheme and \"%1\"",
             "Authorization: Bearer%10c9f2d17ab93e4f1", "Authorization: Bearer%1<redacted>",
             "0c9f2d17ab93e4f1");
    // Each row is (name, text, masked text, secret). The secret is a piece of the text that the
    // masked text no longer holds, so it may be only part of what goes, as "6629fae4" out of a
    // whole Digest list. It is empty where nothing is masked. A parameter list becomes one
    // <redacted> from its first name to its last value, taking along blanks around "=", empty
    // values and escaped quotes, but a word after the list such as "rejected" stays. A quote that
    // the line ends stops at the newline, so the Host line is kept. "YWJj= rejected" keeps
    // "rejected" because the padding "=" ends the token rather than opening a value.
    addRows({
        { "a name and password after basic glued to what follows a row", "Bearer Bearer ~basic YTpi",
          "Bearer Bearer ~basic <redacted>", "YTpi" },
        { "a name and password after Basic and a colon in a proxy's header",
          "Proxy-Authorization: Basic: YWxpY2U6czNjcjN0", "Proxy-Authorization: Basic: <redacted>",
          "YWxpY2U6czNjcjN0" },
        { "a token after a credential's name as a scheme and a colon",
          "Authorization: Token: 4c1e9a7f2d6b8e0c3a5f", "Authorization: Token: <redacted>",
          "4c1e9a7f2d6b8e0c3a5f" },
        { "a word after a scheme and a colon", "Authorization: Bearer: expired",
          "Authorization: Bearer: <redacted>", "expired" },
        { "a token after a scheme, a colon and a scheme", "Authorization: Bearer: Bearer 0c9f2d17ab93e4f1",
          "Authorization: Bearer: Bearer <redacted>", "0c9f2d17ab93e4f1" },
        { "a token after a scheme and a colon in an Authorization string",
          "{\"Authorization\":\"Bearer: 0c9f2d17ab93e4f1\"}", "{\"Authorization\":\"Bearer: <redacted>\"}",
          "0c9f2d17ab93e4f1" },
        { "harmless: a scheme and a colon in free text", "Bearer: token expired", "Bearer: token expired",
          "" },
        { "harmless: a scheme and a colon that end a header",
          "Authorization: Bearer:", "Authorization: Bearer:", "" },
        { "a digest's parameters in quotes",
          "Authorization: Digest username=\"bob\", realm=\"api\", nonce=\"dcd98b7102dd2f0e\", "
          "uri=\"/v1/user\", "
          "response=\"6629fae49393a05397450978507c4ef1\"",
          "Authorization: Digest <redacted>", "6629fae49393a05397450978507c4ef1" },
        { "a digest's parameters unquoted", "Authorization: Digest username=bob, response=6629fae4",
          "Authorization: Digest <redacted>", "6629fae4" },
        { "parameters with blanks around their marks and none after a comma",
          "Authorization: Digest a = \"x\",response=\t\"6629fae4\"", "Authorization: Digest <redacted>",
          "6629fae4" },
        { "parameters with empty values", "Authorization: Digest a=, b=\"\", response=6629fae4",
          "Authorization: Digest <redacted>", "6629fae4" },
        { "a parameter's escaped quote", "Authorization: Digest a=\"x\\\", b=\", response=\"6629fae4\"",
          "Authorization: Digest <redacted>", "6629fae4" },
        { "parameters in escaped quotes on a command line",
          "curl -H \"Authorization: Digest username=\\\"bob\\\", response=\\\"6629fae4\\\"\" "
          "https://api.example",
          "curl -H \"Authorization: Digest <redacted>\" https://api.example", "6629fae4" },
        { "what follows a parameter list stays",
          "Authorization: Digest a=\"x\", response=\"6629fae4\" rejected\nCookie: sid=Zk3vQ9sLr2",
          "Authorization: Digest <redacted> rejected\nCookie: <redacted>", "6629fae4" },
        { "a parameter whose quote the line ends", "Authorization: Digest a=\"x\nHost: api.example",
          "Authorization: Digest <redacted>\nHost: api.example", "" },
        { "a parameter whose quote nothing closes", "Authorization: Digest response=\"6629fae4",
          "Authorization: Digest <redacted>", "6629fae4" },
        { "the word after a token's padding is no parameter's value", "Authorization: Basic YWJj= rejected",
          "Authorization: Basic <redacted> rejected", "YWJj" },
        { "harmless: a challenge's parameters",
          "WWW-Authenticate: Digest realm=\"api\", nonce=\"dcd98b7102dd2f0e\", qop=\"auth\"",
          "WWW-Authenticate: Digest realm=\"api\", nonce=\"dcd98b7102dd2f0e\", qop=\"auth\"", "" },
        { "a token after a scheme and a quote that nothing closes", "Authorization: Token \"q7Wz9xP2mN4vK8rT",
          "Authorization: Token <redacted>", "q7Wz9xP2mN4vK8rT" },
        { "credentials after NTLM and a single quote that nothing closes",
          "Authorization: NTLM 'TlRMTVNTUAADAAAAGAAYAEAAAAA x", "Authorization: NTLM <redacted> x",
          "TlRMTVNTUAADAAAAGAAYAEAAAAA" },
        { "harmless: a scheme and a quote that nothing follows", "Authorization: Token \" x",
          "Authorization: Token \" x", "" },
    });
}

} // namespace

// Authorization keeps its scheme, whichever it is, and so does any credential's unquoted value that
// a scheme opens; Basic and Bearer on their own. A scheme may be written more than once: the
// credentials follow the last of its words.
void addSchemeRuleRows()
{
    // Two shapes are read here. After an Authorization scheme, quotes around the credentials go
    // with them, as in "Authorization: Bearer <redacted> x". After bearer on its own, the quotes
    // stay and only what they hold goes, as in "sent bearer \"<redacted>\" twice". "&QUOT;" in
    // capitals counts as a quote, and so does "%27", the percent-encoded apostrophe. A tab,
    // U+00A0, U+0085, U+3000 and U+2028 each part a scheme from its credentials. A secret such as
    // "Zk3v+Q9s" or "dXNlcjpwYXNzd29yZA" is only a slice of what goes. In "auth: token = expired"
    // both "token" and "expired" are masked. A quoted credential value or a Cookie header goes
    // whole, scheme word and all. A lone surrogate makes a JSON Authorization string go whole,
    // scheme included. Prose such as "the bearer of bad news" or "Torchbearer" must come back
    // unchanged.
    addRows({
        { "a token of every character bearer carries, after bearer on its own",
          "sent bearer Zk3v+Q9s/Lr2.x_y~z-w== twice", "sent bearer <redacted> twice", "Zk3v+Q9s" },
        { "a token after bearer at the text's start", "Bearer 0c9f2d17ab93e4f1", "Bearer <redacted>",
          "0c9f2d17ab93e4f1" },
        { "a token after bearer past a row of schemes that carries a word",
          "Bearer Bearer no bearer 0c9f2d17ab93e4f1", "Bearer Bearer no bearer <redacted>",
          "0c9f2d17ab93e4f1" },
        { "a token after bearer past bearer that carries nothing", "bearer () bearer 0c9f2d17ab93e4f1",
          "bearer () bearer <redacted>", "0c9f2d17ab93e4f1" },
        { "empty credentials in quotes after a scheme", "Authorization: Token \"\"",
          "Authorization: Token <redacted>", "" },
        { "a password after credentials in quotes after a scheme",
          "auth=Token \"0c9f2d17ab93e4f1\" password=hunter2", "auth=Token <redacted> password=<redacted>",
          "hunter2" },
        { "a token after a scheme written twice", "Authorization: Bearer Bearer 9f8e7d6c5b4a3f2e1d0c",
          "Authorization: Bearer Bearer <redacted>", "9f8e7d6c5b4a3f2e1d0c" },
        { "a name and password after Basic written twice", "Authorization: Basic Basic dXNlcjpwYXNzd29yZA==",
          "Authorization: Basic Basic <redacted>", "dXNlcjpwYXNzd29yZA" },
        { "a token after two schemes", "Authorization: Bearer Token 8d3f6a1c9e2b7f4a0c5e",
          "Authorization: Bearer Token <redacted>", "8d3f6a1c9e2b7f4a0c5e" },
        { "a token after bearer written twice on its own",
          "invalid authorization header Bearer Bearer 7f3a9c2e5b8d1f4a6c0e",
          "invalid authorization header Bearer Bearer <redacted>", "7f3a9c2e5b8d1f4a6c0e" },
        { "a token after Basic, a no-break space and bearer on their own",
          "Basic\u00a0"
          "bearer 9f8e7d6c5b4a",
          "Basic\u00a0"
          "bearer <redacted>",
          "9f8e7d6c5b4a" },
        { "a short name and password after Bearer and Basic on their own", "sent Bearer Basic YTpi twice",
          "sent Bearer Basic <redacted> twice", "YTpi" },
        { "harmless: Basic before a word that ends in bearer", "Renewed: Basic plan-bearer 2024Edition",
          "Renewed: Basic plan-bearer 2024Edition", "" },
        { "a scheme that opens a credential's value after \"=\"", "auth=Token dG9rZW46c2VjcmV0MTIz",
          "auth=Token <redacted>", "dG9rZW46c2VjcmV0MTIz" },
        { "a scheme that opens a credential's value after \": \"",
          "refresh_token: Token Zm9vOmJhcg==", "refresh_token: Token <redacted>", "Zm9vOmJhcg" },
        { "a word after a scheme that opens a credential's value after \"=\"", "auth=Token expired",
          "auth=Token <redacted>", "expired" },
        { "a credential's name and its mark that a value begins with as a scheme's word",
          "auth: token = expired", "auth: <redacted> <redacted>", "expired" },
        { "harmless: a sentence after a credential's name and a scheme", "Invalid token: Token expired",
          "Invalid token: Token expired", "" },
        { "a credential's quoted value goes whole, a scheme and all", "token=\"Bearer 0c9f2d17ab93e4f1\"",
          "token=\"<redacted>\"", "0c9f2d17ab93e4f1" },
        { "a cookie header's value goes whole, a scheme's word and all", "Cookie: Token sid=Zk3vQ9sLr2",
          "Cookie: <redacted>", "Zk3vQ9sLr2" },
        { "credentials in quotes after a scheme", "Authorization: Bearer \"dG9rZW46c2VjcmV0MTIz\" x",
          "Authorization: Bearer <redacted> x", "dG9rZW46c2VjcmV0MTIz" },
        { "credentials in quotes written in capitals after a scheme",
          "Authorization: Token &QUOT;0c9f2d17ab93e4f1&QUOT; x", "Authorization: Token <redacted> x",
          "0c9f2d17ab93e4f1" },
        { "credentials glued to the quote that closes a quote after a scheme",
          "Authorization: Bearer %27a%270c9f2d17ab93e4f1", "Authorization: Bearer <redacted>",
          "0c9f2d17ab93e4f1" },
        { "credentials after a scheme and a quote that no other closes",
          "Authorization: Bearer %270c9f2d17ab93e4f1", "Authorization: Bearer <redacted>",
          "0c9f2d17ab93e4f1" },
        { "a quote inside a quoted Authorization value after its scheme",
          "Authorization=\"Bearer 'a' 0c9f2d17ab93e4f1\"", "Authorization=\"Bearer <redacted>\"",
          "0c9f2d17ab93e4f1" },
        { "a token in quotes after bearer on its own", "sent bearer \"0c9f2d17ab93e4f1\" twice",
          "sent bearer \"<redacted>\" twice", "0c9f2d17ab93e4f1" },
        { "a token in quotes written in capitals after bearer on its own",
          "sent bearer &QUOT;0c9f2d17ab93e4f1&QUOT; twice", "sent bearer &QUOT;<redacted>&QUOT; twice",
          "0c9f2d17ab93e4f1" },
        { "a token after bearer in quotes after bearer", "sent bearer \"bearer 0c9f2d17ab93e4f1",
          "sent bearer \"bearer <redacted>", "0c9f2d17ab93e4f1" },
        { "a lone surrogate in an Authorization string: the string goes whole",
          "{\"Authorization\":\"Bearer \\ud800x\"}", "{\"Authorization\":\"<redacted>\"}", "" },
        { "a token after a scheme and a line separator",
          "Authorization=Token\u2028a=", "Authorization=Token\u2028<redacted>", "" },
        { "harmless: the bearer of bad news", "the bearer of bad news", "the bearer of bad news", "" },
        { "harmless: the Bearer token of a response", "Use the Bearer token from the login response",
          "Use the Bearer token from the login response", "" },
        { "harmless: schemes a server asks for", "Authorization required: send Basic or Bearer credentials",
          "Authorization required: send Basic or Bearer credentials", "" },
        { "harmless: Authorization required", "Authorization: required", "Authorization: required", "" },
        { "a word after a scheme", "Authorization: Bearer letmein", "Authorization: Bearer <redacted>",
          "letmein" },
        { "credentials after Digest", "Authorization: Digest 6629fae49393a05397450978507c4ef1",
          "Authorization: Digest <redacted>", "6629fae49393a05397450978507c4ef1" },
        { "credentials after Negotiate", "Authorization: Negotiate YIIGhgYGKwYBBQUCoIIGejCCBnagMDAu",
          "Authorization: Negotiate <redacted>", "YIIGhgYGKwYBBQUCoIIGejCCBnagMDAu" },
        { "credentials after NTLM", "Authorization: NTLM TlRMTVNTUAABAAAAB4IIog==",
          "Authorization: NTLM <redacted>", "TlRMTVNTUAABAAAAB4IIog" },
        { "credentials after Basic that are no name and password", "Authorization: Basic 0c9f2d17ab93e4f1",
          "Authorization: Basic <redacted>", "0c9f2d17ab93e4f1" },
        { "a token after a scheme and a tab", "Authorization: Token\t0c9f2d17ab93e4f1",
          "Authorization: Token\t<redacted>", "0c9f2d17ab93e4f1" },
        { "a scheme's name later in the credentials", "Authorization: 0c9f2d17ab93e4f1 token expired",
          "Authorization: <redacted> token expired", "0c9f2d17ab93e4f1" },
        { "bearer and a tab on its own", "header was bearer\t0c9f2d17ab93e4f1 and failed",
          "header was bearer\t<redacted> and failed", "0c9f2d17ab93e4f1" },
        { "a token after a scheme and a no-break space",
          "Authorization: Token\u00a0"
          "0c9f2d17ab93e4f1 refused",
          "Authorization: Token\u00a0<redacted> refused", "0c9f2d17ab93e4f1" },
        { "a token after a scheme and a next line character",
          "Authorization: Token\u0085"
          "0c9f2d17ab93e4f1 refused",
          "Authorization: Token\u0085<redacted> refused", "0c9f2d17ab93e4f1" },
        { "bearer and an ideographic space on its own",
          "header was bearer\u3000"
          "0c9f2d17ab93e4f1 and failed",
          "header was bearer\u3000<redacted> and failed", "0c9f2d17ab93e4f1" },
        { "a Sanctum token after bearer on its own", "sent bearer 5|Zk3vQ9sLr2AbCd twice",
          "sent bearer <redacted> twice", "Zk3vQ9sLr2AbCd" },
        { "harmless: a plan's name after Basic", "Renewed: Basic plan-JP-06", "Renewed: Basic plan-JP-06",
          "" },
        { "harmless: bearer inside a word", "Torchbearer 2024Edition shipped",
          "Torchbearer 2024Edition shipped", "" },
    });
    // The readings that belong to an Authorization header join the same table after the rows
    // above: glued rows of schemes, a colon after a scheme's word, parameter lists and quotes that
    // nothing closes.
    addAuthorizationHeaderRows();
    // The scheme is read in the value's head; blanks that run past it still come before the
    // credentials, and may end the text.
    const QString blanks(300, QLatin1Char(' '));
    // "Authorization: Token" is 20 characters long, so with 300 blanks the token starts at index
    // 320. The scheme is still taken from the head, and the token that far on must still become
    // <redacted> while every blank is kept.
    addRow(QStringLiteral("a token after a scheme and more blanks than its head holds"),
           QStringLiteral("Authorization: Token") + blanks + QStringLiteral("0c9f2d17ab93e4f1"),
           QStringLiteral("Authorization: Token") + blanks + QStringLiteral("<redacted>"),
           QStringLiteral("0c9f2d17ab93e4f1"));
    // Here the blanks end the text, so no credentials follow the scheme. The text must come back
    // as it is, and the empty secret leaves nothing to look for in the masked text.
    addRow(QStringLiteral("harmless: a scheme and more blanks than its head holds, then nothing"),
           QStringLiteral("Authorization: Token") + blanks, QStringLiteral("Authorization: Token") + blanks,
           QString());
}
