#include "richTextMarkup.h"

#include "contentBounds.h"
#include "outsideAddress.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace RichTextMarkup {

namespace {

// Characters Qt's text engine gives a meaning of its own: the object replacement character
// stands for an image or object, and U+FDD0/U+FDD1 open and close frames (every pair is a frame,
// and thousands of them take its layout minutes). None of them is text anybody reads.
bool isReservedCharacter(char32_t u)
{
    return u == 0xFFFC || (u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE;
}

int channel(const QString &text)
{
    const bool percent = text.endsWith(QLatin1Char('%'));
    bool ok = false;
    const double value = (percent ? text.chopped(1) : text).toDouble(&ok);
    if (!ok)
        return -1;
    return qBound(0, qRound(percent ? value * 255 / 100 : value), 255);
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
        const double value
            = alpha.endsWith(QLatin1Char('%')) ? alpha.chopped(1).toDouble(&ok) / 100 : alpha.toDouble(&ok);
        if (!ok)
            return QColor();
        parsed.setAlphaF(float(qBound(0.0, value, 1.0)));
    }
    return parsed;
}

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

Kind kindOf(const QString &name)
{
    static const QHash<QString, Kind> elements = [] {
        QHash<QString, Kind> table;
        for (const char *block :
             { "p", "div", "pre", "ul", "ol", "li", "blockquote", "h1", "h2", "h3", "h4", "h5", "h6" })
            table.insert(QString::fromLatin1(block), Kind::Block);
        for (const char *inlineName : { "b", "strong", "i", "em", "u", "s", "strike", "del", "ins", "sub",
                                        "sup", "small", "code", "span", "font" })
            table.insert(QString::fromLatin1(inlineName), Kind::Inline);
        table.insert(QStringLiteral("br"), Kind::LineBreak);
        table.insert(QStringLiteral("hr"), Kind::Rule);
        table.insert(QStringLiteral("a"), Kind::Link);
        table.insert(QStringLiteral("img"), Kind::Image);
        table.insert(QStringLiteral("table"), Kind::Table);
        table.insert(QStringLiteral("tr"), Kind::Row);
        table.insert(QStringLiteral("td"), Kind::Cell);
        table.insert(QStringLiteral("th"), Kind::Cell);
        return table;
    }();
    return elements.value(name, Kind::None);
}

bool dropsContent(const QString &name)
{
    static const QSet<QString> names { QStringLiteral("head"),    QStringLiteral("template"),
                                       QStringLiteral("svg"),     QStringLiteral("math"),
                                       QStringLiteral("object"),  QStringLiteral("applet"),
                                       QStringLiteral("audio"),   QStringLiteral("video"),
                                       QStringLiteral("canvas"),  QStringLiteral("map"),
                                       QStringLiteral("select"),  QStringLiteral("frameset"),
                                       QStringLiteral("datalist") };
    return names.contains(name);
}

bool breaksLine(const QString &name)
{
    static const QSet<QString> names {
        QStringLiteral("section"),    QStringLiteral("article"), QStringLiteral("header"),
        QStringLiteral("footer"),     QStringLiteral("nav"),     QStringLiteral("aside"),
        QStringLiteral("main"),       QStringLiteral("figure"),  QStringLiteral("address"),
        QStringLiteral("figcaption"), QStringLiteral("table"),   QStringLiteral("thead"),
        QStringLiteral("tbody"),      QStringLiteral("tfoot"),   QStringLiteral("tr"),
        QStringLiteral("caption"),    QStringLiteral("dl"),      QStringLiteral("dt"),
        QStringLiteral("dd"),         QStringLiteral("center"),  QStringLiteral("form"),
        QStringLiteral("fieldset"),   QStringLiteral("details"), QStringLiteral("summary"),
        QStringLiteral("body"),
    };
    return names.contains(name);
}

bool isTableSection(const QString &name)
{
    return name == QLatin1String("tbody") || name == QLatin1String("thead") || name == QLatin1String("tfoot")
        || name == QLatin1String("caption");
}

bool isHeading(const QString &name)
{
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
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (isReservedCharacter(QChar::surrogateToUcs4(c, low))) {
                clean += QLatin1Char(' ');
            } else {
                clean += c;
                clean += low;
            }
        } else if (c.isSurrogate()) {
            clean += QChar(QChar::ReplacementCharacter);
        } else if (u != '\n' && u != '\t' && u != '\r' && !isLineSeparator(u)
                   && ContentBounds::isHiddenControl(c)) {
            continue;
        } else if (isReservedCharacter(u)) {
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
    if (text.isEmpty() || text.size() > 2048)
        return QString();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QString();
    return OutsideAddress::withoutUserInfo(url.toString(QUrl::FullyEncoded));
}

QString colour(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty() || text.size() > 64)
        return QString();
    QColor parsed;
    if (text.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive))
        parsed = functionalColour(text);
    else if (isColourWord(text))
        parsed = QColor::fromString(text);
    if (!parsed.isValid() || parsed.alpha() == 0)
        return QString();
    return parsed.name(QColor::HexRgb);
}

QString alignment(const QString &value)
{
    const QString text = value.trimmed().toLower();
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
    for (const QString &declaration : value.split(QLatin1Char(';'))) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        QString propertyValue = declaration.mid(colon + 1).trimmed();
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
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() && text.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0)
        return -1;
    return qMin(text.left(digits).toInt(), maximum);
}

QString attributesOf(const HtmlTokenizer::Token &token, Kind kind)
{
    QString out;
    const auto add = [&out](const char *name, const QString &value) {
        if (!value.isEmpty())
            out += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value.toHtmlEscaped()
                + QLatin1Char('"');
    };
    const auto number = [&add, &token](const char *name, int maximum) {
        const int value = RichTextMarkup::boundedNumber(token.attribute(QLatin1String(name)), maximum);
        if (value >= 0)
            add(name, QString::number(value));
    };
    const QString &name = token.name;
    const bool aligns = kind == Kind::Cell || kind == Kind::Table || name == QLatin1String("p")
        || name == QLatin1String("div") || name == QLatin1String("pre") || RichTextMarkup::isHeading(name);
    if (aligns)
        add("align", RichTextMarkup::alignment(token.attribute(QStringLiteral("align"))));
    if (name == QLatin1String("font"))
        add("color", RichTextMarkup::colour(token.attribute(QStringLiteral("color"))));
    if (kind == Kind::Block || kind == Kind::Inline || kind == Kind::Cell)
        add("style", RichTextMarkup::style(token.attribute(QStringLiteral("style"))));
    if (kind == Kind::Table) {
        number("border", 4);
        number("cellpadding", 16);
        number("cellspacing", 16);
    }
    return out;
}

} // namespace RichTextMarkup
