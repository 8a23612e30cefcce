#include "richTextSanitizer.h"

#include "contentBounds.h"
#include "htmlTokenizer.h"
#include "pictureGate.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <optional>

namespace RichTextSanitizer {

namespace {

using Token = HtmlTokenizer::Token;

enum class Kind
{
    Block,
    Inline,
    LineBreak,
    Rule,
    Link,
    Image
};

const QHash<QString, Kind> &allowedElements()
{
    static const QHash<QString, Kind> elements = [] {
        QHash<QString, Kind> table;
        for (const char *name : { "p", "ul", "ol", "li", "blockquote", "h1", "h2", "h3", "h4", "h5", "h6" })
            table.insert(QString::fromLatin1(name), Kind::Block);
        for (const char *name :
             { "b", "strong", "i", "em", "u", "s", "strike", "del", "ins", "sub", "sup", "small", "code" })
            table.insert(QString::fromLatin1(name), Kind::Inline);
        table.insert(QStringLiteral("br"), Kind::LineBreak);
        table.insert(QStringLiteral("hr"), Kind::Rule);
        table.insert(QStringLiteral("a"), Kind::Link);
        table.insert(QStringLiteral("img"), Kind::Image);
        return table;
    }();
    return elements;
}

// Elements whose content is not meant to be read as the announcement's text.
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

// Unknown elements that stood on lines of their own: their text keeps doing so.
bool breaksLine(const QString &name)
{
    static const QSet<QString> names {
        QStringLiteral("div"),     QStringLiteral("section"),    QStringLiteral("article"),
        QStringLiteral("header"),  QStringLiteral("footer"),     QStringLiteral("nav"),
        QStringLiteral("aside"),   QStringLiteral("main"),       QStringLiteral("figure"),
        QStringLiteral("address"), QStringLiteral("figcaption"), QStringLiteral("table"),
        QStringLiteral("thead"),   QStringLiteral("tbody"),      QStringLiteral("tfoot"),
        QStringLiteral("tr"),      QStringLiteral("caption"),    QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("dd"),         QStringLiteral("center"),
        QStringLiteral("form"),    QStringLiteral("fieldset"),   QStringLiteral("details"),
        QStringLiteral("summary"), QStringLiteral("pre"),        QStringLiteral("body"),
    };
    return names.contains(name);
}

bool isHeading(const QString &name)
{
    return name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1) >= QLatin1Char('1')
        && name.at(1) <= QLatin1Char('6');
}

// Text as Qt's rich text may take it: no control characters (line breaks and tabs stay), no
// surrogate halves.
QString cleanText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += text.at(++i);
        } else if (c.isSurrogate()) {
            clean += QChar(QChar::ReplacementCharacter);
        } else if (u < 0x20 && u != '\n' && u != '\t' && u != '\r') {
            continue;
        } else if (u >= 0x7F && u <= 0x9F) {
            continue;
        } else {
            clean += c;
        }
    }
    return clean;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// An absolute web address with a host, as a link may open it; "" otherwise.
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
    return url.toString(QUrl::FullyEncoded);
}

int positiveNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// An embedded picture that decodes within the bounds: its canonical data: address and the size
// to show it at. Anything else (another scheme or label, no base64, SVG or any format but the
// five bitmaps, a container PictureGate refuses, too many pixels) is no image.
struct Picture
{
    QString source;
    int width = 0;
    int height = 0;
};

std::optional<Picture> embeddedPicture(const Token &token)
{
    const auto bytes = PictureGate::inlineBytes(token.attribute(QStringLiteral("src")), MaxImageChars);
    PictureGate::Limits limits;
    limits.maxPixels = MaxImagePixels;
    const auto image = bytes ? PictureGate::admit(*bytes, limits) : std::nullopt;
    if (!image)
        return std::nullopt;
    const QSize size = image->size;

    Picture picture;
    picture.source = PictureGate::inlineAddress(*image);
    int width = positiveNumber(token.attribute(QStringLiteral("width")));
    int height = positiveNumber(token.attribute(QStringLiteral("height")));
    if (width == 0 && height == 0) {
        width = size.width();
        height = size.height();
    } else if (width == 0) {
        width = int(qint64(size.width()) * height / size.height());
    } else if (height == 0) {
        height = int(qint64(size.height()) * width / size.width());
    }
    width = qBound(1, width, 1 << 16);
    height = qBound(1, height, 1 << 16);
    if (width > MaxImageDisplayWidth) {
        height = int(qint64(height) * MaxImageDisplayWidth / width);
        width = MaxImageDisplayWidth;
    }
    picture.width = width;
    picture.height = qBound(1, height, 4 * MaxImageDisplayWidth);
    return picture;
}

