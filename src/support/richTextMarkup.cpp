/*
 * Holds the sanitiser's allow-lists as name tables sorted in ASCII order, which static_asserts
 * check at compile time and a binary search reads, and parses the few attribute values that may
 * stay into one written form each. attributesOf joins them: for each element's kind it picks which
 * of alignment, colour, style and table numbers to parse and drops any value that does not parse.
 * cleanText filters text character by character for Qt's text engine.
 */
#include "richTextMarkup.h"

#include "contentBounds.h"
#include "outsideAddress.h"

#include <QColor>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace RichTextMarkup {

namespace {

using namespace Qt::Literals::StringLiterals;

// One row of the allow-list: the tag's name, lower case as the tokenizer gives it, and the kind
// the writer treats it as.
struct Element
{
    QLatin1StringView name;
    Kind kind;
};

// The elements on the list, in ASCII order of their names.
constexpr Element elements[] = {
    { "a"_L1, Kind::Link },        { "b"_L1, Kind::Inline },    { "blockquote"_L1, Kind::Block },
    { "br"_L1, Kind::LineBreak },  { "code"_L1, Kind::Inline }, { "del"_L1, Kind::Inline },
    { "div"_L1, Kind::Block },     { "em"_L1, Kind::Inline },   { "font"_L1, Kind::Inline },
    { "h1"_L1, Kind::Block },      { "h2"_L1, Kind::Block },    { "h3"_L1, Kind::Block },
    { "h4"_L1, Kind::Block },      { "h5"_L1, Kind::Block },    { "h6"_L1, Kind::Block },
    { "hr"_L1, Kind::Rule },       { "i"_L1, Kind::Inline },    { "img"_L1, Kind::Image },
    { "ins"_L1, Kind::Inline },    { "li"_L1, Kind::Block },    { "ol"_L1, Kind::Block },
    { "p"_L1, Kind::Block },       { "pre"_L1, Kind::Block },   { "s"_L1, Kind::Inline },
    { "small"_L1, Kind::Inline },  { "span"_L1, Kind::Inline }, { "strike"_L1, Kind::Inline },
    { "strong"_L1, Kind::Inline }, { "sub"_L1, Kind::Inline },  { "sup"_L1, Kind::Inline },
    { "table"_L1, Kind::Table },   { "td"_L1, Kind::Cell },     { "th"_L1, Kind::Cell },
    { "tr"_L1, Kind::Row },        { "u"_L1, Kind::Inline },    { "ul"_L1, Kind::Block },
};

// These overloads let compareName and inAsciiOrder take both Element rows and bare name tables.
constexpr QLatin1StringView nameOf(const Element &element)
{
    return element.name;
}

constexpr QLatin1StringView nameOf(QLatin1StringView name)
{
    return name;
}

// <0, 0 or >0 as `name` comes before `key`, is it, or comes after it, code unit by code unit.
template<typename Key> constexpr int compareName(QLatin1StringView name, Key key)
{
    // Code units are compared by value, which gives ASCII order for lower-case names; for example
    // "h1" against "hr" gives '1' - 'r' < 0, and "b" against "blockquote" differs only in length,
    // so the shorter comes first.
    const qsizetype common = qMin(name.size(), qsizetype(key.size()));
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = int(uchar(name.data()[i])) - int(key[i].unicode());
        if (difference != 0)
            return difference;
    }
    return int(name.size() - qsizetype(key.size()));
}

template<typename Entry, size_t N> constexpr bool inAsciiOrder(const Entry (&sorted)[N])
{
    // Each neighbour pair must compare strictly below zero, so a duplicate name fails the check as
    // surely as a misplaced one.
    for (size_t i = 1; i < N; ++i) {
        if (compareName(nameOf(sorted[i - 1]), nameOf(sorted[i])) >= 0)
            return false;
    }
    return true;
}

// A name added out of order, or without raising ElementCount, stops the build instead of breaking
// the binary search.
static_assert(std::size(elements) == ElementCount && inAsciiOrder(elements));

