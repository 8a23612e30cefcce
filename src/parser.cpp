#include "parser.h"

#include "decoder.h"
#include "protocol.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

const QString kTag = QStringLiteral("tag");
const QString kType = QStringLiteral("type");
const QString kServer = QStringLiteral("server");
const QString kServerPort = QStringLiteral("server_port");
const QString kPassword = QStringLiteral("password");
const QString kEnabled = QStringLiteral("enabled");
const QString kPath = QStringLiteral("path");
const QString kHost = QStringLiteral("host");

// A usable server port: QUrl gives -1 when the link has none and refuses numbers past 65535.
bool isUsablePort(int port)
{
    return port > 0 && port <= 65535;
}

// The node's name from the fragment, or the scheme prefix and a random number when there is none.
// Fully decoded, so that "%25" or "%23" in a name come out as "%" and "#".
QString makeTag(const QUrl &url, QLatin1String prefix)
{
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    if (!fragment.isEmpty())
        return fragment;
    return prefix + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate());
}

QString queryValue(const QUrlQuery &query, const QString &key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// The whole user info, decoded. A ":" written in the link stays part of the value.
QString decodedUserInfo(const QUrl &url)
{
    QString text = url.userName(QUrl::FullyDecoded);
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':')))
        text += QLatin1Char(':') + url.password(QUrl::FullyDecoded);
    return text;
}

QJsonObject vlessTls(const QUrlQuery &query, bool reality)
{
    QJsonObject tls { { kEnabled, true } };
    const QString sni = queryValue(query, QStringLiteral("sni"));
    if (!sni.isEmpty())
        tls.insert(QStringLiteral("server_name"), sni);
    const QString alpn = queryValue(query, QStringLiteral("alpn"));
    if (!alpn.isEmpty())
        tls.insert(QStringLiteral("alpn"), QJsonArray::fromStringList(alpn.split(QLatin1Char(','))));
    const QString fingerprint = queryValue(query, QStringLiteral("fp"));
    if (!fingerprint.isEmpty())
        tls.insert(QStringLiteral("utls"),
                   QJsonObject { { kEnabled, true }, { QStringLiteral("fingerprint"), fingerprint } });
    if (reality) {
        QJsonObject realityObject { { kEnabled, true } };
        const QString publicKey = queryValue(query, QStringLiteral("pbk"));
        if (!publicKey.isEmpty())
            realityObject.insert(QStringLiteral("public_key"), publicKey);
        const QString shortId = queryValue(query, QStringLiteral("sid"));
        if (!shortId.isEmpty())
            realityObject.insert(QStringLiteral("short_id"), shortId);
        tls.insert(QStringLiteral("reality"), realityObject);
    }
    return tls;
}

// The transport object for the link's "type" item, or an empty object when it names none.
QJsonObject vlessTransport(const QUrlQuery &query)
{
    const QString type = queryValue(query, kType);
    const bool ws = type == QLatin1String("ws");
    const bool grpc = type == QLatin1String("grpc");
    const bool http = type == QLatin1String("http");
    const bool quic = type == QLatin1String("quic");
    const bool upgrade = type == QLatin1String("httpupgrade");
    if (!ws && !grpc && !http && !quic && !upgrade)
        return {};

    QJsonObject transport { { kType, type } };
    if (grpc) {
        const QString serviceName = queryValue(query, QStringLiteral("serviceName"));
        if (!serviceName.isEmpty())
            transport.insert(QStringLiteral("service_name"), serviceName);
    }
    if (ws || http || upgrade) {
        const QString path = queryValue(query, kPath);
        if (!path.isEmpty())
            transport.insert(kPath, path);
        const QString host = queryValue(query, kHost);
        if (!host.isEmpty()) {
            if (ws)
                transport.insert(QStringLiteral("headers"), QJsonObject { { QStringLiteral("Host"), host } });
            else if (http)
                transport.insert(kHost, QJsonArray { host });
            else
                transport.insert(kHost, host);
        }
    }
    return transport;
}

void append(QJsonArray &outbounds, QList<QString> &tags, const QJsonObject &outbound, const QString &tag)
{
    outbounds.append(outbound);
    tags.append(tag);
}

} // namespace

bool parseHandler(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags, const QString &scheme)
{
    const Protocol protocol = SchemeToProtocol.value(scheme.toLower(), Unknown);
    const ParserFunction parser = ProtocolToParser.value(protocol, nullptr);
    if (!parser)
        return false;
    return parser(url, outbounds, tags);
}

