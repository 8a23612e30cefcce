#pragma once

#include <QString>

// The one cleaning of HTML that the backend sends for the window to show as rich text (the
// announcements). The markup is read with HtmlTokenizer and written anew from an allow-list, so
// what reaches Qt's rich text is only markup this code wrote:
//
// - paragraphs, line breaks, bold, italic, underline (and their near kin), lists, headings,
//   block quotes, rules, links to http(s) addresses, and images embedded as data:image/ that
//   decode within bounds. No attribute other than a link's address and an image's source, size
//   and alternative text; no style sheet, no style attribute, no other address of any kind.
// - unknown elements lose their tags and keep their text; the content of script, style, head,
//   templates, embedded documents and the like is dropped.
// - nesting stops at MaxDepth, and at MaxIndentDepth for lists and quotes (deeper tags are
//   dropped, their text kept).
// - a body longer than the bounds (markup, elements or text) is shown as plain text instead,
//   cut to MaxTextChars and ended with "…".
//
// Everything is linear in the input and bounded in the output, whatever comes in.
namespace RichTextSanitizer {

// Open elements at once. Qt lays nested blocks out recursively; thousands overflow its stack.
inline constexpr int MaxDepth = 32;
// Lists and quotes inside one another: each indents by some 40 pixels, and the card's text is
// about 320 wide.
inline constexpr int MaxIndentDepth = 4;
// Elements kept. Far beyond any announcement; past it the body is plain text.
inline constexpr int MaxElements = 2000;
// Characters of text in the rich form, and of the plain form. An announcement is a few
// paragraphs; twenty thousand characters lay out in well under a second.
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
