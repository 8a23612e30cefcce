#pragma once

// What the core stand-in's tests share: a configuration document of the program's shape, and a
// client that talks to the stand-in the way the program does.

#include "coreLibrary.h"
#include "networkTestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace CoreStandinTest {

// Serves as the control-API secret written into the document and as the default bearer on every
// request.
const QByteArray kSecret = "4f356e5cebcb0ddec031e996f67151182c3fae5c3febe2c1568cd662514e50ad";
// A tag with spaces, non-ASCII characters and embedded double quotes, so it must survive JSON
// escaping and the HTTP body.
const QString kTokyo = QStringLiteral("JP 東京 \"02\"");

// A document of the shape the program writes: nodes, selector "proxy", direct; DNS through the
// selector; a TUN inbound; the control API with a secret; the cache file.
inline QJsonObject programDocument(quint16 port, const QString &cachePath)
{
    // `HK-FREE-1` is a node but not a member of the `proxy` selector, which lists only three of
    // the four nodes.
    const QJsonArray outbounds {
        QJsonObject { { "type", "shadowsocks" },
                      { "tag", "JP-1" },
                      { "server", "192.0.2.1" },
                      { "server_port", 8388 },
                      { "method", "aes-256-gcm" },
                      { "password", "p" } },
        QJsonObject { { "type", "vless" },
                      { "tag", "US-VIP-1" },
                      { "server", "192.0.2.2" },
                      { "server_port", 443 },
                      { "uuid", "00000000-0000-0000-0000-000000000000" } },
        QJsonObject {
            { "type", "hysteria2" }, { "tag", kTokyo }, { "server", "192.0.2.3" }, { "server_port", 443 } },
        QJsonObject { { "type", "hysteria2" },
                      { "tag", "HK-FREE-1" },
                      { "server", "192.0.2.4" },
                      { "server_port", 443 } },
        QJsonObject { { "type", "selector" },
                      { "tag", "proxy" },
                      { "outbounds", QJsonArray { "JP-1", "US-VIP-1", kTokyo } } },
        QJsonObject { { "type", "direct" }, { "tag", "direct" } },
    };
    // The `google` server goes through the `proxy` selector, so DNS depends on the chosen route.
    // `geoip-cn` lookups go to `local`.
    const QJsonObject dns {
        { "servers",
          QJsonArray {
              QJsonObject {
                  { "tag", "google" }, { "type", "tls" }, { "server", "8.8.8.8" }, { "detour", "proxy" } },
              QJsonObject { { "tag", "local" }, { "type", "https" }, { "server", "223.5.5.5" } } } },
        { "rules",
          QJsonArray { QJsonObject { { "rule_set", QJsonArray { "geoip-cn" } }, { "server", "local" } } } },
        { "strategy", "ipv4_only" },
        { "final", "google" },
    };
    const QJsonObject tun {
        { "type", "tun" },           { "tag", "tun-in" },   { "address", QJsonArray { "172.19.0.1/30" } },
        { "auto_route", true },      { "stack", "system" }, { "mtu", 9000 },
        { "interface_name", "tun0" }
    };
    // Private addresses go direct. Everything else ends at the `proxy` selector.
    const QJsonObject route {
        { "rules",
          QJsonArray { QJsonObject { { "action", "sniff" } },
                       QJsonObject { { "ip_is_private", true }, { "outbound", "direct" } } } },
        { "final", "proxy" },
        { "auto_detect_interface", true },
    };
    // The controller listens on loopback at `port`, the address `request`, `exchange` and
    // `portOpen` connect to.
    const QJsonObject experimental {
        { "cache_file", QJsonObject { { "enabled", true }, { "path", cachePath } } },
        { "clash_api",
          QJsonObject { { "external_controller", QStringLiteral("127.0.0.1:%1").arg(port) },
                        { "secret", QString::fromLatin1(kSecret) } } },
    };
    return { { "outbounds", outbounds },
             { "log", QJsonObject { { "level", "warn" } } },
             { "dns", dns },
             { "inbounds", QJsonArray { tun } },
             { "route", route },
             { "experimental", experimental } };
}

struct HttpResult
{
    // Stays 0 when the reply carries no HTTP status, for example when the connection fails.
    int status = 0;
    QByteArray body;
    // Gives an empty object when the body is not a JSON object.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

} // namespace CoreStandinTest

