/*
 * Tests the service's privilege requests and the pending connection that is stored before
 * elevation and resumed afterwards. Each test forces the elevated state and the elevation outcome
 * through Privilege's testing hooks, and cleanup clears both before the fixture's tearDown.
 * preparePendingConnection stores a subscription URL, which the fixture's pendingStored and
 * pending read back. A request that succeeds or isn't needed keeps the URL; a refused one drops
 * it. resumePendingConnection takes the URL, emits pendingConnectionResumeStarted and connects,
 * and every failure path checked here still clears the stored entry.
 */
#include "privilege.h"
#include "serviceFixture.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QSignalSpy>

// Privileges, and the connection that waits in the settings file across the elevated re-launch.
class TestServicePending : public ServiceFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpProcess(); }
    void init() { setUp(); }
    void cleanup()
    {
        // Both overrides are cleared before tearDown so that privilege state forced by one data
        // row never reaches the next test.
        Privilege::forceElevatedForTesting(std::nullopt);
        Privilege::forceElevationOutcomeForTesting(std::nullopt);
        tearDown();
    }

    // Columns per row: password variant, forced elevated state, forced outcome, expected return,
    // expected hasPrivilegesChanged count and whether the URL survives. For example, "granted" is
    // not elevated with outcome true, so it returns true, signals once and keeps the URL. "already
    // elevated" returns true without a signal.
    void privilegeRequests_data()
    {
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("announced");
        QTest::addColumn<bool>("pendingKept");
        QTest::newRow("already elevated") << false << true << false << true << 0 << true;
        QTest::newRow("granted") << false << false << true << true << 1 << true;
        QTest::newRow("refused") << false << false << false << false << 0 << false;
        QTest::newRow("with password, already elevated") << true << true << false << true << 0 << true;
        QTest::newRow("with password, granted") << true << false << true << true << 1 << true;
        QTest::newRow("with password, refused") << true << false << false << false << 0 << false;
    }

    void privilegeRequests()
    {
        QFETCH(bool, withPassword);
        QFETCH(bool, elevated);
        QFETCH(bool, granted);
        QFETCH(bool, result);
        QFETCH(int, announced);
        QFETCH(bool, pendingKept);
        Privilege::forceElevatedForTesting(elevated);
        Privilege::forceElevationOutcomeForTesting(granted);
        // getHasPrivileges follows the forced elevated flag; the other four getters are expected
        // to hold on every row.
        QCOMPARE(m_service->getHasPrivileges(), elevated);
        QVERIFY(m_service->getCanRequestPrivileges());
        QVERIFY(!m_service->getUsesNativeVpnApi());
        QVERIFY(!m_service->getRequiresPasswordInput());
        QVERIFY(!m_service->getElevationExplanation().isEmpty());

        // The page puts the connection aside before it asks.
        m_service->preparePendingConnection(kUrl);
        // The spy is created after the prepare step, so it counts only signals raised by the
        // request itself.
        QSignalSpy changed(m_service.get(), &service::hasPrivilegesChanged);
        QCOMPARE(withPassword ? m_service->requestPrivilegesWithPassword(QStringLiteral("pw"))
                              : m_service->requestPrivileges(),
                 result);
        QCOMPARE(changed.count(), announced);
        // A refused elevation leaves nothing for an elevated copy to resume.
        QCOMPARE(pendingStored(), pendingKept);
        // When kept, the stored value must equal the URL, not merely exist.
        if (pendingKept)
            QCOMPARE(pending(), kUrl);
    }

    void resumeConnects()
    {
        m_service->preparePendingConnection(kUrl);
        QCOMPARE(pending(), kUrl);
        QSignalSpy started(m_service.get(), &service::pendingConnectionResumeStarted);
        // Empty before the resume, so the later comparison proves the resume is what set it.
        QCOMPARE(m_service->resumedSubscription(), QString());
        QVERIFY(m_service->resumePendingConnection());
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toString(), kUrl);
        // A page made later learns of the resume here.
        QCOMPARE(m_service->resumedSubscription(), kUrl);
        // With nothing remembered, the resume connects on the VIP route, both in the service and
        // in the core's selector.
        QVERIFY(m_service->getIsConnected());
        QCOMPARE(m_service->getSelectedProxy(), kVip);
        QCOMPARE(selectorNow(), kVip);
        // Resuming consumes the stored entry.
        QVERIFY(!pendingStored());

        // Taken once: a second resume finds nothing.
        QVERIFY(!m_service->resumePendingConnection());
        // The count is unchanged because the second call returned false without emitting.
        QCOMPARE(started.count(), 1);

        // While connected it selects again without restarting the core.
        m_service->preparePendingConnection(kUrl);
        QVERIFY(m_service->resumePendingConnection());
        // The second resume emits again, and the route stays VIP.
        QCOMPARE(started.count(), 2);
        QCOMPARE(m_service->getSelectedProxy(), kVip);
    }

    // "nothing pending" never prepares. "empty value" stores an empty string. "not stored" stores
    // a URL with no loaded subscription config, so restoring it logs two warnings.
    void resumeFailures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<bool>("warns");
        QTest::newRow("nothing pending") << QString() << false << false;
        QTest::newRow("empty value") << QString() << true << false;
        QTest::newRow("not stored") << "https://api.brindlow.example/api/subscribe?token=gone" << true
                                    << true;
    }

    void resumeFailures()
    {
        QFETCH(QString, url);
        QFETCH(bool, prepared);
        QFETCH(bool, warns);
        if (prepared)
            m_service->preparePendingConnection(url);
        // Registered before the call, so the expected warnings are matched when they are logged.
        if (warns) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Subscription config not loaded")));
            QTest::ignoreMessage(QtWarningMsg,
                                 "[Service][ResumePendingConnection]:  Failed to restore subscription");
        }
        QSignalSpy started(m_service.get(), &service::pendingConnectionResumeStarted);
        QVERIFY(!m_service->resumePendingConnection());
        QCOMPARE(started.count(), 0);
        QCOMPARE(m_service->resumedSubscription(), QString());
        QVERIFY(!m_service->getIsConnected());
        // Even a failed resume leaves no pending entry behind.
        QVERIFY(!pendingStored());
    }

    void resumeWithFailingCoreReports()
    {
        // The variable makes the core's start fail with this text. The resume then returns false
        // and passes the same text once through connectionFailed.
        qputenv("BRINDLOW_CORE_STANDIN_START_ERROR", "no tun device");
        m_service->preparePendingConnection(kUrl);
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        QTest::ignoreMessage(QtWarningMsg,
                             "[Service][ToggleConnection][Desktop]: Failed to start VPN: \"no tun device\"");
        QVERIFY(!m_service->resumePendingConnection());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("no tun device"));
    }
};

BRINDLOW_TEST_MAIN(TestServicePending)
#include "test_servicePending.moc"
