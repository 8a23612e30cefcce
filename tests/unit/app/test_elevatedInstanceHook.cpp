#include "elevatedInstanceHook.h"
#include "serviceFixture.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QApplication>
#include <QSignalSpy>

// The copy started elevated resumes the connection the unelevated copy left waiting, once the
// version gate lets the application be used.
class TestElevatedInstanceHook : public ServiceFixture
{
    Q_OBJECT

private:
    // The version gate as before a check: the application cannot be used yet.
    static void closeGate()
    {
        VersionChecker *gate = VersionChecker::getInstance();
        gate->setChecked(false);
        gate->setChecking(false);
        gate->setUpdateRequired(false);
    }

private slots:
    void initTestCase() { setUpProcess(); }
    void init()
    {
        setUp();
        closeGate();
    }
    void cleanup() { tearDown(); }

    // What an instance started with --tun-enabled does once the version gate opens.
    void elevatedInstanceResumesOnceTheGateOpens()
    {
        m_service->preparePendingConnection(kUrl);
        installElevatedInstanceHook(m_service.get());
        QSignalSpy started(m_service.get(), &service::pendingConnectionResumeStarted);

        // A report while the gate is still closed resumes nothing.
        emit VersionChecker::getInstance()->canUseAppChanged();
        QTest::qWait(0);
        QCOMPARE(started.count(), 0);
        QVERIFY(!m_service->getTunEnabled());

        VersionChecker::getInstance()->setChecked(true);
        QVERIFY(VersionChecker::getInstance()->canUseApp());
        // Queued: nothing has happened inside the gate's own signal.
        QCOMPARE(started.count(), 0);
        QTRY_COMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toString(), kUrl);
        QVERIFY(m_service->getTunEnabled());
        QVERIFY(m_service->getIsConnected());
        QCOMPARE(selectorNow(), kVip);
        // The configuration the resume wrote has the TUN inbound.
        QCOMPARE(
            readJson(m_service->configFile())[QLatin1String("inbounds")][0][QLatin1String("type")].toString(),
            QStringLiteral("tun"));

        // The gate opening again later repeats nothing.
        m_service->preparePendingConnection(kUrl);
        closeGate();
        VersionChecker::getInstance()->setChecked(true);
        QTest::qWait(0);
        QTest::qWait(0);
        QCOMPARE(started.count(), 1);
        QVERIFY(pendingStored());
    }
};

BRINDLOW_TEST_MAIN(TestElevatedInstanceHook)
#include "test_elevatedInstanceHook.moc"
