// Arbitrary bytes as announcement HTML through the sanitiser. Beyond the sanitizers it checks what
// the window relies on: the output is bounded whatever the input, names no address but web links
// and inline pictures, carries no style and no raw text, and nests no deeper than the bound. The
// sanitiser reads no file and opens no connection: it has nothing to read them with.

#include "htmlTokenizer.h"
#include "richTextSanitizer.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

using Token = HtmlTokenizer::Token;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkOutput(const QString &input, const RichTextSanitizer::Result &result)
{
    using namespace RichTextSanitizer;
    static const QSet<QString> tags { "p",   "ul",    "ol",   "li",     "blockquote", "h1",     "h2",
                                      "h3",  "h4",    "h5",   "h6",     "b",          "strong", "i",
                                      "em",  "u",     "s",    "strike", "del",        "ins",    "sub",
                                      "sup", "small", "code", "br",     "hr",         "a",      "img" };
    // At worst every character of what was read escaped, or the plain text escaped.
    check(result.html.size() <= 8 * qMin(input.size(), MaxInputChars) + 6 * MaxTextChars + 64);
    HtmlTokenizer tokenizer(result.html);
    int depth = 0;
    for (Token token = tokenizer.next(); token.kind != Token::Kind::End; token = tokenizer.next()) {
        check(token.kind != Token::Kind::RawText);
        if (token.kind == Token::Kind::Text)
            continue;
        check(tags.contains(token.name));
        if (token.kind == Token::Kind::EndTag) {
            --depth;
            continue;
        }
        if (token.name != QLatin1String("br") && token.name != QLatin1String("hr")
            && token.name != QLatin1String("img"))
            check(++depth <= MaxDepth);
        for (const HtmlTokenizer::Attribute &attribute : token.attributes) {
            if (attribute.name == QLatin1String("href"))
                check(token.name == QLatin1String("a")
                      && (attribute.value.startsWith(QLatin1String("http://"))
                          || attribute.value.startsWith(QLatin1String("https://"))));
            else if (attribute.name == QLatin1String("src"))
                check(token.name == QLatin1String("img")
                      && attribute.value.startsWith(QLatin1String("data:image/")));
            else
                check(token.name == QLatin1String("img")
                      && (attribute.name == QLatin1String("width")
                          || attribute.name == QLatin1String("height")
                          || attribute.name == QLatin1String("alt")));
        }
    }
    check(depth == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image formats' plugins are found through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkOutput(html, RichTextSanitizer::sanitize(html));
    // Bytes that are not UTF-8 as Latin-1, every character kept.
    const QString latin1
        = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkOutput(latin1, RichTextSanitizer::sanitize(latin1));
    const QString plain = RichTextSanitizer::plainText(html, 64);
    check(plain.size() <= 64);
    return 0;
}
