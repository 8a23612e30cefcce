#pragma once

#include <QString>

// The one cleaning of HTML that the backend sends for the window to show as rich text (the
// announcements). The markup is read with HtmlTokenizer and written anew from an allow-list
// (richTextMarkup.h, richTextWriter.h), so what reaches Qt's rich text is only markup this code
// wrote:
//
// - paragraphs, divisions, line breaks, preformatted text with its line breaks, bold, italic,
//   underline (and their near kin), spans, lists, headings, block quotes, rules, simple tables
//   (rows and cells, no spans), links to http(s) addresses without user information, and images
//   embedded as data:image/ that decode within bounds.
// - of attributes only a link's address, an image's source, size and alternative text, an
//   alignment, a colour (<font color>, and the colour and text alignment of a style attribute,
//   every other declaration dropped) and a table's border and spacing: each value parsed and
//   written anew in one form (a colour as #rrggbb), never passed through. No style sheet, no
//   other address of any kind.
// - unknown elements lose their tags and keep their text; the content of script, style, head,
//   templates, embedded documents and the like is dropped.
// - the bidirectional embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069), raw or
//   as references, are left out: they would reorder the text after them.
// - characters Qt's text engine reads as structure are not passed on as text: paragraph and line
//   separators (U+2029, U+2028) become line breaks of markup, each counted as an element; the
//   object replacement character and the noncharacters (U+FDD0-U+FDEF, U+xFFFE, U+xFFFF), which
//   it takes for frames and objects, become spaces.
// - nesting stops at MaxDepth, at MaxIndentDepth for lists and quotes, and at MaxTableDepth for
//   tables (deeper tags are dropped, their text kept; each still counts toward the bounds of
//   elements and blocks, and costs no more than a shown one).
// - a body longer than the bounds (markup, elements, blocks, table cells or text) is shown as
//   plain text instead, cut to MaxTextChars and ended with "…", with at most MaxElements line
//   breaks.
//
// Everything is linear in the input and bounded in the output, whatever comes in. The worst
// content within the bounds lays out in the announcement dialog well under a second:
// bench/bench_announcement measures it beside an ordinary announcement.
namespace RichTextSanitizer {

// Open elements at once. Qt lays nested blocks out recursively; thousands overflow its stack.
inline constexpr int MaxDepth = 32;
// Lists and quotes inside one another: each indents by some 40 pixels, and the card's text is
// about 320 wide.
inline constexpr int MaxIndentDepth = 4;
// Tables inside one another.
inline constexpr int MaxTableDepth = 4;
// Elements kept (line breaks and table cells too, and the tags past a nesting bound). Far beyond
// any announcement; past it the body is plain text.
inline constexpr int MaxElements = 2000;
// Block elements kept (paragraphs, divisions, items, quotes, headings, rules, tables and their
// cells), past which the body is plain text. The dialog gives its text a line height, which Qt
// sets block by block, laying the whole document out again after each: the time grows with the
// square of the blocks (2,000 paragraphs take more than a second). Text between blocks makes
// blocks of its own, so the document holds at most twice as many.
inline constexpr int MaxBlocks = 250;
// Table cells kept, and characters of text inside tables, past which the body is plain text.
// Each cell's line height lays its whole table out again (every table around it too), with all
// its text: the time grows with the cells times that text. 1,998 cells take minutes, 64 cells of
// 300 characters a second and a half; these bounds keep a table within a tenth of a second or so.
inline constexpr int MaxTableCells = 32;
inline constexpr int MaxTableChars = 1000;
// Characters of text in the rich form, and of the plain form. An announcement is a few
// paragraphs.
inline constexpr int MaxTextChars = 20000;
// Characters of markup read at all (embedded images included).
inline constexpr qsizetype MaxInputChars = 4 * 1024 * 1024;
// Embedded images kept, the characters of each data: address, and the pixels each may decode to.
inline constexpr int MaxImages = 4;
inline constexpr qsizetype MaxImageChars = 1024 * 1024;
inline constexpr qint64 MaxImagePixels = qint64(2048) * 2048;
// Wider images are shown at this width (the announcement card's text is narrower).
inline constexpr int MaxImageDisplayWidth = 320;

struct Result
{
    QString html; // safe to show as rich text
    bool plain = false; // the body was over a bound and is shown as plain text
};

Result sanitize(const QString &html);

// sanitize(html).html
QString sanitizedHtml(const QString &html);

// The text of `html` without markup, blocks on lines of their own, cut to `maxChars` with "…".
QString plainText(const QString &html, int maxChars = MaxTextChars);

} // namespace RichTextSanitizer
