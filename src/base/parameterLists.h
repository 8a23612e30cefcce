#pragma once

#include <QHash>
#include <QString>

// Where the parameter lists of a text's Authorization headers end, for the masking of secrets
// (redactSecrets.cpp): after a scheme, the credentials may be parameters ("Digest username="bob",
// realm="api", response="6629…"), each a name, "=" and a value, quoted or not, joined by commas.
namespace SecretMasking {

// A parameter list read from any place: its parameters, up to the last one that a comma joins to
// the one before it. A quoted value runs to its closing quote on its line, past escaped quotes; one
// that no quote closes there is the last, and runs as far as it reads unquoted. An unquoted value
// follows its "=" right away, ends at a blank, a comma, a quote, markup or a backslash (a line break
// as JSON writes it), and may be empty.
//
// Where a list goes on from one of its parameters depends on nothing before that parameter, so each
// parameter read is remembered with where its list ended, and a list that reaches one ends there: a
// text holding many headers' lists in one ("…, authorization=Digest:a=x, …") is read once.
class ParameterLists
{
public:
    explicit ParameterLists(const QString &text);

    // Where the list that begins at `from` ends; `from` when no parameter begins there.
    qsizetype endFrom(qsizetype from);

private:
    // Where the parameter at `at` ends, or -1 when none begins there; `last` tells whether the
    // list ends with it (a quote that no other closes).
    qsizetype parameterEnd(qsizetype at, bool *last);

    qsizetype blanksEnd(qsizetype at) const;

    // Where an unquoted value that begins at `at` ends.
    qsizetype unquotedEnd(qsizetype at);

    const QString &m_text;
    // By a parameter's place, where its list ends.
    QHash<qsizetype, qsizetype> m_ends;
    // The last unquoted run read.
    qsizetype m_runFrom = -1;
    qsizetype m_runTo = -1;
};

} // namespace SecretMasking
