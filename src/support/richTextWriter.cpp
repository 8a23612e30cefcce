#include "richTextWriter.h"

#include "contentBounds.h"
#include "pictureGate.h"
#include "richTextMarkup.h"
#include "richTextSanitizer.h"

#include <optional>

using namespace RichTextSanitizer;
using RichTextMarkup::attributesOf;
using RichTextMarkup::Kind;
using RichTextMarkup::kindOf;

namespace {

using Token = HtmlTokenizer::Token;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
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
    limits.inflateData = false; // inflated where it is decoded, off the window's thread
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

bool isTablePart(Kind kind)
{
    return kind == Kind::Table || kind == Kind::Row;
}

} // namespace

void RichTextWriter::text(const QString &text)
{
    // Counted before cleaning, which never adds characters: a text past the bound is not looked
    // at character by character.
    m_textChars += text.size();
    if (m_textChars > MaxTextChars) {
        m_overflow = true;
        return;
    }
    // Text in tables is laid out again with every cell.
    if (m_tables > 0) {
        m_tableChars += text.size();
        if (m_tableChars > MaxTableChars) {
            m_overflow = true;
            return;
        }
    }
    const QString clean = RichTextMarkup::cleanText(text);
    qsizetype from = 0;
    if (m_preStart) {
        // The line break right after <pre> is no content, as in browsers.
        m_preStart = false;
        if (clean.startsWith(QLatin1String("\r\n")))
            from = 2;
        else if (clean.startsWith(QLatin1Char('\n')) || clean.startsWith(QLatin1Char('\r')))
            from = 1;
    }
    const qsizetype shown = innermostShown();
    if (shown >= 0 && isTablePart(kindOf(m_open.at(shown).name))) {
        // White space between the parts of a table is no content.
        if (clean.trimmed().isEmpty())
            return;
        enterCell();
        if (m_overflow)
            return;
    }
    // Paragraph and line separators, and the line breaks of preformatted text, become line
    // breaks of markup: each is an element, and Qt lays out each separator it is given as a
    // paragraph of its own (thousands take it minutes).
    const auto flush = [this, &clean, &from](qsizetype to) {
        if (to <= from)
            return;
        const QString part = clean.mid(from, to - from);
        m_out += escaped(part);
        if (!part.trimmed().isEmpty())
            m_lineStart = false;
    };
    for (qsizetype i = from; i < clean.size(); ++i) {
        const char16_t u = clean.at(i).unicode();
        const bool preformattedBreak = m_preformatted > 0 && (u == '\n' || u == '\r');
        if (!RichTextMarkup::isLineSeparator(u) && !preformattedBreak)
            continue;
        flush(i);
        if (u == '\r' && i + 1 < clean.size() && clean.at(i + 1) == QLatin1Char('\n') && preformattedBreak)
            ++i;
        from = i + 1;
        lineBreakElement();
        if (m_overflow)
            return;
    }
    flush(clean.size());
}

void RichTextWriter::start(const Token &token)
{
    const Kind kind = kindOf(token.name);
    m_preStart = false;
    if (isTablePart(kind) || kind == Kind::Cell || RichTextMarkup::isTableSection(token.name)) {
        startTableElement(token);
        return;
    }
    if (kind == Kind::None) {
        if (RichTextMarkup::breaksLine(token.name))
            lineBreak();
        return;
    }
    if (!room(kind))
        return;
    const qsizetype shown = innermostShown();
    if (shown >= 0 && isTablePart(kindOf(m_open.at(shown).name))) {
        enterCell();
        if (m_overflow || !room(kind))
            return;
    }
    switch (kind) {
    case Kind::LineBreak:
        emitVoid(QStringLiteral("<br>"));
        return;
    case Kind::Rule:
        closeParagraph();
        emitVoid(QStringLiteral("<hr>"));
        ++m_blocks;
        return;
    case Kind::Image:
        image(token);
        return;
    case Kind::Block:
        closeImplied(token.name);
        break;
    default:
        break;
    }
    if (m_depth >= MaxDepth || tooDeeplyIndented(token.name)) {
        // Not shown, but still known as open, so that what it would close or what closes it
        // works out as it would have; counted as any other.
        remember(token.name);
        // A block that is not shown still starts a line of its own.
        if (kind == Kind::Block)
            lineBreak();
        return;
    }
    if (kind == Kind::Link) {
        const QString address = RichTextMarkup::linkAddress(token.attribute(QStringLiteral("href")));
        open(token.name,
             address.isEmpty() ? QStringLiteral("<a>")
                               : QStringLiteral("<a href=\"") + escaped(address) + QStringLiteral("\">"));
    } else {
        open(token.name, QLatin1Char('<') + token.name + attributesOf(token, kind) + QLatin1Char('>'));
    }
    if (kind == Kind::Block)
        m_lineStart = true;
    if (token.name == QLatin1String("pre")) {
        ++m_preformatted;
        m_preStart = true;
    }
}

