#include "addressRules.h"

#include "log.h"
#include "replyLimits.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkReply>

#include <memory>

namespace AddressRules {

namespace {

QString shown(const QUrl &url)
{
    return redactSecrets(
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString().left(200));
}

} // namespace

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool isServiceAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

bool mayFollow(const QUrl &from, const QUrl &to, const Rule &rule)
{
    const QString scheme = to.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    if (from.scheme() == QLatin1String("https") && scheme == QLatin1String("http"))
        return false;
    return rule && rule(to);
}

void guardRedirects(QNetworkReply *reply, Rule rule)
{
    if (!reply)
        return;
    // The reply's own address already names the hop when the signal comes: the address before
    // it is kept here.
    auto current = std::make_shared<QUrl>(reply->url());
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, current, rule = std::move(rule)](const QUrl &to) {
                         if (!mayFollow(*current, to, rule)) {
                             qWarning().noquote()
                                 << "[Network] Redirect refused from" << shown(*current) << "to" << shown(to);
                             ReplyLimits::refuse(reply, ReplyLimits::Refusal::Redirect);
                             return;
                         }
                         *current = to;
                         emit reply->redirectAllowed();
                     });
}

} // namespace AddressRules
