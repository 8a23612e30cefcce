#pragma once

#include <QByteArray>

// Lenient decoder for subscription node lists: skips every byte outside the standard base64
// alphabet (line breaks, spaces, "-" and "_" included), stops at the first "=" and drops any
// trailing bits. It never fails.
QByteArray base64_decode(const QByteArray &encoded);