void RichTextWriter::startTableElement(const Token &token)
{
    const QString &name = token.name;
    const Kind kind = kindOf(name);
    const qsizetype table = innermostTable();
    const bool inShownTable = table >= 0 && m_open.at(table).shown;
    if (RichTextMarkup::isTableSection(name)) {
        if (!inShownTable)
            lineBreak();
        return;
    }
    if (kind == Kind::Table) {
        if (!room(kind))
            return;
        const qsizetype shown = innermostShown();
        if (shown >= 0 && isTablePart(kindOf(m_open.at(shown).name))) {
            enterCell();
            if (m_overflow || !room(kind))
                return;
        }
        closeParagraph();
        // Room for its rows and cells within the nesting bound, and few tables inside one another:
        // each is laid out again for every table around it.
        if (m_depth + 3 > MaxDepth || m_tables >= MaxTableDepth) {
            remember(name);
            lineBreak();
            return;
        }
        open(name, QStringLiteral("<table") + attributesOf(token, kind) + QLatin1Char('>'));
        m_lineStart = true;
        return;
    }
    if (!inShownTable) {
        // A row or cell of a table that is not shown, or of none: its text stays apart from its
        // neighbours'.
        if (kind == Kind::Row)
            lineBreak();
        else if (!m_lineStart && !m_out.endsWith(QLatin1Char(' ')))
            m_out += QLatin1Char(' ');
        return;
    }
    if (!room(kind))
        return;
    if (kind == Kind::Row) {
        closeAbove(table);
        open(name, QStringLiteral("<tr>"));
        m_lineStart = true;
        return;
    }
    // The row of this table the cell goes into, if one is open.
    const qsizetype row = m_open.last().rowAt > table ? m_open.last().rowAt : -1;
    if (row >= 0) {
        closeAbove(row);
    } else {
        closeAbove(table);
        open(QStringLiteral("tr"), QStringLiteral("<tr>"));
        if (!room(kind))
            return;
    }
    open(name, QLatin1Char('<') + name + attributesOf(token, kind) + QLatin1Char('>'));
    m_lineStart = true;
}

void RichTextWriter::enterCell()
{
    const qsizetype shown = innermostShown();
    closeAbove(shown);
    if (m_open.at(shown).name == QLatin1String("table")) {
        if (!room(Kind::Row))
            return;
        open(QStringLiteral("tr"), QStringLiteral("<tr>"));
    }
    if (!room(Kind::Cell))
        return;
    open(QStringLiteral("td"), QStringLiteral("<td>"));
    m_lineStart = true;
}

void RichTextWriter::end(const QString &name)
{
    const Kind kind = kindOf(name);
    const qsizetype table = innermostTable();
    const bool inShownTable = table >= 0 && m_open.at(table).shown;
    if (kind == Kind::None || ((kind == Kind::Row || kind == Kind::Cell) && !inShownTable)) {
        if (RichTextMarkup::breaksLine(name) && !(inShownTable && RichTextMarkup::isTableSection(name)))
            lineBreak();
        return;
    }
    const qsizetype at = innermostNamed(name);
    if (at < 0) {
        if (kind == Kind::Table)
            lineBreak();
        return;
    }
    // The end of a row or cell reaches no further than its own table.
    if ((kind == Kind::Row || kind == Kind::Cell) && table > at)
        return;
    const bool shown = m_open.at(at).shown;
    closeAbove(at - 1);
    // A table that was not shown kept its text apart; it still does after its end.
    if (!shown && kind == Kind::Table)
        lineBreak();
}

QString RichTextWriter::finish()
{
    while (!m_open.isEmpty())
        closeTop();
    return m_out;
}

qsizetype RichTextWriter::innermostTable() const
{
    return m_open.isEmpty() ? -1 : m_open.last().tableAt;
}

qsizetype RichTextWriter::innermostShown() const
{
    return m_open.isEmpty() ? -1 : m_open.last().shownAt;
}

qsizetype RichTextWriter::innermostNamed(const QString &name) const
{
    const int element = RichTextMarkup::elementIndex(name);
    return element < 0 ? -1 : m_innermostByName[element];
}

// A list or quote inside MaxIndentDepth others, or an item of a list that is not shown: its text
// would stand right of the card.
bool RichTextWriter::tooDeeplyIndented(const QString &name) const
{
    if (name == QLatin1String("li")) {
        const qsizetype list = m_open.isEmpty() ? -1 : m_open.last().listAt;
        return list >= 0 && !m_open.at(list).shown;
    }
    return RichTextMarkup::indents(name) && m_shownIndents >= MaxIndentDepth;
}

bool RichTextWriter::room(Kind kind)
{
    const bool blockLevel
        = kind == Kind::Block || kind == Kind::Rule || kind == Kind::Table || kind == Kind::Cell;
    if (m_elements >= MaxElements || (blockLevel && m_blocks >= MaxBlocks)
        || (kind == Kind::Cell && m_cells >= MaxTableCells))
        m_overflow = true;
    return !m_overflow;
}

