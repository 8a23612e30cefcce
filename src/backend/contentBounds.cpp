#include "contentBounds.h"

namespace ContentBounds {

QString elided(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype cut = qMax(maxChars - 1, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

bool isHiddenControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e)
        || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029;
}

QString shownLine(const QString &text, int maxChars)
{
    QString line;
    line.reserve(qMin(text.size(), qsizetype(qMax(maxChars, 0)) + 2));
    for (const QChar c : text) {
        // One past the bound (and a pair's second half) tells elided() that the text goes on.
        if (line.size() > maxChars && !c.isLowSurrogate())
            break;
        if (!isHiddenControl(c)) {
            line.append(c);
            continue;
        }
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028
            || u == 0x2029)
            line.append(QLatin1Char(' '));
    }
    return elided(line, maxChars);
}

} // namespace ContentBounds
