#include "authHandler.h"
#include "browserStandIn.h"
#include "interfaceRoad.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QJsonObject>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The window starts against the fake backend and opens its gate; the fixture's mouse and keyboard
// reach real controls; the demo account's plans arrive through the real objects.
class TestRoadStartup : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

private slots:
    void initTestCase() { QVERIFY(m_road.start()); }

    void fixtureUsesRealInput()
    {
        InterfaceRoad &probe = m_road;
        QVERIFY(probe.load(QUrl::fromLocalFile(QStringLiteral(BRINDLOW_UI_TEST_DIR "/roadProbe.qml"))));
        QVERIFY(probe.typeInto(QStringLiteral("probeField"), QStringLiteral("typed by keys")));
        QCOMPARE(probe.find(QStringLiteral("probeField"))->property("text").toString(),
                 QStringLiteral("typed by keys"));
        QVERIFY(probe.click(QStringLiteral("probeButton")));
        QCOMPARE(probe.rootObject()->property("clicks").toInt(), 1);
        QVERIFY(!probe.waitForItem(QStringLiteral("hiddenButton"), 200));
    }

    void windowOpensAgainstTheBackend()
    {
        QVERIFY(m_road.load());
        QCOMPARE(m_road.window()->title(), QStringLiteral("Brindlow VPN"));
        QVERIFY(VersionChecker::getInstance()->canUseApp());
        const QString versionPath = QUrl(m_road.backend().versionDocumentUrl()).path();
        QCOMPARE(m_road.backend().requestsTo(versionPath).size(), 1);
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
    }

    void demoPlansArrive()
    {
        QVERIFY(m_road.logInDemo());
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        // The window may already have asked for them after the log-in.
        QVERIFY(InterfaceRoad::waitFor([plans] { return !plans->isLoading(); }, 20000));
        if (!plans->hasFetchedNodes())
            plans->fetchNodes();
        QVERIFY(InterfaceRoad::waitFor([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); },
                                       20000));
        QCOMPARE(plans->subscriptionCount(), 2);
        // The first session's greeting comes a moment after the log-in, over everything: closed
        // here so that no later click lands on it instead of its target.
        QVERIFY(m_road.closeAnnouncementPopup());
    }

    // A version the service no longer accepts: the update screen covers the window, and its
    // download button hands the update address to the browser.
    void updateScreenOpensTheDownload()
    {
        BrowserStandIn browser;
        const QString download = QStringLiteral("https://brindlow.example/download/latest");
        m_road.backend().replaceData(
            QStringLiteral("version"),
            QJsonObject { { QStringLiteral("min_version"), QStringLiteral("99.0.0") },
                          { QStringLiteral("update_url"), download } });
        VersionChecker::getInstance()->checkMinimumSupportedVersion();
        QVERIFY(InterfaceRoad::waitFor([] { return VersionChecker::getInstance()->updateRequired(); }));
        QVERIFY(m_road.click(QStringLiteral("versionBlockerDownloadButton")));
        QCOMPARE(browser.opened, QList<QUrl> { QUrl(download) });
        QVERIFY(m_road.isSeen(m_road.find(QStringLiteral("versionBlockerDownloadButton"))));
    }

    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadStartup)
#include "test_road_startup.moc"