// Writes the allowed markup anew. `overflow` says that a bound of the rich form was passed and
// the body is to be shown as plain text.
class Writer
{
public:
    void text(const QString &text)
    {
        // Counted before cleaning, which only ever drops characters: a text past the bound is
        // not looked at character by character.
        m_textChars += text.size();
        if (m_textChars > MaxTextChars) {
            m_overflow = true;
            return;
        }
        const QString clean = cleanText(text);
        m_out += escaped(clean);
        if (!clean.trimmed().isEmpty())
            m_lineStart = false;
    }

    void start(const Token &token)
    {
        const auto allowed = allowedElements().constFind(token.name);
        if (allowed == allowedElements().constEnd()) {
            if (breaksLine(token.name))
                lineBreak();
            else if ((token.name == QLatin1String("td") || token.name == QLatin1String("th")) && !m_lineStart
                     && !m_out.endsWith(QLatin1Char(' ')))
                m_out += QLatin1Char(' ');
            return;
        }
        if (m_elements >= MaxElements) {
            m_overflow = true;
            return;
        }
        switch (allowed.value()) {
        case Kind::LineBreak:
            emitVoid(QStringLiteral("<br>"));
            return;
        case Kind::Rule:
            closeParagraph();
            emitVoid(QStringLiteral("<hr>"));
            return;
        case Kind::Image:
            image(token);
            return;
        case Kind::Block:
            closeImplied(token.name);
            break;
        case Kind::Inline:
        case Kind::Link:
            break;
        }
        if (m_depth >= MaxDepth || tooDeeplyIndented(token.name)) {
            // Not shown, but still known as open, so that what it would close or what closes
            // it works out as it would have; past MaxTracked nothing is remembered.
            if (m_open.size() < MaxTracked)
                m_open.append({ token.name, false });
            // A block that is not shown still starts a line of its own.
            if (allowed.value() == Kind::Block)
                lineBreak();
            return;
        }
        if (allowed.value() == Kind::Link) {
            const QString address = linkAddress(token.attribute(QStringLiteral("href")));
            m_out += address.isEmpty()
                ? QStringLiteral("<a>")
                : QStringLiteral("<a href=\"") + escaped(address) + QStringLiteral("\">");
        } else {
            m_out += QLatin1Char('<') + token.name + QLatin1Char('>');
        }
        m_open.append({ token.name, true });
        ++m_depth;
        ++m_elements;
        if (allowed.value() == Kind::Block)
            m_lineStart = true;
    }

    void end(const QString &name)
    {
        if (breaksLine(name)) {
            lineBreak();
            return;
        }
        for (qsizetype at = m_open.size() - 1; at >= 0; --at) {
            if (m_open.at(at).name == name) {
                while (m_open.size() > at)
                    closeTop();
                return;
            }
        }
    }

    QString finish()
    {
        while (!m_open.isEmpty())
            closeTop();
        return m_out;
    }

    bool overflow() const { return m_overflow; }

private:
    static bool indents(const QString &name)
    {
        return name == QLatin1String("ul") || name == QLatin1String("ol")
            || name == QLatin1String("blockquote");
    }

    // A list or quote inside MaxIndentDepth others, or an item of a list that is not shown: its
    // text would stand right of the card.
    bool tooDeeplyIndented(const QString &name) const
    {
        if (name == QLatin1String("li")) {
            for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
                if (m_open.at(i).name == QLatin1String("ul") || m_open.at(i).name == QLatin1String("ol"))
                    return !m_open.at(i).shown;
            }
            return false;
        }
        if (!indents(name))
            return false;
        int shownIndents = 0;
        for (const OpenElement &open : m_open)
            shownIndents += open.shown && indents(open.name) ? 1 : 0;
        return shownIndents >= MaxIndentDepth;
    }

    void emitVoid(const QString &tag)
    {
        m_out += tag;
        ++m_elements;
        m_lineStart = true;
    }

    void lineBreak()
    {
        if (m_lineStart || m_elements >= MaxElements)
            return;
        emitVoid(QStringLiteral("<br>"));
    }

    void closeTop()
    {
        const OpenElement open = m_open.takeLast();
        if (!open.shown)
            return;
        --m_depth;
        m_out += QStringLiteral("</") + open.name + QLatin1Char('>');
        if (allowedElements().value(open.name) == Kind::Block)
            m_lineStart = true;
    }

    // What a browser closes by itself: a paragraph before any block, a list item before the next
    // item of its list, a heading before another heading.
    void closeImplied(const QString &name)
    {
        if (name == QLatin1String("li")) {
            for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
                const QString &open = m_open.at(i).name;
                if (open == QLatin1String("ul") || open == QLatin1String("ol"))
                    break;
                if (open == QLatin1String("li")) {
                    while (m_open.size() > i)
                        closeTop();
                    break;
                }
            }
        }
        closeParagraph();
        if (isHeading(name) && !m_open.isEmpty() && isHeading(m_open.last().name))
            closeTop();
    }

    void closeParagraph()
    {
        if (!m_open.isEmpty() && m_open.last().name == QLatin1String("p"))
            closeTop();
    }

    void image(const Token &token)
    {
        if (m_images >= MaxImages)
            return;
        const auto picture = embeddedPicture(token);
        if (!picture)
            return;
        const QString alt = ContentBounds::elided(
            cleanText(token.attribute(QStringLiteral("alt"))).simplified(), ContentBounds::MaxTitleChars);
        m_out += QStringLiteral("<img src=\"") + picture->source + QStringLiteral("\" width=\"")
            + QString::number(picture->width) + QStringLiteral("\" height=\"")
            + QString::number(picture->height) + QStringLiteral("\" alt=\"") + escaped(alt)
            + QStringLiteral("\">");
        ++m_images;
        ++m_elements;
        m_lineStart = false;
    }

    struct OpenElement
    {
        QString name;
        bool shown = false; // written, or only remembered past MaxDepth
    };
    // Open elements remembered at once.
    static constexpr int MaxTracked = 256;

    QString m_out;
    QList<OpenElement> m_open;
    int m_depth = 0;
    int m_elements = 0;
    int m_images = 0;
    qsizetype m_textChars = 0;
    bool m_lineStart = true;
    bool m_overflow = false;
};