void RichTextWriter::count(Kind kind)
{
    ++m_elements;
    if (kind == Kind::Block || kind == Kind::Table || kind == Kind::Cell)
        ++m_blocks;
    if (kind == Kind::Cell)
        ++m_cells;
}

void RichTextWriter::open(const QString &name, const QString &tag)
{
    m_out += tag;
    push(name, true);
    ++m_depth;
    const Kind kind = kindOf(name);
    count(kind);
    if (kind == Kind::Table)
        ++m_tables;
}

void RichTextWriter::remember(const QString &name)
{
    // A tag past a bound of nesting costs what any other does, and counts as much: thousands of
    // them end in the plain form, as thousands of shown ones do.
    count(kindOf(name));
    // Past MaxTracked nothing is remembered.
    if (m_open.size() < MaxTracked)
        push(name, false);
}

void RichTextWriter::push(const QString &name, bool shown)
{
    const qsizetype at = m_open.size();
    OpenElement element = m_open.isEmpty() ? OpenElement() : m_open.last();
    element.name = name;
    element.shown = shown;
    if (shown)
        element.shownAt = at;
    const Kind kind = kindOf(name);
    const bool list = name == QLatin1String("ul") || name == QLatin1String("ol");
    if (kind == Kind::Table)
        element.tableAt = at;
    if (kind == Kind::Row)
        element.rowAt = at;
    if (list)
        element.listAt = at;
    if (list || kind == Kind::Table || kind == Kind::Cell || name == QLatin1String("li"))
        element.itemScopeAt = at;
    // Only elements on the list are open.
    const int index = RichTextMarkup::elementIndex(name);
    Q_ASSERT(index >= 0);
    element.sameNameBelow = m_innermostByName[index];
    m_innermostByName[index] = at;
    if (shown && RichTextMarkup::indents(name))
        ++m_shownIndents;
    m_open.append(element);
}

void RichTextWriter::lineBreakElement()
{
    if (room(Kind::LineBreak))
        emitVoid(QStringLiteral("<br>"));
}

void RichTextWriter::emitVoid(const QString &tag)
{
    m_out += tag;
    ++m_elements;
    m_lineStart = true;
}

void RichTextWriter::lineBreak()
{
    if (m_lineStart || m_elements >= MaxElements)
        return;
    // Between the rows and cells of a table the table itself keeps lines apart.
    const qsizetype shown = innermostShown();
    if (shown >= 0 && isTablePart(kindOf(m_open.at(shown).name)))
        return;
    emitVoid(QStringLiteral("<br>"));
}

void RichTextWriter::closeTop()
{
    const OpenElement open = m_open.takeLast();
    m_innermostByName[RichTextMarkup::elementIndex(open.name)] = open.sameNameBelow;
    if (!open.shown)
        return;
    --m_depth;
    if (RichTextMarkup::indents(open.name))
        --m_shownIndents;
    m_out += QStringLiteral("</") + open.name + QLatin1Char('>');
    if (open.name == QLatin1String("pre"))
        --m_preformatted;
    if (open.name == QLatin1String("table"))
        --m_tables;
    const Kind kind = kindOf(open.name);
    if (kind == Kind::Block || kind == Kind::Table || kind == Kind::Row || kind == Kind::Cell)
        m_lineStart = true;
}

// Closes every element above m_open[index] (all of them for -1).
void RichTextWriter::closeAbove(qsizetype index)
{
    while (m_open.size() > index + 1)
        closeTop();
}

// What a browser closes by itself: a paragraph before any block, a list item before the next item
// of its list (not across a table), a heading before another heading.
void RichTextWriter::closeImplied(const QString &name)
{
    if (name == QLatin1String("li") && !m_open.isEmpty()) {
        const qsizetype scope = m_open.last().itemScopeAt;
        if (scope >= 0 && m_open.at(scope).name == QLatin1String("li"))
            closeAbove(scope - 1);
    }
    closeParagraph();
    if (RichTextMarkup::isHeading(name) && !m_open.isEmpty() && RichTextMarkup::isHeading(m_open.last().name))
        closeTop();
}

void RichTextWriter::closeParagraph()
{
    if (!m_open.isEmpty() && m_open.last().name == QLatin1String("p"))
        closeTop();
}

void RichTextWriter::image(const Token &token)
{
    if (m_images >= MaxImages)
        return;
    const auto picture = embeddedPicture(token);
    if (!picture)
        return;
    const QString alt = ContentBounds::elided(
        RichTextMarkup::cleanText(token.attribute(QStringLiteral("alt"))).simplified(),
        ContentBounds::MaxTitleChars);
    m_out += QStringLiteral("<img src=\"") + picture->source + QStringLiteral("\" width=\"")
        + QString::number(picture->width) + QStringLiteral("\" height=\"") + QString::number(picture->height)
        + QStringLiteral("\" alt=\"") + escaped(alt) + QStringLiteral("\">");
    ++m_images;
    ++m_elements;
    m_lineStart = false;
}
