/*
 * Splits QML and JavaScript text into identifier, number, text and punctuator tokens. Each token
 * carries its line and whether it is the first on that line, while whitespace and comments give no
 * token. tokens() dispatches on the current character, and helpers advance m_at themselves.
 * Whether `/` starts a regular expression is decided from the previous token. Template literals
 * use a stack of brace depths, so the `}` that closes a `${...}` resumes the template's text.
 */
#include "qmlLexer.h"

#include <QSet>
#include <QStringView>

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether a '/' after `previous` starts a regular expression rather than a division.
bool startsExpression(const QmlToken *previous)
{
    // No earlier token means the file's start, where a slash begins a regular expression.
    if (!previous)
        return true;
    switch (previous->type) {
    case QmlToken::Type::Number:
    case QmlToken::Type::Text:
        // After a value a slash divides: `2 / x`.
        return false;
    case QmlToken::Type::Identifier: {
        static const QSet<QString> keywords { "return", "typeof", "case",      "in",   "of",
                                              "new",    "delete", "void",      "else", "do",
                                              "yield",  "await",  "instanceof" };
        // After these keywords an expression starts, as in `return /x/`; after any other
        // identifier a slash divides.
        return keywords.contains(previous->text);
    }
    case QmlToken::Type::Punctuator:
        // After a closing bracket a value has ended, as in `(a) / 2`; after `=`, `(` and similar
        // an expression begins.
        return previous->text != QLatin1String(")") && previous->text != QLatin1String("]")
            && previous->text != QLatin1String("}");
    }
    return true;
}
} // namespace

QmlLexer::QmlLexer(const QString &text)
    : m_text(text)
{
}

std::vector<QmlToken> QmlLexer::tokens()
{
    const qsizetype n = m_text.size();
    while (m_at < n) {
        const QChar c = m_text.at(m_at);
        if (c == QLatin1Char('\n')) {
            newLine();
            ++m_at;
        } else if (c.isSpace()) {
            ++m_at;
        } else if (c == QLatin1Char('/') && next(1) == QLatin1Char('/')) {
            // Stops at the newline, so the next iteration counts the line.
            while (m_at < n && m_text.at(m_at) != QLatin1Char('\n'))
                ++m_at;
        } else if (c == QLatin1Char('/') && next(1) == QLatin1Char('*')) {
            m_at += 2;
            while (m_at < n && !(m_text.at(m_at) == QLatin1Char('*') && next(1) == QLatin1Char('/'))) {
                if (m_text.at(m_at) == QLatin1Char('\n'))
                    newLine();
                ++m_at;
            }
            m_at += 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quoted(c);
        } else if (c == QLatin1Char('`')) {
            ++m_at;
            // Only the backtick becomes a Text token; the template's literal text gives none.
            push(QmlToken::Type::Text, QStringLiteral("`"));
            templateText();
        } else if (isIdentifierStart(c)) {
            qsizetype end = m_at;
            while (end < n && isIdentifierPart(m_text.at(end)))
                ++end;
            push(QmlToken::Type::Identifier, m_text.mid(m_at, end - m_at));
            m_at = end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next(1).isDigit())) {
            qsizetype end = m_at + 1;
            // Letters, digits and dots continue a number, so `0x1F`, `1e5` and `1.5` each make one
            // token.
            while (end < n && (isIdentifierPart(m_text.at(end)) || m_text.at(end) == QLatin1Char('.')))
                ++end;
            push(QmlToken::Type::Number, m_text.mid(m_at, end - m_at));
            m_at = end;
        } else if (c == QLatin1Char('/') && startsExpression(m_tokens.empty() ? nullptr : &m_tokens.back())) {
            regularExpression();
        } else if (c == QLatin1Char('}') && !m_templateBraces.empty() && m_templateBraces.back() == 0) {
            // The end of a template's ${...}: the template's text goes on.
            m_templateBraces.pop_back();
            ++m_at;
            // A depth of 0 means no `{` opened inside this substitution is still open, so this `}`
            // ends it.
            templateText();
        } else {
            punctuator();
        }
    }
    return std::move(m_tokens);
}

QChar QmlLexer::next(qsizetype ahead) const
{
    return m_at + ahead < m_text.size() ? m_text.at(m_at + ahead) : QChar();
}