// Walks the tokens of `html` (within MaxInputChars), leaving out raw text and the content of
// elements that drop it; `visit` sees the rest and returns false to stop.
template<typename Visit> void walk(const QString &html, Visit visit)
{
    HtmlTokenizer tokenizer(QStringView(html).left(MaxInputChars));
    QString dropping;
    int dropDepth = 0;
    for (Token token = tokenizer.next(); token.kind != Token::Kind::End; token = tokenizer.next()) {
        if (dropDepth > 0) {
            if (token.name == dropping && token.kind == Token::Kind::StartTag && !token.selfClosing)
                ++dropDepth;
            else if (token.name == dropping && token.kind == Token::Kind::EndTag)
                --dropDepth;
            continue;
        }
        if (token.kind == Token::Kind::RawText)
            continue;
        if (token.kind == Token::Kind::StartTag && dropsContent(token.name) && !token.selfClosing) {
            dropping = token.name;
            dropDepth = 1;
            continue;
        }
        if (!visit(token))
            return;
    }
}

} // namespace

QString plainText(const QString &html, int maxChars)
{
    QString text;
    bool pendingSpace = false;
    const auto newLine = [&text, &pendingSpace] {
        pendingSpace = false;
        if (text.isEmpty() || text.endsWith(QLatin1String("\n\n")))
            return;
        text += QLatin1Char('\n');
    };
    walk(html, [&](const Token &token) {
        if (token.kind == Token::Kind::Text) {
            // One character past the bound is enough to know the text is cut.
            for (const QChar c : cleanText(token.text.left(maxChars + 1 - text.size()))) {
                if (c.isSpace()) {
                    pendingSpace = !text.isEmpty() && !text.endsWith(QLatin1Char('\n'));
                    continue;
                }
                if (pendingSpace)
                    text += QLatin1Char(' ');
                pendingSpace = false;
                text += c;
            }
        } else {
            const auto known = allowedElements().constFind(token.name);
            const bool block = known != allowedElements().constEnd()
                ? (*known == Kind::Block || *known == Kind::LineBreak || *known == Kind::Rule)
                : breaksLine(token.name);
            if (block)
                newLine();
        }
        // Enough to know the text is longer than it may be shown.
        return text.size() <= maxChars;
    });
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return ContentBounds::elided(text, maxChars);
}

Result sanitize(const QString &html)
{
    Result result;
    if (html.size() <= MaxInputChars) {
        Writer writer;
        walk(html, [&writer](const Token &token) {
            if (token.kind == Token::Kind::Text)
                writer.text(token.text);
            else if (token.kind == Token::Kind::StartTag)
                writer.start(token);
            else if (token.kind == Token::Kind::EndTag)
                writer.end(token.name);
            return !writer.overflow();
        });
        if (!writer.overflow()) {
            result.html = writer.finish();
            return result;
        }
    }
    result.plain = true;
    QString text = escaped(plainText(html, MaxTextChars));
    text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    result.html = QStringLiteral("<p>") + text + QStringLiteral("</p>");
    return result;
}

QString sanitizedHtml(const QString &html)
{
    return sanitize(html).html;
}

} // namespace RichTextSanitizer
