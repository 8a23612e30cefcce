#pragma once

#include "secretShapes.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

// The readings of an Authorization header's scheme and of the credentials after it, for the
// masking of secrets (redactSecrets.cpp): a row of scheme words, and Basic or Bearer wherever they
// stand in free text.
namespace SecretMasking {

// A quote as plain text, JSON (also inside a JSON string), forms and HTML write it.
const QString &quote();

// The match of `expression` that begins at `at`. `text` is valid UTF-16 (secretSpans makes it so),
// so it is not checked again: Qt's check reads the whole text at every call.
QRegularExpressionMatch matchAt(const QRegularExpression &expression, const QString &text, qsizetype at);

// Where the scheme that begins at `from` ends: scheme words in a row, each with the blanks after it
// (a client that stores a token with its prefix and adds the prefix again sends "Bearer Bearer …"),
// so the credentials are what follows the last of them; `from` when no scheme begins there.
qsizetype schemeEnd(const QString &text, qsizetype from);

// Where the scheme of an Authorization header's value that begins at `from` ends: as schemeEnd,
// and a scheme word may be followed by a colon too, with blanks after it or not ("Bearer: <token>",
// a client's mistake that a server which refuses it logs).
qsizetype authorizationSchemeEnd(const QString &text, qsizetype from);

// The quote that opens a value at `at`, as quote() reads it; empty when there is none.
QString quoteAt(const QString &text, qsizetype at);

// "Basic <credentials>" and "Bearer <token>" wherever they stand, also after more scheme words
// ("Bearer Bearer <token>") and in quotes, the scheme kept, when what follows is what the scheme
// carries rather than a word ("Basic plan", "the bearer of"). After a row of schemes, it is what
// any of them carries.
QList<SecretShapes::Span> schemeCredentials(const QString &text);

} // namespace SecretMasking
