#pragma once

#include "htmlTokenizer.h"
#include "richTextMarkup.h"

#include <QList>
#include <QString>

#include <array>

// Writes the markup the sanitiser allows anew, token by token (see richTextSanitizer.h for what
// that is and for the bounds). overflow() says that a bound of the rich form was passed and the
// body is to be shown as plain text instead.
class RichTextWriter
{
public:
    using Token = HtmlTokenizer::Token;

    RichTextWriter() { m_innermostByName.fill(-1); }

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
        // Where in m_open the innermost elements of a few sorts are, this one and those below it
        // (-1 for none), and the one of the same name below it: no tag looks through the open
        // elements, however deep they go.
        qsizetype shownAt = -1;
        qsizetype tableAt = -1; // shown or not
        qsizetype rowAt = -1;
        qsizetype listAt = -1; // ul, ol
        qsizetype itemScopeAt = -1; // li, or what an item does not close across: ul, ol, table, cells
        qsizetype sameNameBelow = -1;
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
    // The innermost open element named `name`, or -1.
    qsizetype innermostNamed(const QString &name) const;
    bool tooDeeplyIndented(const QString &name) const;

    // Whether an element of `kind` may still be written; sets overflow() when not.
    bool room(RichTextMarkup::Kind kind);
    // One more element of `kind` kept, shown or only remembered: each counts toward the bounds.
    void count(RichTextMarkup::Kind kind);
    void open(const QString &name, const QString &tag);
    void remember(const QString &name);
    void push(const QString &name, bool shown);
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
    // The innermost open element of each name, by its place on the list (-1 for none).
    std::array<qsizetype, RichTextMarkup::ElementCount> m_innermostByName;
    int m_depth = 0;
    // Shown lists and quotes open.
    int m_shownIndents = 0;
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
