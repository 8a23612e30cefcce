#include "appSettings.h"
#include "authHandler.h"
#include "demoAccount.h"
#include "elevatedInstanceHook.h"
#include "interfaceRoad.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "service.h"
#include "subscribeHandler.h"
#include "subscription.h"
#include "subscriptionSettings.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The elevated copy of the program in the real window, in the order it really runs: the copy
// that asked for the rights left a connection pending and a saved session; the version gate opens
// and the connection resumes before the window has made its shell and its connection page; the
// session comes back, the page lists the plans, and the plan's card plays its connect sweep over
// the connection that is already up.
class TestRoadResume : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;
    QString m_url;

    static constexpr char ListPath[] = "/v1/public/user/subscribe";

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        m_url = m_road.backend().baseUrl() + QStringLiteral("/api/subscribe?token=")
            + Demo::VipSubscriptionToken;

        // What the unelevated copy left behind: a saved session, the plan's node list and tier,
        // and the connection it asked for.
        QVERIFY(m_road.logInDemo());
        const QByteArray nodes = NetworkHandler::getDirectInstance()->request().url(QUrl(m_url)).getRaw();
        QVERIFY(!nodes.isEmpty());
        QVERIFY(SubscriptionHandler::getInstance()->addSubContent(QUrl(m_url), nodes));
        writeSubscriptionTiers({ { m_url, SubscriptionTier::Vip } });
        AppSettings::create().setValue(QStringLiteral("Service/pendingConnectSubscription"), m_url);
    }

    void resumedConnectionPlaysTheSweepOnThePlansCard()
    {
        // The gate opens before the window is there: the connection resumes with no shell and
        // no page to hear of it.
        installElevatedInstanceHook(m_road.connection());
        VersionChecker::getInstance()->checkMinimumSupportedVersion();
        QVERIFY(InterfaceRoad::waitFor([this] { return m_road.connection()->getIsConnected(); }, 20000));
        QCOMPARE(m_road.connection()->getSelectedSubscription(), m_url);

        // The plans arrive a while after the window: the page is there, showing nothing yet.
        m_road.backend().delay(QString::fromLatin1(ListPath), 3000, 1);
        QVERIFY(m_road.load());
        QObject *page = m_road.find(QStringLiteral("subscriptionsPage"));
        QVERIFY(page);
        QSignalSpy sweepRequests(page, SIGNAL(connectProgressRequested(int)));

        QQuickItem *card = nullptr;
        QVERIFY2(InterfaceRoad::waitFor(
                     [&] {
                         card = m_road.find(QStringLiteral("subscriptionCard"));
                         return card && card->property("connectInProgress").toBool();
                     },
                     20000),
                 "the plan's card never played its connect sweep");
        QCOMPARE(sweepRequests.size(), 1);
        QCOMPARE(sweepRequests.first().first().toInt(), card->property("subscriptionIndex").toInt());
        QCOMPARE(card->property("subscriptionUrl").toString(), m_url);
        QCOMPARE(m_road.textOf(QStringLiteral("powerStatusText")), QStringLiteral("Connecting..."));

        // The sweep ends on the connection that is up.
        QVERIFY(InterfaceRoad::waitFor([&] { return !card->property("connectInProgress").toBool(); }));
        QVERIFY(InterfaceRoad::waitFor([this] {
            return m_road.textOf(QStringLiteral("powerStatusText"))
                == QLatin1String("Connected - VIP High-Speed Route");
        }));
        QVERIFY(m_road.connection()->getIsConnected());
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadResume)
#include "test_road_resume.moc"
