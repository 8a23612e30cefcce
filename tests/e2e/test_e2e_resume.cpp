#include "appIdentity.h"
#include "appProcess.h"
#include "databaseHandler.h"
#include "demoAccount.h"
#include "e2eSupport.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "routeTags.h"
#include "subscription.h"
#include "subscriptionSettings.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonArray>

namespace {

// The node list with its first standard route (neither VIP nor free) moved to the front: the core
// starts on the first route of the selector, which the automatic choice never takes, so the route
// seen afterwards is the one the program pushed.
QByteArray withStandardRouteFirst(const QByteArray &body)
{
    QList<QByteArray> links = QByteArray::fromBase64(body).split('\n');
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QString tag = QUrl::fromPercentEncoding(links[i].mid(links[i].lastIndexOf('#') + 1));
        if (!links[i].isEmpty() && !isVipTag(tag) && !isFreeTag(tag)) {
            links.move(i, 0);
            break;
        }
    }
    return links.join('\n').toBase64();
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
        const QString url
            = backend.baseUrl() + QStringLiteral("/api/subscribe?token=") + Demo::VipSubscriptionToken;

        // What the unelevated copy left behind: the node list it fetched, the tier it learnt,
        // and the connection it asked for.
        const QByteArray body = NetworkHandler::getDirectInstance()->request().url(QUrl(url)).getRaw();
        QVERIFY(DatabaseHandler::getInstance()->initializeDatabase());
        QVERIFY(SubscriptionHandler::getInstance()->addSubContent(QUrl(url), withStandardRouteFirst(body)));
        const QList<QString> tags = SubscriptionHandler::getInstance()->getSubscription(url).tags;
        DatabaseHandler::getInstance()->close();
        writeSubscriptionTiers({ { url, SubscriptionTier::Vip } });
        AppSettings::create().setValue(QStringLiteral("Service/pendingConnectSubscription"), url);
        const QList<QString> eligible = filterTagsForTier(tags, SubscriptionTier::Vip);
        const QList<QString> automatic = autoTagsForTier(tags, SubscriptionTier::Vip);
        QVERIFY(!automatic.isEmpty());
        QVERIFY2(!automatic.contains(eligible.value(0)), qPrintable(eligible.value(0)));

        const quint16 port = freePort();
        QVERIFY(port != 0);
        AppProcess app({ QStringLiteral("--tun-enabled") });
        app.setEnvironment(E2E::programEnvironment(backend, port));
        QVERIFY(app.start());

        // The core runs and its selector has moved to an automatic route. The backend answers
        // from this process's event loop, which the wait runs.
        QJsonObject selector;
        const auto selectedRoute = [&] {
            selector = E2E::coreSelector(port);
            return selector.value(QStringLiteral("now")).toString();
        };
        QVERIFY2(E2E::waitFor([&] { return automatic.contains(selectedRoute()); }),
                 "the core never took an automatic route");
        QStringList members;
        for (const QJsonValue &member : selector.value(QStringLiteral("all")).toArray())
            members.append(member.toString());
        QCOMPARE(members, QStringList(eligible));

        // Only after the version gate opened; the connection was taken, to be resumed once.
        QVERIFY(!backend.requestsTo(QLatin1String(AppIdentity::VersionDocumentPath)).isEmpty());
        QVERIFY(!ProgramState::hasSetting(QStringLiteral("Service/pendingConnectSubscription")));
        QCOMPARE(app.process().state(), QProcess::Running);
        QVERIFY2(!app.output().contains(Demo::VipSubscriptionToken),
                 "the subscription token reached the log");
    }
};

BRINDLOW_TEST_MAIN(TestE2EResume)
#include "test_e2e_resume.moc"
