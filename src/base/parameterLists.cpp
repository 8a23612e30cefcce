#include "parameterLists.h"

#include "headerEnds.h"

#include <QList>

namespace {

// The longest quoted value read: past it the quote is taken for an unclosed one.
constexpr qsizetype MaxQuotedChars = 4096;

// The characters of a parameter's name: a token of HTTP, less the quotes that open a value.
bool isNameCharacter(QChar c)
{
    static const QString marks = QStringLiteral("!#$%&*+-.^_|~");
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || marks.contains(c);
}

bool endsUnquoted(QChar c)
{
    static const QString stops = QStringLiteral(",\"'`<>\\");
    return c.isSpace() || stops.contains(c);
}

} // namespace

namespace SecretMasking {

ParameterLists::ParameterLists(const QString &text)
    : m_text(text)
{
}

qsizetype ParameterLists::endFrom(qsizetype from)
{
    QList<qsizetype> read;
    qsizetype end = from;
    qsizetype at = from;
    for (;;) {
        const auto known = m_ends.constFind(at);
        if (known != m_ends.constEnd()) {
            end = known.value();
            break;
        }
        bool last = false;
        const qsizetype parameter = parameterEnd(at, &last);
        if (parameter < 0)
            break;
        read.append(at);
        end = parameter;
        if (last)
            break;
        const qsizetype comma = blanksEnd(parameter);
        if (comma >= m_text.size() || m_text.at(comma) != QLatin1Char(','))
            break;
        at = blanksEnd(comma + 1);
    }
    for (const qsizetype place : read)
        m_ends.insert(place, end);
    return end;
}

qsizetype ParameterLists::parameterEnd(qsizetype at, bool *last)
{
    const qsizetype size = m_text.size();
    qsizetype i = at;
    while (i < size && isNameCharacter(m_text.at(i)))
        ++i;
    if (i == at)
        return -1;
    i = blanksEnd(i);
    if (i >= size || m_text.at(i) != QLatin1Char('='))
        return -1;
    // A value in quotes, or in quotes escaped as a command line or a JSON string writes them
    // (-H "Authorization: Digest username=\"bob\", …"), which the same escaped quote closes. Blanks
    // may stand before a quoted value only: after the padding of a token ("Basic YWJj= rejected")
    // the next word is no value.
    const qsizetype quoted = blanksEnd(i + 1);
    const bool escaped = QStringView(m_text).mid(quoted).startsWith(QLatin1String("\\\""));
    const bool opened = escaped || (quoted < size && m_text.at(quoted) == QLatin1Char('"'));
    i = opened ? quoted : i + 1;
    if (opened) {
        const qsizetype quote = escaped ? 2 : 1;
        const qsizetype limit = qMin(size, i + quote + MaxQuotedChars);
        for (qsizetype k = i + quote; k < limit && !isLineEnd(m_text, k); ++k) {
            if (escaped && QStringView(m_text).mid(k).startsWith(QLatin1String("\\\"")))
                return k + 2;
            if (!escaped && m_text.at(k) == QLatin1Char('"'))
                return k + 1;
            if (!escaped && m_text.at(k) == QLatin1Char('\\'))
                ++k;
        }
        // Not closed: the credentials from the quote, as far as they read unquoted.
        *last = true;
        i += quote;
    }
    // An unquoted value begins with no "=": a token's padding ("Basic YWJj==, …") is no parameter.
    if (!opened && i < size && m_text.at(i) == QLatin1Char('='))
        return -1;
    return unquotedEnd(i);
}

qsizetype ParameterLists::unquotedEnd(qsizetype at)
{
    // An unquoted run ends at its first stop wherever in it it is read from: the values that
    // begin inside one ("a=x:b=x:…") find its end where it was found.
    if (at < m_runFrom || at > m_runTo) {
        m_runFrom = at;
        while (at < m_text.size() && !endsUnquoted(m_text.at(at)))
            ++at;
        m_runTo = at;
    }
    return m_runTo;
}

qsizetype ParameterLists::blanksEnd(qsizetype at) const
{
    // Any blank the scheme and an unquoted value read as one (a no-break space a client copied
    // along), but no line break: a list ends with its line.
    while (at < m_text.size() && m_text.at(at).isSpace() && m_text.at(at) != QLatin1Char('\n')
           && m_text.at(at) != QLatin1Char('\r'))
        ++at;
    return at;
}

} // namespace SecretMasking
