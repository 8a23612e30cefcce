#pragma once

// What the connection controller's tests share: a stored subscription with a tier, the proxy
// core stand-in on a port of its own, and a client for the core's control API.

#include "appSettings.h"
#include "coreLibrary.h"
#include "databaseHandler.h"
#include "networkHandler.h"
#include "networkTestSupport.h"
#include "programState.h"
#include "service.h"
#include "subscription.h"
#include "subscriptionSettings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace ServiceTest {

const QString kUrl = QStringLiteral("https://api.brindlow.example/api/subscribe?token=SeCrEtToKeN0042");
const QString kVip = QStringLiteral("JP-VIP-1");
const QString kStandard = QStringLiteral("SG-1");
const QString kFree = QStringLiteral("HK-FREE-1");
// Credentials in the node list that must never reach a log line.
const QString kNodePassword = QStringLiteral("pw-sg-7Qx");
const QString kNodeUuid = QStringLiteral("0f5bde54-2a4c-4d0e-9d1c-6a9e5e0d1c11");

// One VIP node, one standard node in the older ss form (base64 where the host belongs), one free.
inline QByteArray nodeListText()
{
    const QByteArray oldSs
        = QByteArray("aes-256-gcm:" + kNodePassword.toUtf8() + "@198.51.100.7:8388").toBase64();
    return "vless://" + kNodeUuid.toUtf8() + "@jp.example:443?security=tls&sni=jp.example&type=tcp#JP-VIP-1\n"
        + "ss://" + oldSs + "#SG-1\n" + "hy2://hkpass@hk.example:443?sni=hk.example#HK-FREE-1\n";
}

inline QByteArray nodeListBody()
{
    return nodeListText().toBase64();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

struct HttpResult
{
    int status = 0;
    QJsonObject json;
};

} // namespace ServiceTest

using namespace ServiceTest;

class ServiceFixture : public QObject
{
protected:
    std::unique_ptr<service> m_service;
    quint16 m_port = 0;
    QList<int> m_retryWaits;

    // Once per test process.
    void setUpProcess()
    {
        QVERIFY(DatabaseHandler::getInstance()->initializeDatabase());
        NetworkHandler::setDnsFlushForTesting([] {});
    }

    // Before every test: a fresh controller on a free control-API port, the stored subscription
    // with the VIP tier, no remembered route.
    void setUp()
    {
        m_port = freePort();
        QVERIFY(m_port != 0);
        qputenv(service::ControlApiPortVariable, QByteArray::number(m_port));
        QVERIFY(SubscriptionHandler::getInstance()->addSubContent(QUrl(kUrl), nodeListBody()));
        writeSubscriptionTiers({ { kUrl, SubscriptionTier::Vip } });
        QSettings settings = AppSettings::create();
        settings.remove(QStringLiteral("Service/LastSelection"));
        settings.remove(QStringLiteral("Service/pendingConnectSubscription"));
        settings.sync();
        m_retryWaits.clear();
        m_service = std::make_unique<service>();
        m_service->setRetryDelayForTesting([this](int scheduled) {
            m_retryWaits.append(scheduled);
            return 0;
        });
    }

    void tearDown()
    {
        qunsetenv("BRINDLOW_CORE_STANDIN_START_ERROR");
        qunsetenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS");
        qunsetenv("BRINDLOW_CORE_STANDIN_NO_API");
        qunsetenv("BRINDLOW_CORE_STANDIN_STOP_ERROR");
        QCOMPARE(QString::fromUtf8(::stop()), QString());
        m_service.reset();
        resetRouteState();
        NetworkHandler::setDnsFlushForTesting([] {});
    }

    // Selects the stored subscription and connects; the default route has had its first try.
    void connectService()
    {
        QVERIFY(m_service->selectSubscription(kUrl));
        m_service->ToggleConnection();
        QVERIFY(m_service->getIsConnected());
    }

    // A request to the core's control API as any client would make it.
    HttpResult controlApi(const QByteArray &verb, const QString &path, const QString &bearer)
    {
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
        request.setTransferTimeout(20000);
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb));
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 QJsonDocument::fromJson(reply->readAll()).object() };
    }

    QString selectorNow()
    {
        return controlApi("GET", QStringLiteral("/proxies/proxy"), m_service->clashSecret())
            .json.value(QStringLiteral("now"))
            .toString();
    }

    bool controlApiOpen()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        return socket.waitForConnected(5000);
    }

    // The connection left waiting in the settings file across the elevated re-launch.
    static QString pending()
    {
        return ProgramState::setting(QStringLiteral("Service/pendingConnectSubscription"));
    }
    static bool pendingStored()
    {
        return ProgramState::hasSetting(QStringLiteral("Service/pendingConnectSubscription"));
    }
};
