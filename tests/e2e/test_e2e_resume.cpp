#include "appProcess.h"
#include "databaseHandler.h"
#include "fakeBackend.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "subscription.h"
#include "subscriptionSettings.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSettings>
#include <QTcpServer>

namespace {

// The VIP subscription of the demo e-mail account.
const QString kVipToken = QStringLiteral("b3c1f0e2a9d84e57a1c6d0f4e2b7a915");

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QSettings programSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "brindlow", "brindlow");
}

} // namespace

// The elevated copy of the program: started with --tun-enabled after the unelevated one put a
// connection aside, it waits for the version gate, then connects and picks the route.
class TestE2EResume : public QObject
{
    Q_OBJECT

private slots:
    void elevatedCopyResumesThePendingConnection()
    {
        FakeBackend backend;
        QVERIFY(!backend.start().isEmpty());
        const QString url = backend.baseUrl() + QStringLiteral("/api/subscribe?token=") + kVipToken;

        // What the unelevated copy left behind: the node list it fetched, the tier it learnt,
        // and the connection it asked for.
        const QByteArray body = NetworkHandler::getDirectInstance()->request().url(QUrl(url)).getRaw();
        QVERIFY(DatabaseHandler::getInstance()->initializeDatabase());
        QVERIFY(SubscriptionHandler::getInstance()->addSubContent(QUrl(url), body));
        const QList<QString> tags = SubscriptionHandler::getInstance()->getSubscription(url).tags;
        DatabaseHandler::getInstance()->close();
        writeSubscriptionTiers({ { url, SubscriptionTier::Vip } });
        {
            QSettings settings = programSettings();
            settings.setValue(QStringLiteral("Service/pendingConnectSubscription"), url);
        }
        QStringList eligible;
        QStringList automatic;
        for (const QString &tag : tags) {
            if (tag.contains(QLatin1String("FREE"), Qt::CaseInsensitive))
                continue;
            eligible.append(tag);
            if (tag.contains(QLatin1String("VIP"), Qt::CaseInsensitive))
                automatic.append(tag);
        }
        QVERIFY(!automatic.isEmpty());

        const quint16 port = freePort();
        QVERIFY(port != 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRINDLOW_API_BASE"), backend.baseUrl());
        environment.insert(QStringLiteral("BRINDLOW_VERSION_URL"), backend.versionDocumentUrl());
        environment.insert(QStringLiteral("BRINDLOW_CONTROL_API_PORT"), QString::number(port));
        AppProcess app({ QStringLiteral("--tun-enabled") });
        app.setEnvironment(environment);
        QVERIFY(app.start());

        // The backend answers from this process's event loop, so wait while running it.
        QTRY_VERIFY2_WITH_TIMEOUT(app.output().contains(QLatin1String("[Service][Connected]:  Connected")),
                                  qPrintable(app.output()), 60000);
        QVERIFY(app.output().contains(QLatin1String("Resuming pending connection for:")));
        QVERIFY(!backend.requestsTo(QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json")).isEmpty());
        QVERIFY2(!app.output().contains(kVipToken), "the subscription token reached the log");
        QVERIFY(!programSettings().contains(QStringLiteral("Service/pendingConnectSubscription")));

        // Ask the core which route its selector uses, with the secret the program keeps.
        const QString secret = programSettings().value(QStringLiteral("Service/clashSecret")).toString();
        QCOMPARE(secret.size(), 64);
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/proxies/proxy").arg(port)));
        request.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
        request.setTransferTimeout(20000);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject selector = QJsonDocument::fromJson(reply->readAll()).object();
        QStringList members;
        for (const QJsonValue &member : selector.value(QStringLiteral("all")).toArray())
            members.append(member.toString());
        QCOMPARE(members, eligible);
        const QString now = selector.value(QStringLiteral("now")).toString();
        QVERIFY2(automatic.contains(now), qPrintable(now));
    }
};

BRINDLOW_TEST_MAIN(TestE2EResume)
#include "test_e2e_resume.moc"
