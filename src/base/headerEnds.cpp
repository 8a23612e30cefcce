#include "headerEnds.h"

#include <QVarLengthArray>

#include <iterator>
#include <limits>

namespace {

// Whether the quote before `after` closes a cookie's quoted value: what follows it ends that
// cookie (";", a blank, or "," as older headers list cookies) or the header (the line's end,
// markup, the quote of a string the header stands in, the text's end). A quote after "=" that
// closes some other quoted text (curl -H "Cookie: sid=" -H "Accept: x") is followed by a word.
bool closesCookie(const QString &text, qsizetype after)
{
    if (after == text.size() || SecretMasking::isLineEnd(text, after))
        return true;
    const QChar c = text.at(after);
    return c.isSpace() || c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('<')
        || c == QLatin1Char('"');
}

} // namespace

namespace SecretMasking {

bool isLineEnd(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    return c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || (c == QLatin1Char('\\') && at + 1 < text.size()
            && (text.at(at + 1) == QLatin1Char('n') || text.at(at + 1) == QLatin1Char('r')));
}

HeaderEnds::HeaderEnds(const QString &text)
    : m_text(text)
{
}

qsizetype HeaderEnds::valueFrom(qsizetype from)
{
    // A quote where the value begins closes the text the header stands in: the value is empty.
    if (from < m_text.size() && m_text.at(from) == QLatin1Char('"'))
        return from;
    return qMax(walk(from).trimmed, from);
}

qsizetype HeaderEnds::through(qsizetype place)
{
    return qMax(walk(place).trimmed, place);
}

HeaderEnds::End HeaderEnds::walk(qsizetype place)
{
    const auto inLine = [this](qsizetype at) { return at < m_text.size() && !isLineEnd(m_text, at); };
    // The runs of places this walk goes through, each up to one past its last.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> runs;
    End end;
    // The first place of the next run walked before, past where this walk arrived.
    qsizetype next = std::numeric_limits<qsizetype>::max();
    const auto arrive = [&](qsizetype at) {
        const auto after = m_walked.upper_bound(at);
        if (after != m_walked.begin() && at < std::prev(after)->second.last) {
            end = std::prev(after)->second.end;
            return true;
        }
        next = after == m_walked.end() ? std::numeric_limits<qsizetype>::max() : after->first;
        return false;
    };
    qsizetype first = place;
    qsizetype to = place;
    bool known = arrive(to);
    while (!known) {
        if (to == next) {
            end = m_walked.at(next).end;
            known = true;
            runs.append({ first, to });
            break;
        }
        const bool quote = inLine(to) && m_text.at(to) == QLatin1Char('"');
        if (!inLine(to) || m_text.at(to) == QLatin1Char('<')
            || (quote && (to == 0 || m_text.at(to - 1) != QLatin1Char('=')))) {
            runs.append({ first, to + 1 });
            break;
        }
        if (!quote) {
            ++to;
            continue;
        }
        qsizetype close = to + 1;
        bool blank = false;
        while (inLine(close) && m_text.at(close) != QLatin1Char('"')) {
            blank = blank || m_text.at(close).isSpace();
            close += m_text.at(close) == QLatin1Char('\\') && inLine(close + 1) ? 2 : 1;
        }
        runs.append({ first, to + 1 });
        if (inLine(close) && blank && !closesCookie(m_text, close + 1))
            break;
        if (!inLine(close)) {
            // Not closed on its line: the value runs to the line's end.
            to = close;
            break;
        }
        to = close + 1;
        first = to;
        known = arrive(to);
    }
    if (!known) {
        qsizetype trimmed = to;
        while (trimmed > 0 && m_text.at(trimmed - 1).isSpace() && !isLineEnd(m_text, trimmed - 1))
            --trimmed;
        end = { to, trimmed };
    }
    for (const auto &[from, last] : runs) {
        if (from < last)
            m_walked.emplace(from, Walked { last, end });
    }
    return end;
}

} // namespace SecretMasking
