#pragma once

#include <QByteArray>

#include <optional>

// Lenient decoder for subscription node lists: skips every byte outside the standard base64
// alphabet (line breaks, spaces, "-" and "_" included), stops at the first "=" and drops any
// trailing bits. It never fails.
QByteArray base64_decode(const QByteArray &encoded);

// Exact decoder for base64 that must be whole: the standard or the URL-safe alphabet, padding
// optional but only at the end, nothing else (no whitespace). Gives nothing when the input is not
// such base64, so a caller can tell a damaged value from a good one.
std::optional<QByteArray> decodeBase64Strict(const QByteArray &encoded);
