#pragma once

#include "htmlTokenizer.h"

#include <QString>

// What the sanitiser (richTextSanitizer.h) lets through, element by element and value by value:
// the allow-list of elements, the text as Qt's rich text may take it, and the few attribute
// values it writes anew (a web link's address, a colour, an alignment, a table's spacing), each
// parsed and written in one canonical form, so that nothing of what came in reaches the output
// unread.
namespace RichTextMarkup {

enum class Kind
{
    None, // not on the list: the tags go, the text stays
    Block, // p, div, pre, lists, items, quotes, headings
    Inline, // b, i, span, font, code, ...
    LineBreak,
    Rule,
    Link,
    Image,
    Table,
    Row,
    Cell // td, th
};

Kind kindOf(const QString &name);

// How many elements are on the list, and where `name` stands on it (0 to ElementCount - 1), or -1:
// a table of the caller's can keep something per element.
inline constexpr int ElementCount = 36;
int elementIndex(QStringView name);

// Elements whose content is not meant to be read as the announcement's text (head, svg, ...).
bool dropsContent(const QString &name);
// Unknown elements that stood on lines of their own: their text keeps doing so.
bool breaksLine(const QString &name);
// Parts of a table that carry no content of their own (tbody, thead, tfoot, caption): inside a
// table that is shown they are simply left out.
bool isTableSection(const QString &name);
bool isHeading(const QString &name);
// Lists and quotes: each indents its content.
bool indents(const QString &name);

// Characters that stand for a paragraph or a line of their own (U+2028, U+2029).
inline bool isLineSeparator(char16_t u)
{
    return u == 0x2028 || u == 0x2029;
}

// Text as Qt's rich text may take it: no control characters (line breaks and tabs stay), none of
// the bidirectional embeddings, overrides and isolates that would reorder the text around them
// (ContentBounds::isHiddenControl), no surrogate halves (U+FFFD instead), and the characters Qt's
// text engine keeps for itself (the object replacement U+FFFC and the noncharacters U+FDD0-U+FDEF
// and U+xFFFE/U+xFFFF, which it uses to mark frames) as spaces. Line separators stay: the caller
// decides what they become.
QString cleanText(const QString &text);

// An absolute web address with a host, as a link may open it, without user information; ""
// otherwise.
QString linkAddress(const QString &href);

// A colour as a name Qt knows ("teal"), #hex or rgb()/rgba(), as "#rrggbb"; "" for anything else
// and for a colour that is wholly transparent.
QString colour(const QString &value);

// "left", "right", "center" or "justify" (any case, trimmed); "" otherwise.
QString alignment(const QString &value);

// The declarations of a style attribute that may stay, written anew: the colour and the text
// alignment, "color: #rrggbb; text-align: center" (either alone), "" when neither is there.
// Every other declaration goes.
QString style(const QString &value);

// A whole number of at least 0 in `value`, at most `maximum`; -1 when there is none.
int boundedNumber(const QString &value, int maximum);

// The attributes an element keeps, each value parsed and written anew: alignment and colour where
// they mean something, a table's border and spacing as small numbers. Nothing else. Each comes
// with a space before it, to follow the tag's name.
QString attributesOf(const HtmlTokenizer::Token &token, Kind kind);

} // namespace RichTextMarkup
