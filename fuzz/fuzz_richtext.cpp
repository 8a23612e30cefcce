// Arbitrary bytes as announcement HTML through the sanitiser. Beyond the sanitizers it checks what
// the window relies on: the output is bounded whatever the input, well formed, names no address
// but web links without user information and inline pictures, carries no value it did not write
// anew (no style but a colour and an alignment), no raw text and no character Qt reads as
// structure, and nests no deeper than the bounds. The sanitiser reads no file and opens no
// connection: it has nothing to read them with.

#include "htmlTokenizer.h"
#include "richTextSanitizer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

using Token = HtmlTokenizer::Token;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A value the sanitiser wrote anew: an alignment, a colour, a style of those, a small number.
bool isWrittenValue(const QString &name, const QString &value)
{
    static const QRegularExpression align(QStringLiteral("^(left|right|center|justify)$"));
    static const QRegularExpression colour(QStringLiteral("^#[0-9a-f]{6}$"));
    static const QRegularExpression style(QStringLiteral(
        "^(color: #[0-9a-f]{6}|text-align: (left|right|center|justify)|color: #[0-9a-f]{6}; text-align: "
        "(left|right|center|justify))$"));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,2}$"));
    if (name == QLatin1String("align"))
        return align.match(value).hasMatch();
    if (name == QLatin1String("color"))
        return colour.match(value).hasMatch();
    if (name == QLatin1String("style"))
        return style.match(value).hasMatch();
    if (name == QLatin1String("border") || name == QLatin1String("cellpadding")
        || name == QLatin1String("cellspacing"))
        return number.match(value).hasMatch();
    return false;
}

void checkOutput(const QString &input, const RichTextSanitizer::Result &result)
{
    using namespace RichTextSanitizer;
    static const QSet<QString> tags { "p",     "div",  "pre",  "ul",     "ol",  "li",  "blockquote", "h1",
                                      "h2",    "h3",   "h4",   "h5",     "h6",  "b",   "strong",     "i",
                                      "em",    "u",    "s",    "strike", "del", "ins", "sub",        "sup",
                                      "small", "code", "span", "font",   "br",  "hr",  "a",          "img",
                                      "table", "tr",   "td",   "th" };
    // At worst every character of what was read escaped or turned into a line break, or the plain
    // text escaped.
    check(result.html.size() <= 8 * qMin(input.size(), MaxInputChars) + 6 * MaxTextChars + 64);
    HtmlTokenizer tokenizer(result.html);
    int depth = 0;
    int tables = 0;
    int blocks = 0;
    int cells = 0;
    qsizetype tableChars = 0;
    QList<QString> open;
    for (Token token = tokenizer.next(); token.kind != Token::Kind::End; token = tokenizer.next()) {
        check(token.kind != Token::Kind::RawText);
        if (token.kind == Token::Kind::Text) {
            // Nothing Qt's text engine reads as structure, and no text between a table's cells.
            for (const char32_t u : token.text.toUcs4())
                check(u != 0x2028 && u != 0x2029 && u != 0xFFFC && !(u >= 0xFDD0 && u <= 0xFDEF)
                      && (u & 0xFFFE) != 0xFFFE);
            check(open.isEmpty()
                  || (open.last() != QLatin1String("table") && open.last() != QLatin1String("tr"))
                  || token.text.trimmed().isEmpty());
            if (tables > 0)
                tableChars += token.text.size();
            check(tableChars <= MaxTableChars);
            continue;
        }
        check(tags.contains(token.name));
        if (token.kind == Token::Kind::EndTag) {
            check(!open.isEmpty() && open.last() == token.name);
            open.removeLast();
            tables -= token.name == QLatin1String("table") ? 1 : 0;
            --depth;
            continue;
        }
        // Rows only in tables, cells only in rows, and nothing else right inside either.
        const QString parent = open.isEmpty() ? QString() : open.last();
        check((token.name == QLatin1String("tr")) == (parent == QLatin1String("table")));
        check((token.name == QLatin1String("td") || token.name == QLatin1String("th"))
              == (parent == QLatin1String("tr")));
        static const QSet<QString> blockLevel { "p",          "div", "pre",   "ul", "ol", "li",
                                                "blockquote", "h1",  "h2",    "h3", "h4", "h5",
                                                "h6",         "hr",  "table", "td", "th" };
        blocks += blockLevel.contains(token.name) ? 1 : 0;
        cells += token.name == QLatin1String("td") || token.name == QLatin1String("th") ? 1 : 0;
        check(blocks <= MaxBlocks && cells <= MaxTableCells);
        if (token.name != QLatin1String("br") && token.name != QLatin1String("hr")
            && token.name != QLatin1String("img")) {
            check(++depth <= MaxDepth);
            open.append(token.name);
            if (token.name == QLatin1String("table"))
                check(++tables <= MaxTableDepth);
        }
        for (const HtmlTokenizer::Attribute &attribute : token.attributes) {
            if (attribute.name == QLatin1String("href")) {
                const QUrl address(attribute.value);
                check(token.name == QLatin1String("a")
                      && (attribute.value.startsWith(QLatin1String("http://"))
                          || attribute.value.startsWith(QLatin1String("https://")))
                      && address.userInfo().isEmpty() && !address.authority().contains(QLatin1Char('@')));
            } else if (attribute.name == QLatin1String("src")) {
                check(token.name == QLatin1String("img")
                      && attribute.value.startsWith(QLatin1String("data:image/")));
            } else if (token.name == QLatin1String("img")) {
                check(attribute.name == QLatin1String("width") || attribute.name == QLatin1String("height")
                      || attribute.name == QLatin1String("alt"));
            } else {
                check(isWrittenValue(attribute.name, attribute.value));
            }
        }
    }
    check(depth == 0);
    // The plain form has no more line breaks than the rich form may have elements.
    if (result.plain)
        check(result.html.count(QLatin1String("<br>")) <= MaxElements);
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
