#pragma once

#include "secretShapes.h"

#include <QList>
#include <QString>

// The parts of the masking (redactSecrets, log.h), for one another: the reading of a text's
// structure (jsonSecrets.cpp) and of free text (redactSecrets.cpp).
namespace SecretMasking {

// How deep text inside text is read: JSON in a JSON string in a log line, and so on. Each level
// reads less than the one around it, so the whole stays linear.
inline constexpr int MaxNesting = 4;

// The stretches of `text` to mask, in any order: session tokens, the strings of the JSON it holds
// by their names, and what the free-text rules find outside those strings, also once
// percent-encoding and JSON's escaped slashes are decoded. `nesting` counts the texts around it.
QList<SecretShapes::Span> secretSpans(const QString &text, int nesting);

// A JSON array that free text puts after a credential's name ("token: ["…"]", "pwd=[…]",
// {"password"=>[…]}): where its bracket stands, and what the name says of it.
struct NamedArray
{
    qsizetype at = 0;
    SecretShapes::KeyKind kind = SecretShapes::KeyKind::None;
};

// What the rules for free text find (a value after a credential's name, links, fields, headers),
// and in `arrays`, when given, the arrays after credentials' names, in the order they stand.
QList<SecretShapes::Span> freeTextSpans(const QString &text, QList<NamedArray> *arrays = nullptr);

// The strings of the JSON that `text` holds, masked by the names they stand under (an array of
// `arrays` by the name before it, as if it were that name's member): what to mask, and in `strings`
// every string read (its quotes included), which the free-text rules leave alone.
QList<SecretShapes::Span> jsonSpans(const QString &text, int nesting, const QList<NamedArray> &arrays,
                                    QList<SecretShapes::Span> *strings);

// The length of the scheme that opens the credentials of an Authorization header ("Bearer ", or a
// row of scheme words: "Bearer Bearer "), 0 when there is none.
qsizetype schemeLength(const QString &credentials);

} // namespace SecretMasking
