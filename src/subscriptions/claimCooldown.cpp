#include "claimCooldown.h"

#include <QRegularExpression>

qint64 cooldownSecondsFromMessage(const QString &message)
{
    // No Unicode-properties option: \d, \s and \b stay ASCII, so other scripts' digits never count.
    static const QRegularExpression secondsPattern(QStringLiteral("\\b(\\d+)\\s+seconds?\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = secondsPattern.match(message);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 seconds = match.captured(1).toLongLong(&ok, 10);
    return ok ? seconds : 0;
}
