/*
 * Turns announcement HTML into either rich text that RichTextWriter builds from the allow-listed
 * tokens, or, when that would overflow, a paragraph of escaped plain text with line breaks. walk
 * is the one reader of the tokenizer for both paths: it drops raw text and the content of elements
 * that drop it, and stops as soon as its visitor says so. plainText collapses white space the way
 * a browser shows it and makes block-level tags into line breaks.
 */
#include "richTextSanitizer.h"

#include "contentBounds.h"
#include "htmlTokenizer.h"
#include "richTextMarkup.h"
#include "richTextWriter.h"

namespace RichTextSanitizer {

namespace {

using Token = HtmlTokenizer::Token;
using RichTextMarkup::Kind;

// Walks the tokens of `html` (within MaxInputChars), leaving out raw text and the content of
// elements that drop it; `visit` sees the rest and returns false to stop.
template<typename Visit> void walk(const QString &html, Visit visit)
{
    // Input past MaxInputChars is never tokenized; sanitize only gets here when the whole input
    // fits, while plainText reads the first part of a longer one.
    HtmlTokenizer tokenizer(QStringView(html).left(MaxInputChars));
    QString dropping;
    int dropDepth = 0;
    for (Token token = tokenizer.next(); token.kind != Token::Kind::End; token = tokenizer.next()) {
        // Only tags of the same name as the one that started the drop change the depth, so
        // "<svg><svg></svg>text</svg>" drops everything up to the last end tag; any other tag
        // inside is skipped.
        if (dropDepth > 0) {
            if (token.name == dropping && token.kind == Token::Kind::StartTag && !token.selfClosing)
                ++dropDepth;
            else if (token.name == dropping && token.kind == Token::Kind::EndTag)
                --dropDepth;
            continue;
        }
        if (token.kind == Token::Kind::RawText)
            continue;
        // A self-closing "<svg/>" has no content to drop and would never see its end tag, so it
        // must not start a drop.
        if (token.kind == Token::Kind::StartTag && RichTextMarkup::dropsContent(token.name)
            && !token.selfClosing) {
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
    int preformatted = 0;
    // Never opens the text with a line break, and allows at most one blank line in a row: two
    // breaks after text, then no more.
    const auto newLine = [&text, &pendingSpace] {
        pendingSpace = false;
        if (text.isEmpty() || text.endsWith(QLatin1String("\n\n")))
            return;
        text += QLatin1Char('\n');
    };
    // Space is only remembered, and written before the next visible character, so runs of space
    // become one and no space follows a line break or opens the text.
    const auto space
        = [&text, &pendingSpace] { pendingSpace = !text.isEmpty() && !text.endsWith(QLatin1Char('\n')); };
    walk(html, [&](const Token &token) {
        if (token.kind == Token::Kind::Text) {
            // One character past the bound is enough to know the text is cut.
            const QString clean = RichTextMarkup::cleanText(token.text.left(maxChars + 1 - text.size()));
            for (const QChar c : clean) {
                // Inside pre, "\n" breaks the line; outside, it counts as ordinary space, as in a
                // browser.
                if (RichTextMarkup::isLineSeparator(c.unicode())
                    || (preformatted > 0 && c == QLatin1Char('\n'))) {
                    newLine();
                    continue;
                }
                if (c.isSpace()) {
                    space();
                    continue;
                }
                if (pendingSpace)
                    text += QLatin1Char(' ');
                pendingSpace = false;
                text += c;
            }
        } else {
            const Kind kind = RichTextMarkup::kindOf(token.name);
            // Counts pre nesting without going below zero, so a stray "</pre>" cannot make a later
            // "<pre>" count for nothing.
            if (token.name == QLatin1String("pre") && !token.selfClosing)
                preformatted = qMax(0, preformatted + (token.kind == Token::Kind::StartTag ? 1 : -1));
            // Cells are set apart by a space, not a line break, so a row stays on one line.
            if (kind == Kind::Cell)
                space();
            else if (kind == Kind::Block || kind == Kind::LineBreak || kind == Kind::Rule
                     || kind == Kind::Table || kind == Kind::Row
                     || (kind == Kind::None && RichTextMarkup::breaksLine(token.name)))
                newLine();
        }
        // Enough to know the text is longer than it may be shown.
        return text.size() <= maxChars;
    });
    // Trailing breaks are taken off before elided judges the length against maxChars.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return ContentBounds::elided(text, maxChars);
}

Result sanitize(const QString &html)
{
    Result result;
    // A longer input is never rich: it goes straight to the plain form, which reads only its first
    // MaxInputChars characters.
    if (html.size() <= MaxInputChars) {
        RichTextWriter writer;
        walk(html, [&writer](const Token &token) {
            if (token.kind == Token::Kind::Text)
                writer.text(token.text);
            else if (token.kind == Token::Kind::StartTag)
                writer.start(token);
            else if (token.kind == Token::Kind::EndTag)
                writer.end(token.name);
            return !writer.overflow();
        });
        // Overflow stopped the walk part way through, so the writer's output is thrown away and
        // the plain form is used instead.
        if (!writer.overflow()) {
            result.html = writer.finish();
            return result;
        }
    }
    result.plain = true;
    // Its lines as line breaks, as many as the rich form may have; the lines past them run on.
    const QStringList lines = plainText(html, MaxTextChars).toHtmlEscaped().split(QLatin1Char('\n'));
    QString text;
    text.reserve(MaxTextChars * 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += i <= MaxElements ? QStringLiteral("<br>") : QStringLiteral(" ");
        text += lines.at(i);
    }
    result.html = QStringLiteral("<p>") + text + QStringLiteral("</p>");
    return result;
}

QString sanitizedHtml(const QString &html)
{
    return sanitize(html).html;
}

} // namespace RichTextSanitizer