bool parseSS(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    if (!url.isValid() || url.scheme() != QLatin1String("ss"))
        return false;
    const QString server = url.host(QUrl::FullyDecoded);
    const int port = url.port();

    // SIP002 user info is either "method:password" percent-encoded (the 2022 ciphers) or the base64
    // of it, URL-safe and often unpadded. A link without user info is the older form, which only
    // shareLinkUrl() can still read from the raw line.
    QString method;
    QString password;
    if (url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char(':'))) {
        method = url.userName(QUrl::FullyDecoded);
        password = url.password(QUrl::FullyDecoded);
    } else if (!url.userName().isEmpty()) {
        const auto decoded = decodeBase64Strict(url.userName(QUrl::FullyDecoded).toUtf8());
        if (decoded) {
            const QString credentials = QString::fromUtf8(*decoded);
            const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                method = credentials.left(colon);
                password = credentials.mid(colon + 1);
            }
        }
    }
    if (!isUsablePort(port) || server.isEmpty() || method.isEmpty() || password.isEmpty())
        return false;

    const QString tag = makeTag(url, QLatin1String("ss"));
    const QString plugin = queryValue(QUrlQuery(url), QStringLiteral("plugin"));

    QJsonObject outbound {
        { kType, QStringLiteral("shadowsocks") },
        { kTag, tag },
        { kServer, server },
        { kServerPort, port },
        { QStringLiteral("method"), method },
        { kPassword, password },
    };
    if (!plugin.isEmpty()) {
        const qsizetype semicolon = plugin.indexOf(QLatin1Char(';'));
        outbound.insert(QStringLiteral("plugin"), plugin.left(semicolon));
        if (semicolon >= 0)
            outbound.insert(QStringLiteral("plugin_opts"), plugin.mid(semicolon + 1));
    }
    append(outbounds, tags, outbound, tag);
    return true;
}

bool parseVless(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    if (!url.isValid() || url.scheme() != QLatin1String("vless"))
        return false;
    const QString uuid = url.userName(QUrl::FullyDecoded);
    const QString server = url.host(QUrl::FullyDecoded);
    const int port = url.port();
    // Without a server or a user id the core rejects the whole configuration, not just this node.
    if (!isUsablePort(port) || server.isEmpty() || uuid.isEmpty())
        return false;

    const QString tag = makeTag(url, QLatin1String("vless"));
    const QUrlQuery query(url);
    const QString security = queryValue(query, QStringLiteral("security"));

    QJsonObject outbound {
        { kType, QStringLiteral("vless") },
        { kTag, tag },
        { kServer, server },
        { kServerPort, port },
        { QStringLiteral("uuid"), uuid },
        { QStringLiteral("packet_encoding"), QStringLiteral("xudp") },
    };
    const QString flow = queryValue(query, QStringLiteral("flow"));
    if (!flow.isEmpty())
        outbound.insert(QStringLiteral("flow"), flow);
    const bool reality = security == QLatin1String("reality");
    if (reality || security == QLatin1String("tls"))
        outbound.insert(QStringLiteral("tls"), vlessTls(query, reality));
    const QJsonObject transport = vlessTransport(query);
    if (!transport.isEmpty())
        outbound.insert(QStringLiteral("transport"), transport);
    if (queryValue(query, QStringLiteral("tfo")) == QLatin1String("1"))
        outbound.insert(QStringLiteral("tcp_fast_open"), true);

    append(outbounds, tags, outbound, tag);
    return true;
}

bool parseHysteria(const QUrl &url, QJsonArray &outbounds, QList<QString> &tags)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("hysteria2") && scheme != QLatin1String("hysteria")
        && scheme != QLatin1String("hy2"))
        return false;
    const QString server = url.host(QUrl::FullyDecoded);
    if (server.isEmpty() || !isUsablePort(url.port()) || url.userInfo(QUrl::FullyEncoded).isEmpty())
        return false;
    const QString password = decodedUserInfo(url);

    const QString tag = makeTag(url, QLatin1String("hysteria"));
    const QUrlQuery query(url);

    QJsonObject tls { { kEnabled, true } };
    const QString sni = queryValue(query, QStringLiteral("sni"));
    if (!sni.isEmpty())
        tls.insert(QStringLiteral("server_name"), sni);
    if (queryValue(query, QStringLiteral("insecure")) == QLatin1String("1"))
        tls.insert(QStringLiteral("insecure"), true);

    QJsonObject outbound {
        { kType, QStringLiteral("hysteria2") },
        { kTag, tag },
        { kServer, server },
        { kServerPort, url.port() },
        { kPassword, password },
        { QStringLiteral("tls"), tls },
    };
    const QString obfs = queryValue(query, QStringLiteral("obfs"));
    if (!obfs.isEmpty()) {
        QJsonObject obfsObject { { kType, obfs } };
        const QString obfsPassword = queryValue(query, QStringLiteral("obfs-password"));
        if (!obfsPassword.isEmpty())
            obfsObject.insert(kPassword, obfsPassword);
        outbound.insert(QStringLiteral("obfs"), obfsObject);
    }

    append(outbounds, tags, outbound, tag);
    return true;
}

bool parseVmess(const QUrl &, QJsonArray &, QList<QString> &)
{
    return false;
}

bool parseTrojan(const QUrl &, QJsonArray &, QList<QString> &)
{
    return false;
}
