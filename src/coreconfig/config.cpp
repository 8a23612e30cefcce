/*
 * Builds the JSON configuration document for a proxy core from a list of outbounds and their tags.
 * buildConfig fills each top-level section from one of the create functions, which build fresh
 * objects and share nothing but the key constants. createOutbounds copies the given outbounds,
 * then adds a selector over all tags and a direct outbound; an object whose tag was already placed
 * overwrites the earlier one in place. The selector's tag is also the remote DNS server's detour
 * and is passed to createRoute, so DNS and routing follow the outbound the selector picks.
 */
#include "config.h"
#include "jsonWriter.h"

#include <QDebug>
#include <QHash>
#include <QStandardPaths>

namespace {

const QString kType = QStringLiteral("type");
const QString kTag = QStringLiteral("tag");
const QString kOutbounds = QStringLiteral("outbounds");
const QString kServer = QStringLiteral("server");
const QString kSniff = QStringLiteral("sniff");

} // namespace

QJsonObject buildConfig(const QJsonArray &outbounds, const QList<QString> &tags,
                        const QString &clashApiAddress, const QString &clashSecret,
                        const QString &selectorTag, bool tunEnabled)
{
    // With no tags the selector would have nothing to choose from, so an empty object is returned
    // instead of a partial document.
    if (tags.isEmpty()) {
        qDebug() << "No valid configurations found";
        return {};
    }
    QJsonObject document;
    document.insert(kOutbounds, createOutbounds(outbounds, tags, selectorTag));
    document.insert(QStringLiteral("log"), createLog());
    document.insert(QStringLiteral("dns"), createDNS(selectorTag));
    document.insert(QStringLiteral("inbounds"), createInbounds(tunEnabled));
    document.insert(QStringLiteral("route"), createRoute(selectorTag));
    document.insert(QStringLiteral("experimental"), createExperimental(clashApiAddress, clashSecret));
    return document;
}

QJsonArray createOutbounds(const QJsonArray &outbounds, const QList<QString> &tags,
                           const QString &selectorTag)
{
    static const QString tcpFastOpen = QStringLiteral("tcp_fast_open");
    QJsonArray result;
    // Maps each tag to its index in result, so a repeated tag replaces the object already placed
    // instead of adding a second one. An outbound without a string tag is filed under the empty
    // string, so all such outbounds share one slot and the last one wins.
    QHash<QString, qsizetype> positions;
    positions.reserve(outbounds.size() + 2);

    // Takes the outbound by value, so removing tcp_fast_open changes only this copy. Example:
    // inputs tagged "a", "b", "a" give two entries, the second "a" at index 0 and "b" at index 1.
    const auto place = [&](QJsonObject outbound) {
        if (outbound.contains(tcpFastOpen))
            outbound.remove(tcpFastOpen);
        const QJsonValue tagValue = outbound.value(kTag);
        const QString tag = tagValue.isString() ? tagValue.toString() : QString();
        const auto known = positions.constFind(tag);
        if (known != positions.constEnd()) {
            result.replace(*known, outbound);
            return;
        }
        positions.insert(tag, result.size());
        result.append(outbound);
    };
    for (const QJsonValue &outbound : outbounds)
        place(outbound.toObject());
    // Placed after the inputs, so an input tagged like the selector or "direct" keeps its position
    // but is overwritten by the generated object.
    place(createSelector(tags, selectorTag));
    place(createDirect());
    return result;
}

QJsonObject createSelector(const QList<QString> &tags, const QString &selectorTag)
{
    // Thousands of tags: written as text and read in one pass (QJsonArray::fromStringList makes a
    // value per tag), the same object.
    return JsonWriter()
        .add(QLatin1String("outbounds"), tags)
        .add(QLatin1String("tag"), selectorTag)
        .add(QLatin1String("type"), QLatin1String("selector"))
        .toObject();
}

QJsonObject createDirect()
{
    return QJsonObject { { kType, QStringLiteral("direct") }, { kTag, QStringLiteral("direct") } };
}

QJsonObject createLog()
{
    return QJsonObject { { QStringLiteral("level"), QStringLiteral("warn") },
                         { QStringLiteral("timestamp"), true } };
}

QJsonObject createDNS(const QString &selectorTag)
{
    // Remote queries go over TLS and leave through whatever the selector picks; "final" below
    // makes this server the default for names no rule matches.
    const QJsonObject remote {
        { kTag, QStringLiteral("google") },
        { kType, QStringLiteral("tls") },
        { kServer, QStringLiteral("8.8.8.8") },
        { QStringLiteral("detour"), selectorTag },
    };
    const QJsonObject local {
        { kTag, QStringLiteral("local") },
        { kType, QStringLiteral("https") },
        { kServer, QStringLiteral("223.5.5.5") },
    };
    // Each rule sends names matched by one rule set to the server tagged "local", which has no
    // detour.
    const auto localRule = [](const QString &ruleSet) {
        return QJsonObject { { QStringLiteral("rule_set"), QJsonArray { ruleSet } },
                             { kServer, QStringLiteral("local") } };
    };
    return QJsonObject {
        { QStringLiteral("servers"), QJsonArray { remote, local } },
        { QStringLiteral("rules"),
          QJsonArray { localRule(QStringLiteral("geosite-geolocation-cn")),
                       localRule(QStringLiteral("geoip-cn")) } },
        { QStringLiteral("strategy"), QStringLiteral("ipv4_only") },
        { QStringLiteral("independent_cache"), true },
        { QStringLiteral("final"), QStringLiteral("google") },
        { QStringLiteral("client_subnet"), QStringLiteral("114.114.114.114/24") },
    };
}

QJsonArray createInbounds(bool tunEnabled)
{
    // Exactly one inbound: a tun device when tunEnabled, otherwise a mixed proxy listening on
    // loopback port 1080.
    return QJsonArray { tunEnabled ? createTun() : createMixedProxy() };
}

QJsonObject createTun()
{
    return QJsonObject {
        { kType, QStringLiteral("tun") },
        { kTag, QStringLiteral("tun-in") },
        { QStringLiteral("address"), QJsonArray { QStringLiteral("172.19.0.1/30") } },
        { QStringLiteral("auto_route"), true },
        { kSniff, true },
        { QStringLiteral("sniff_override_destination"), true },
        { QStringLiteral("stack"), QStringLiteral("system") },
        { QStringLiteral("mtu"), 9000 },
        { QStringLiteral("interface_name"), QStringLiteral("tun0") },
    };
}

QJsonObject createMixedProxy()
{
    return QJsonObject {
        { kType, QStringLiteral("mixed") },
        { kTag, QStringLiteral("mixed-in") },
        { QStringLiteral("listen"), QStringLiteral("127.0.0.1") },
        { QStringLiteral("listen_port"), 1080 },
        { kSniff, true },
    };
}

QJsonObject createExperimental(const QString &clashApiAddress, const QString &clashSecret)
{
    const QString cachePath
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/cache.db");
    QJsonObject experimental {
        { QStringLiteral("cache_file"),
          QJsonObject { { QStringLiteral("enabled"), true }, { QStringLiteral("path"), cachePath } } },
    };
    // clash_api is written only when an address is given; the secret is then written as it is,
    // even when empty.
    if (!clashApiAddress.isEmpty()) {
        experimental.insert(QStringLiteral("clash_api"),
                            QJsonObject { { QStringLiteral("external_controller"), clashApiAddress },
                                          { QStringLiteral("secret"), clashSecret } });
    }
    return experimental;
}
