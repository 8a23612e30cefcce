#pragma once

#include <QString>

#include <vector>

// A token of QML or JavaScript source: a name, an operator or bracket, a text (a string, a
// template's text or a regular expression, quotes included) or a number.
struct QmlToken
{
    enum class Type
    {
        Identifier,
        Punctuator,
        Text,
        Number
    };
    Type type = Type::Punctuator;
    QString text;
    int line = 1;
    // First on its line.
    bool startsLine = false;
};

// QML and JavaScript as tokens: comments dropped, string, template and regular-expression texts
// kept as single Text tokens. The code inside a template's ${...} is tokenized like any other.
class QmlLexer
{
public:
    explicit QmlLexer(const QString &text);

    std::vector<QmlToken> tokens();

private:
    QChar next(qsizetype ahead) const;
    void newLine();
    void push(QmlToken::Type type, const QString &text);
    void quoted(QChar quote);
    // From inside a template's text to its closing backtick, or into its next ${.
    void templateText();
    void regularExpression();
    void punctuator();

    const QString &m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    bool m_startsLine = true;
    // For each template's ${...} the lexer is in, the braces opened inside it.
    std::vector<int> m_templateBraces;
    std::vector<QmlToken> m_tokens;
};
