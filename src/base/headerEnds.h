#pragma once

#include <QString>

#include <map>

// Where the values of a text's Cookie and Set-Cookie headers end, for the masking of secrets
// (redactSecrets.cpp).
namespace SecretMasking {

// Whether a line ends at `at`: a line break, also as JSON writes it ("\n").
bool isLineEnd(const QString &text, qsizetype at);

// A header's value ends at the end of its line, at a quote that would close a JSON string, or at
// markup. A cookie's value in quotes (a quote right after its "=": sid="…") is no such quote. A
// cookie's value holds no blank, so a quoted run without one is the value wherever its closing quote
// stands (sid="…"' -H, [sid="…"], sid="…"。); a run with blanks is one only where its closing quote
// closes the cookie, else the quote closed the text the header stands in. The value runs through
// that quote, or to the end of the line when the run is not closed there.
//
// Every value is walked from its own start, whatever another reading made of the text around it.
// From any place past its first character a walk goes on the same way whichever start it came
// from, so the places walked through are remembered with where their walk ended, and a walk that
// reaches one ends there: the text is walked through once, however many headers' values hold it
// ("Cookie: a=1; Cookie: a=1; …" on one line). Walks are asked for in any order.
class HeaderEnds
{
public:
    explicit HeaderEnds(const QString &text);

    // Where the value of a header that begins at `from` ends.
    qsizetype valueFrom(qsizetype from);

    // Where the walk through `place` ends, a place inside a header's value past its first
    // character: where the value's reading goes on from when it is masked up to there already.
    qsizetype through(qsizetype place);

private:
    // Where a walk that reached a place ended, and that end less the blanks before it on its line.
    struct End
    {
        qsizetype at = 0;
        qsizetype trimmed = 0;
    };

    // A run of places walked through one after another, up to `last` (one past it), and the end of
    // their walk.
    struct Walked
    {
        qsizetype last = 0;
        End end;
    };

    End walk(qsizetype place);

    const QString &m_text;
    // By the first place of each run; runs never overlap.
    std::map<qsizetype, Walked> m_walked;
};

} // namespace SecretMasking
