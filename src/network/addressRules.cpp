#include "addressRules.h"

#include "log.h"
#include "replyLimits.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkReply>

#include <algorithm>
#include <memory>

namespace AddressRules {

namespace {

// 0/8 ("this network": 0.0.0.0 reaches this machine), 127/8, 10/8, 172.16/12, 192.168/16,
// 169.254/16 (link-local, where cloud machines answer their metadata requests) and 100.64/10 (the
// shared address space behind a carrier's NAT, where mesh VPNs also put the user's own machines).
bool isPrivateIPv4(quint32 ip)
{
    struct Network
    {
        quint32 base;
        int bits;
    };
    static constexpr Network networks[]
        = { { 0x00000000, 8 },  { 0x7f000000, 8 },  { 0x0a000000, 8 }, { 0xac100000, 12 },
            { 0xc0a80000, 16 }, { 0xa9fe0000, 16 }, { 0x64400000, 10 } };
    for (const Network &network : networks) {
        if ((ip >> (32 - network.bits)) == (network.base >> (32 - network.bits)))
            return true;
    }
    return false;
}

} // namespace

bool isPrivateHost(const QString &host)
{
    QString name = host.toLower();
    // A resolver may take the name with its root dot as well as without.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost")))
        return true;
    QHostAddress address;
    if (!address.setAddress(name))
        return false;
    bool isIPv4 = false;
    // Also the IPv4 address an ::ffff:a.b.c.d address carries.
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return isPrivateIPv4(ipv4);
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    // ::a.b.c.d, the old IPv4-compatible form; :: and ::1 fall here too, as 0.0.0.0 and 0.0.0.1.
    if (std::all_of(ipv6.c, ipv6.c + 12, [](quint8 byte) { return byte == 0; }))
        return isPrivateIPv4(quint32(ipv6[12]) << 24 | quint32(ipv6[13]) << 16 | quint32(ipv6[14]) << 8
                             | quint32(ipv6[15]));
    // fe80::/10 link-local, fec0::/10 the former site-local, fc00::/7 unique local.
    return (ipv6[0] == 0xfe && (ipv6[1] & 0x80) == 0x80) || (ipv6[0] & 0xfe) == 0xfc;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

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
    // A host on this machine or the user's network may pass a request on within it (the demo, a
    // service at home); a host out on the internet must not reach in.
    if (!isPrivateHost(from.host()) && isPrivateHost(to.host()))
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
                             qWarning().noquote() << "[Network] Redirect refused from"
                                                  << loggedAddress(*current) << "to" << loggedAddress(to);
                             ReplyLimits::refuse(reply, ReplyLimits::Refusal::Redirect);
                             return;
                         }
                         *current = to;
                         emit reply->redirectAllowed();
                     });
}

} // namespace AddressRules