// The index of `name` in `sorted` (in ASCII order of the names), or -1. Every tag is looked up
// here, some several times: a few comparisons, no hashing.
template<typename Entry, size_t N> int sortedIndex(const Entry (&sorted)[N], QStringView name)
{
    const auto less = [](const Entry &entry, QStringView key) { return compareName(nameOf(entry), key) < 0; };
    // lower_bound gives the first entry not below the name; only an exact compare of zero makes it
    // a hit, so "h" stops at "h1" and gives -1.
    const auto *found = std::lower_bound(std::begin(sorted), std::end(sorted), name, less);
    return found != std::end(sorted) && compareName(nameOf(*found), name) == 0
        ? int(found - std::begin(sorted))
        : -1;
}

// Characters Qt's text engine gives a meaning of its own: the object replacement character
// stands for an image or object, and U+FDD0/U+FDD1 open and close frames (every pair is a frame,
// and thousands of them take its layout minutes). None of them is text anybody reads.
bool isReservedCharacter(char32_t u)
{
    // The mask takes U+FFFE and U+FFFF in every plane, such as U+1FFFE, because only the low
    // sixteen bits are checked.
    return u == 0xFFFC || (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE;
}

// Gives 0 to 255 or -1 when the number does not parse; "50%" gives 50 * 255 / 100 = 127.5, rounded
// to 128, and "300" is held to 255.
int channel(const QString &text)
{
    const bool percent = text.endsWith(QLatin1Char('%'));
    bool ok = false;
    const double value = (percent ? text.chopped(1) : text).toDouble(&ok);
    if (!ok)
        return -1;
    // Held to the channel's range before rounding: a number past an int's range has no int to round to.
    return qRound(qBound(0.0, percent ? value * 255 / 100 : value, 255.0));
}

// rgb(r, g, b) and rgba(r, g, b, a), channels as numbers or percentages.
QColor functionalColour(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^rgba?\\(\\s*([0-9.]+%?)\\s*,\\s*([0-9.]+%?)\\s*,"
                                                        "\\s*([0-9.]+%?)\\s*(?:,\\s*([0-9.]+%?)\\s*)?\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QColor();
    const int red = channel(match.captured(1));
    const int green = channel(match.captured(2));
    const int blue = channel(match.captured(3));
    if (red < 0 || green < 0 || blue < 0)
        return QColor();
    QColor parsed(red, green, blue);
    if (match.hasCaptured(4)) {
        const QString alpha = match.captured(4);
        bool ok = false;
        // Alpha is a fraction, not a channel: "50%" gives 0.5 and "0.5" gives 0.5, held to 0 to 1.
        const double value
            = alpha.endsWith(QLatin1Char('%')) ? alpha.chopped(1).toDouble(&ok) / 100 : alpha.toDouble(&ok);
        if (!ok)
            return QColor();
        parsed.setAlphaF(float(qBound(0.0, value, 1.0)));
    }
    return parsed;
}

// Only "#" and ASCII letters and digits, so nothing with spaces, brackets or other punctuation
// reaches QColor::fromString.
bool isColourWord(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!(u == '#' || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

int elementIndex(QStringView name)
{
    return sortedIndex(elements, name);
}

Kind kindOf(const QString &name)
{
    const int index = elementIndex(name);
    // Names off the list are Kind::None, which callers read as keeping the text and dropping the
    // tags.
    return index < 0 ? Kind::None : elements[index].kind;
}

bool dropsContent(const QString &name)
{
    // Looked up with the same binary search, so this table must stay in ASCII order too; the
    // static_assert below checks it.
    static constexpr QLatin1StringView names[]
        = { "applet"_L1, "audio"_L1,  "canvas"_L1, "datalist"_L1, "frameset"_L1, "head"_L1, "map"_L1,
            "math"_L1,   "object"_L1, "select"_L1, "svg"_L1,      "template"_L1, "video"_L1 };
    static_assert(inAsciiOrder(names));
    return sortedIndex(names, name) >= 0;
}

bool breaksLine(const QString &name)
{
    // "table" and "tr" are also on the allow-list; this list only counts for names whose kind is
    // None.
    static constexpr QLatin1StringView names[] = {
        "address"_L1, "article"_L1, "aside"_L1, "body"_L1,     "caption"_L1,    "center"_L1,  "dd"_L1,
        "details"_L1, "dl"_L1,      "dt"_L1,    "fieldset"_L1, "figcaption"_L1, "figure"_L1,  "footer"_L1,
        "form"_L1,    "header"_L1,  "main"_L1,  "nav"_L1,      "section"_L1,    "summary"_L1, "table"_L1,
        "tbody"_L1,   "tfoot"_L1,   "thead"_L1, "tr"_L1,
    };
    static_assert(inAsciiOrder(names));
    return sortedIndex(names, name) >= 0;
}

bool isTableSection(const QString &name)
{
    return name == QLatin1String("tbody") || name == QLatin1String("thead") || name == QLatin1String("tfoot")
        || name == QLatin1String("caption");
}

bool isHeading(const QString &name)
{
    // Only "h1" to "h6": two characters, a lower-case h and a digit from 1 to 6.
    return name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1) >= QLatin1Char('1')
        && name.at(1) <= QLatin1Char('6');
}

bool indents(const QString &name)
{
    return name == QLatin1String("ul") || name == QLatin1String("ol") || name == QLatin1String("blockquote");
}

QString cleanText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A well-formed pair is judged as one code point, so an astral noncharacter like U+1FFFF
        // becomes a single space, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (isReservedCharacter(QChar::surrogateToUcs4(c, low))) {
                clean += QLatin1Char(' ');
            } else {
                clean += c;
                clean += low;
            }
        } else if (c.isSurrogate()) {
            // A half without its partner, high or low, cannot be shown; it becomes U+FFFD.
            clean += QChar(QChar::ReplacementCharacter);
        } else if (u != '\n' && u != '\t' && u != '\r' && !isLineSeparator(u)
                   && ContentBounds::isHiddenControl(c)) {
            // Line breaks, tabs and line separators stay even if ContentBounds counts them as
            // hidden controls; every other character it counts is dropped without a trace.
            continue;
        } else if (isReservedCharacter(u)) {
            // A space rather than nothing, so words on either side of the character stay apart.
            clean += QLatin1Char(' ');
        } else {
            clean += c;
        }
    }
    return clean;
}

