#include "appProcess.h"
#include "fakeBackend.h"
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
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

QSettings programSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "brindlow", "brindlow");
}

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Sends one request from this process and waits for the answer while the event loop runs (the
// fake backend answers from it too).
QJsonObject exchange(QNetworkAccessManager &network, const QNetworkRequest &request, const QByteArray &verb,
                     const QByteArray &body = {})
{
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    QElapsedTimer timer;
    timer.start();
    while (!reply->isFinished() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QJsonDocument::fromJson(reply->readAll()).object();
}

QStringList storedSubscriptionUrls()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/db/app.db";
    QStringList urls;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "road-check");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec("SELECT name FROM subscriptions ORDER BY name");
            while (query.next())
                urls << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("road-check");
    return urls;
}

} // namespace

// The road a user takes, through the real program: a stored session is restored, the plans and
// their node lists are fetched and stored; the program then runs again as the elevated copy that a
// connect request starts, resumes the connection and the core's selector takes a route of the plan.
class TestE2ERoad : public QObject
{
    Q_OBJECT

private slots:
    void restoreFetchConnectSelect()
    {
        FakeBackend backend;
        QVERIFY(!backend.start().isEmpty());

        // A session as an earlier log-in left it in the settings file.
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest login(QUrl(backend.baseUrl() + "/v1/auth/login"));
        login.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QJsonObject reply = exchange(
            network, login, "POST", R"({"email":"demo@brindlow.example","password":"demo-pass-2026"})");
        const QString token = reply.value("data").toObject().value("token").toString();
        QVERIFY(!token.isEmpty());
        {
            QSettings settings = programSettings();
            settings.setValue("Auth/token", token);
            settings.setValue("Auth/email", "demo@brindlow.example");
            settings.setValue("Auth/loginType", "email");
        }

        const quint16 port = freePort();
        QVERIFY(port != 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BRINDLOW_API_BASE", backend.baseUrl());
        environment.insert("BRINDLOW_VERSION_URL", backend.versionDocumentUrl());
        environment.insert("BRINDLOW_CONTROL_API_PORT", QString::number(port));

        // First run: the gate opens, the session is restored without a log-in, the plans are fetched.
        {
            AppProcess app;
            app.setEnvironment(environment);
            QVERIFY(app.start());
            QTRY_VERIFY2_WITH_TIMEOUT(app.output().contains("[SubscribeHandler] Subscriptions published: 2"),
                                      qPrintable(app.output()), 60000);
            QVERIFY(app.output().contains("[AuthHandler] Restoring cached session"));
            QVERIFY(backend.requestsTo("/v1/auth/login").size() == 1); // only the test's own
            QVERIFY2(!app.output().contains(token), "the session token reached the output");
        }

        // The plan the user connects: the VIP one, as its tier was stored by the fetch.
        QString vipUrl;
        for (const QString &url : storedSubscriptionUrls()) {
            if (storedSubscriptionTier(url) == "vip")
                vipUrl = url;
        }
        QVERIFY2(!vipUrl.isEmpty(), "no VIP subscription was stored");
        programSettings().setValue("Service/pendingConnectSubscription", vipUrl);

        // Second run, elevated: restores the session, fetches again, connects the pending plan.
        AppProcess elevated({ "--tun-enabled" });
        elevated.setEnvironment(environment);
        QVERIFY(elevated.start());
        QTRY_VERIFY2_WITH_TIMEOUT(elevated.output().contains("[Service][Connected]:  Connected"),
                                  qPrintable(elevated.output()), 60000);
        QTRY_VERIFY2_WITH_TIMEOUT(elevated.output().contains("[SubscribeHandler] Subscriptions published: 2"),
                                  qPrintable(elevated.output()), 60000);
        QVERIFY(elevated.output().contains("[AuthHandler] Restoring cached session"));

        const QString secret = programSettings().value("Service/clashSecret").toString();
        QNetworkRequest proxies(QUrl(QStringLiteral("http://127.0.0.1:%1/proxies/proxy").arg(port)));
        proxies.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
        const QJsonObject selector = exchange(network, proxies, "GET");
        const QString now = selector.value("now").toString();
        QVERIFY2(now.contains("VIP") && !now.contains("FREE"), qPrintable(now));
        QStringList members;
        for (const QJsonValue &member : selector.value("all").toArray())
            members << member.toString();
        QVERIFY(members.contains(now));
        for (const QString &member : members)
            QVERIFY2(!member.contains("FREE", Qt::CaseInsensitive), qPrintable(member));
    }
};

BRINDLOW_TEST_MAIN(TestE2ERoad)
#include "test_e2e_road.moc"
