#include "outsideAddress.h"

#include <QUrl>

namespace OutsideAddress {

namespace {

// "scheme:" followed by what a browser would take for an authority although QUrl sees none
// (missing or single slashes): an "@" before the path, query or fragment.
bool hidesUserInfo(const QUrl &url, const QString &text)
{
    if (!url.host().isEmpty() || url.scheme().isEmpty())
        return false;
    qsizetype at = url.scheme().size() + 1;
    while (at < text.size() && (text.at(at) == QLatin1Char('/') || text.at(at) == QLatin1Char('\\')))
        ++at;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('@'))
            return true;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return false;
    }
    return false;
}

} // namespace

QString withoutUserInfo(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QString();
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return QString();
    // An empty name before the "@" ("https://@host/") is user information too, to a browser.
    if (!url.userInfo().isEmpty() || url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')))
        return url.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
    if (hidesUserInfo(url, text))
        return QString();
    return text;
}

} // namespace OutsideAddress
