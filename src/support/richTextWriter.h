#pragma once

#include "htmlTokenizer.h"
#include "richTextMarkup.h"

#include <QList>
#include <QString>

// Writes the markup the sanitiser allows anew, token by token (see richTextSanitizer.h for what
// that is and for the bounds). overflow() says that a bound of the rich form was passed and the
// body is to be shown as plain text instead.
class RichTextWriter
{
public:
    using Token = HtmlTokenizer::Token;

    void text(const QString &text);
    void start(const Token &token);
    void end(const QString &name);
    // The markup written, every element still open closed.
    QString finish();

    bool overflow() const { return m_overflow; }

private:
    struct OpenElement
    {
        QString name;
        bool shown = false; // written, or only remembered past a bound
    };
    // Open elements remembered at once.
    static constexpr int MaxTracked = 256;

    void startTableElement(const Token &token);
    // A start tag or text inside a table that is shown but outside its cells goes into a cell
    // of its own, as browsers put it next to the table: opened here.
    void enterCell();
    // The innermost table open (shown or not), or -1.
    qsizetype innermostTable() const;
    // The innermost element that is shown, or -1.
    qsizetype innermostShown() const;
    bool tooDeeplyIndented(const QString &name) const;

    // Whether an element of `kind` may still be written; sets overflow() when not.
    bool room(RichTextMarkup::Kind kind);
    void open(const QString &name, const QString &tag);
    void remember(const QString &name);
    void lineBreakElement();
    void emitVoid(const QString &tag);
    void lineBreak();
    void closeTop();
    void closeAbove(qsizetype index);
    void closeImplied(const QString &name);
    void closeParagraph();
    void image(const Token &token);

    QString m_out;
    QList<OpenElement> m_open;
    int m_depth = 0;
    int m_elements = 0;
    int m_blocks = 0;
    int m_cells = 0;
    // Shown tables open, and the characters of text written inside tables.
    int m_tables = 0;
    qsizetype m_tableChars = 0;
    int m_images = 0;
    // Shown <pre> elements open: their text keeps its line breaks.
    int m_preformatted = 0;
    // Right after a <pre> start tag, whose first line break is no content.
    bool m_preStart = false;
    qsizetype m_textChars = 0;
    bool m_lineStart = true;
    bool m_overflow = false;
};