using namespace CoreStandinTest;

class CoreStandinFixture : public QObject
{
protected:
    QString writeDocument(const QByteArray &bytes, const QString &name = QStringLiteral("config.json"))
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        // A short write counts as failure, and `qFatal` ends the run rather than letting a test
        // start the core on a partial file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test document");
        return path;
    }

    QString writeDocument(const QJsonObject &document)
    {
        return writeDocument(QJsonDocument(document).toJson());
    }

    // Both entry points return a C string that is empty on success. `tearDown` relies on this for
    // `stop`.
    QString startCore(const QString &path) { return QString::fromUtf8(::start(path.toUtf8().constData())); }
    QString stopCore() { return QString::fromUtf8(::stop()); }

    // A synchronous request the way the program makes one: waiting in a nested event loop on
    // this (the GUI) thread while the core answers from its own.
    HttpResult request(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                       const QByteArray &bearer = kSecret)
    {
        QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
        url.setPath(path);
        QNetworkRequest request(url);
        // The timeout ends the nested loop even if the core never answers.
        request.setTransferTimeout(20000);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // A null bearer sends no Authorization header. An empty but non-null one still sends
        // `Bearer ` with nothing after it.
        if (!bearer.isNull())
            request.setRawHeader("Authorization", "Bearer " + bearer);
        // The reply is owned here and deleted on return, after its status and body are read.
        std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, verb, body));
        QEventLoop loop;
        // Connected before `exec`, so a reply that finishes while the loop runs still ends it.
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
    }

    HttpResult selectRoute(const QString &tag, const QByteArray &bearer = kSecret)
    {
        const QJsonObject body { { "name", tag } };
        // Puts `{"name":tag}` in compact form, the request that switches the `proxy` selector.
        return request("PUT", QStringLiteral("/proxies/proxy"),
                       QJsonDocument(body).toJson(QJsonDocument::Compact), bearer);
    }

    QString selectorNow()
    {
        // An empty string if the request fails or the reply has no `now` field.
        return request("GET", QStringLiteral("/proxies/proxy")).json().value("now").toString();
    }

    // Plain bytes in, everything the core sends back until it closes the connection.
    QByteArray exchange(const QList<QByteArray> &parts)
    {
        // Returns empty if no connection is made within 10 seconds.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(10000))
            return {};
        // Each part is written and flushed before the next, so the core sees them in separate
        // writes.
        for (const QByteArray &part : parts) {
            socket.write(part);
            socket.waitForBytesWritten(10000);
        }
        QByteArray answer;
        // Reading stops when the peer closes or nothing arrives for 10 seconds. The last `readAll`
        // picks up bytes buffered after the final wait.
        while (socket.waitForReadyRead(10000))
            answer += socket.readAll();
        answer += socket.readAll();
        return answer;
    }

    bool portOpen()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        // A successful connect counts as open. The socket closes when it goes out of scope.
        return socket.waitForConnected(10000);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QNetworkAccessManager> m_network;
    quint16 m_port = 0;
    QString m_cachePath;
    QString m_configPath;

    // Called from each test class's init() and cleanup().
    void setUp()
    {
        // Each call replaces the directory, and the previous temporary directory is removed when
        // its owner is reset.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_network = std::make_unique<QNetworkAccessManager>();
        // Requests go straight to loopback, not through any system proxy.
        m_network->setProxy(QNetworkProxy::NoProxy);
        m_port = freePort();
        QVERIFY(m_port != 0);
        m_cachePath = m_dir->filePath(QStringLiteral("cache.db"));
        // Needs `m_port` and `m_cachePath` already set, because both are written into the
        // document.
        m_configPath = writeDocument(programDocument(m_port, m_cachePath));
    }

    void tearDown()
    {
        // Cleared so none of these switches carries into the next test.
        qunsetenv("BRINDLOW_CORE_STANDIN_START_ERROR");
        qunsetenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS");
        qunsetenv("BRINDLOW_CORE_STANDIN_NO_API");
        qunsetenv("BRINDLOW_CORE_STANDIN_STOP_ERROR");
        // Stops the core even when a test failed part-way, and fails `tearDown` if stop reports an
        // error.
        QCOMPARE(stopCore(), QString());
        m_network.reset();
    }
};