QString linkAddress(const QString &href)
{
    const QString text = href.trimmed();
    // 2048 characters bounds what QUrl has to parse.
    if (text.isEmpty() || text.size() > 2048)
        return QString();
    // Strict mode refuses an address with characters QUrl would otherwise tolerate, so only
    // well-formed ones pass.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only http and https with a host: relative links, mailto:, javascript: and file: addresses
    // all give "".
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QString();
    // Written back in fully encoded form, so the address in the output is QUrl's rendering, not
    // the input's text.
    return OutsideAddress::withoutUserInfo(url.toString(QUrl::FullyEncoded));
}

QString colour(const QString &value)
{
    const QString text = value.trimmed();
    // 64 characters is far beyond any colour form accepted here.
    if (text.isEmpty() || text.size() > 64)
        return QString();
    QColor parsed;
    if (text.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive))
        parsed = functionalColour(text);
    else if (isColourWord(text))
        parsed = QColor::fromString(text);
    // Fully transparent colours are refused, whatever the form; "transparent" or "rgba(0,0,0,0)"
    // gives "".
    if (!parsed.isValid() || parsed.alpha() == 0)
        return QString();
    // HexRgb drops alpha, so "rgba(255, 0, 0, 0.5)" comes out as the opaque "#ff0000".
    return parsed.name(QColor::HexRgb);
}