void QmlLexer::newLine()
{
    ++m_line;
    m_startsLine = true;
}

void QmlLexer::push(QmlToken::Type type, const QString &text)
{
    m_tokens.push_back({ type, text, m_line, m_startsLine });
    // Only the first token after a newline is marked as starting a line.
    m_startsLine = false;
}

void QmlLexer::quoted(QChar quote)
{
    const qsizetype start = m_at++;
    // Captured before scanning, so a string continued with backslash-newline keeps the line it
    // opened on.
    const int line = m_line;
    while (m_at < m_text.size() && m_text.at(m_at) != quote && m_text.at(m_at) != QLatin1Char('\n')) {
        if (m_text.at(m_at) == QLatin1Char('\\')) {
            ++m_at;
            if (m_at < m_text.size() && m_text.at(m_at) == QLatin1Char('\n'))
                ++m_line;
        }
        ++m_at;
    }
    ++m_at;
    // Uses the saved line rather than push, which would take the current one.
    m_tokens.push_back({ QmlToken::Type::Text, m_text.mid(start, m_at - start), line, m_startsLine });
    m_startsLine = false;
}

void QmlLexer::templateText()
{
    while (m_at < m_text.size()) {
        const QChar c = m_text.at(m_at);
        if (c == QLatin1Char('\\')) {
            m_at += 2;
            continue;
        }
        if (c == QLatin1Char('\n'))
            ++m_line;
        if (c == QLatin1Char('`')) {
            ++m_at;
            return;
        }
        if (c == QLatin1Char('$') && next(1) == QLatin1Char('{')) {
            m_at += 2;
            // Opens a substitution at depth 0 and returns, so the main loop tokenizes the
            // expression inside.
            m_templateBraces.push_back(0);
            return;
        }
        ++m_at;
    }
}

void QmlLexer::regularExpression()
{
    const qsizetype start = m_at++;
    // A slash inside `[...]` does not end the regular expression: `/[/]/`.
    bool inClass = false;
    while (m_at < m_text.size() && m_text.at(m_at) != QLatin1Char('\n')) {
        const QChar c = m_text.at(m_at);
        if (c == QLatin1Char('\\')) {
            m_at += 2;
            continue;
        }
        if (c == QLatin1Char('['))
            inClass = true;
        else if (c == QLatin1Char(']'))
            inClass = false;
        else if (c == QLatin1Char('/') && !inClass)
            break;
        ++m_at;
    }
    // Steps over the closing slash, then takes the flags as part of the same token.
    ++m_at;
    while (m_at < m_text.size() && isIdentifierPart(m_text.at(m_at)))
        ++m_at;
    push(QmlToken::Type::Text, m_text.mid(start, m_at - start));
}

void QmlLexer::punctuator()
{
    // Longer operators come first, so `>>>=` wins over `>>>`, `>>=` and `>>`.
    static const char *const longest[]
        = { ">>>=", "...", "===", "!==", "**=", "<<=", ">>=", ">>>", "&&=", "||=", "?\?=",
            "=>",   "==",  "!=",  "<=",  ">=",  "&&",  "||",  "??",  "?.",  "++",  "--",
            "+=",   "-=",  "*=",  "/=",  "%=",  "&=",  "|=",  "^=",  "**",  "<<",  ">>" };
    for (const char *candidate : longest) {
        const QLatin1String text(candidate);
        if (!QStringView(m_text).mid(m_at).startsWith(text))
            continue;
        // "?.5" is a conditional before a number, not an optional member.
        if (text == QLatin1String("?.") && next(2).isDigit())
            continue;
        push(QmlToken::Type::Punctuator, text);
        m_at += text.size();
        return;
    }
    const QChar c = m_text.at(m_at);
    // Counts braces only inside a substitution, so the depth returns to 0 just before the `}` that
    // ends it.
    if (!m_templateBraces.empty()) {
        if (c == QLatin1Char('{'))
            ++m_templateBraces.back();
        else if (c == QLatin1Char('}'))
            --m_templateBraces.back();
    }
    // Otherwise a single character, such as `{`, `.`, `:` or `<`.
    push(QmlToken::Type::Punctuator, QString(c));
    ++m_at;
}
