#pragma once

#include <QString>
#include <QtGlobal>

// The wait that a refusal of the free-plan claim names in its message ("Try again in 7200
// seconds"): the first run of digits followed by white space and "second" or "seconds" in any
// letter case, as whole words. 0 when there is none or the number does not fit 64 bits.
qint64 cooldownSecondsFromMessage(const QString &message);