QString alignment(const QString &value)
{
    const QString text = value.trimmed().toLower();
    // The trimmed, lower-cased text is returned only when it is one of these four, so " Center "
    // gives "center".
    for (const char *known : { "left", "right", "center", "justify" }) {
        if (text == QLatin1String(known))
            return text;
    }
    return QString();
}

QString style(const QString &value)
{
    // Far beyond a colour and an alignment written by hand or by an editor.
    if (value.size() > 1024)
        return QString();
    QString foreground;
    QString align;
    // Example: "color: red !important; font-size: 40px; text-align: CENTER" gives "color: #ff0000;
    // text-align: center"; the font size is dropped.
    for (const QString &declaration : value.split(QLatin1Char(';'))) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        QString propertyValue = declaration.mid(colon + 1).trimmed();
        // Ten characters is the length of "!important"; the marker is dropped and has no effect on
        // which declaration wins.
        if (propertyValue.endsWith(QLatin1String("!important"), Qt::CaseInsensitive))
            propertyValue = propertyValue.chopped(10).trimmed();
        // The last declaration of a property counts, as in CSS; one that does not parse is
        // ignored, as in CSS.
        if (property == QLatin1String("color")) {
            const QString parsed = colour(propertyValue);
            if (!parsed.isEmpty())
                foreground = parsed;
        } else if (property == QLatin1String("text-align")) {
            const QString parsed = alignment(propertyValue);
            if (!parsed.isEmpty())
                align = parsed;
        }
    }
    // The colour is always written first, whatever the order in the input.
    QStringList kept;
    if (!foreground.isEmpty())
        kept << QStringLiteral("color: ") + foreground;
    if (!align.isEmpty())
        kept << QStringLiteral("text-align: ") + align;
    return kept.join(QStringLiteral("; "));
}

int boundedNumber(const QString &value, int maximum)
{
    const QString text = value.trimmed();
    qsizetype digits = 0;
    // Reads at most nine leading ASCII digits, so the number always fits an int: "12px" gives 12,
    // "-3" and "px" give -1, and "1234567890" reads as 123456789 before the maximum caps it.
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0)
        return -1;
    return qMin(text.left(digits).toInt(), maximum);
}

QString attributesOf(const HtmlTokenizer::Token &token, Kind kind)
{
    QString out;
    // An empty value means that parsing refused it, so the attribute is left out; what is written
    // is HTML-escaped and double-quoted.
    const auto add = [&out](const char *name, const QString &value) {
        if (!value.isEmpty())
            out += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value.toHtmlEscaped()
                + QLatin1Char('"');
    };
    // A negative result means that no number was found, so the attribute is left out rather than
    // written as zero.
    const auto number = [&add, &token](const char *name, int maximum) {
        const int value = RichTextMarkup::boundedNumber(token.attribute(QLatin1String(name)), maximum);
        if (value >= 0)
            add(name, QString::number(value));
    };
    const QString &name = token.name;
    // Alignment stays only on cells, tables, paragraphs, divs, pre and headings.
    const bool aligns = kind == Kind::Cell || kind == Kind::Table || name == QLatin1String("p")
        || name == QLatin1String("div") || name == QLatin1String("pre") || RichTextMarkup::isHeading(name);
    if (aligns)
        add("align", RichTextMarkup::alignment(token.attribute(QStringLiteral("align"))));
    if (name == QLatin1String("font"))
        add("color", RichTextMarkup::colour(token.attribute(QStringLiteral("color"))));
    // Rows, links, images, rules and line breaks keep no style at all.
    if (kind == Kind::Block || kind == Kind::Inline || kind == Kind::Cell)
        add("style", RichTextMarkup::style(token.attribute(QStringLiteral("style"))));
    // Border is held to 4 and padding and spacing to 16, so "border=50" becomes border="4".
    if (kind == Kind::Table) {
        number("border", 4);
        number("cellpadding", 16);
        number("cellspacing", 16);
    }
    return out;
}

} // namespace RichTextMarkup
