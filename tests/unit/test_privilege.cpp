/*
 * Tests the privilege helpers through their testing overrides, which stand in for the system's
 * elevated state and for the outcome of an elevation request, so no prompt appears. cleanup() runs
 * after every test function and clears both overrides, so one test cannot leave them set for the
 * next. Other tests check the relaunch command, the failure path when pkexec is absent, and the
 * platform constants.
 */
#include "privilege.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFileInfo>

#include <unistd.h>

class TestPrivilege : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Qt Test calls cleanup after each test function, failed ones included.
        Privilege::forceElevatedForTesting(std::nullopt);
        Privilege::forceElevationOutcomeForTesting(std::nullopt);
    }

    void forcedElevationReplacesTheSystemsAnswer_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::newRow("elevated") << true;
        QTest::newRow("not elevated") << false;
    }

    void forcedElevationReplacesTheSystemsAnswer()
    {
        QFETCH(bool, elevated);
        Privilege::forceElevatedForTesting(elevated);
        QCOMPARE(Privilege::hasElevatedPrivileges(), elevated);
        Privilege::forceElevatedForTesting(std::nullopt);
        // With the override cleared, the answer must come from the real effective user id, where 0
        // is root.
        QCOMPARE(Privilege::hasElevatedPrivileges(), geteuid() == 0);
    }

    void forcedOutcomeLaunchesNothing_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }

    void forcedOutcomeLaunchesNothing()
    {
        QFETCH(bool, granted);
        Privilege::forceElevationOutcomeForTesting(granted);
        // With an outcome forced, canRequestElevation must be true whatever the machine has
        // installed, and all three request paths return the forced value.
        QVERIFY(Privilege::canRequestElevation());
        QCOMPARE(Privilege::requestElevation(QStringLiteral("Enable TUN mode for VPN connection")), granted);
        QCOMPARE(Privilege::requestElevationWithPassword(QStringLiteral("reason"), QStringLiteral("secret")),
                 granted);
        QCOMPARE(Privilege::restartWithElevation(QString()), granted);
        // A granted request asks the real process to quit; the forced one must not.
        QVERIFY(!QCoreApplication::closingDown());
    }

    void relaunchPassesOnlyTheFlag()
    {
        const Privilege::ElevatedLaunch launch = Privilege::elevatedLaunch();
        // The relaunch runs this same binary by absolute path with only --tun-enabled, so no other
        // command-line argument is carried over.
        QCOMPARE(launch.program, QStringLiteral("/usr/bin/pkexec"));
        QCOMPARE(launch.arguments,
                 (QStringList { QCoreApplication::applicationFilePath(), QStringLiteral("--tun-enabled") }));
        QVERIFY(QFileInfo(launch.arguments.constFirst()).isAbsolute());
    }

    void requestWithoutPkexecFails()
    {
        // Skipped where pkexec exists, because the real call would prompt.
        if (QFileInfo(QStringLiteral("/usr/bin/pkexec")).isExecutable())
            QSKIP("pkexec is installed here; asking would really prompt");
        QVERIFY(!Privilege::canRequestElevation());
        // ignoreMessage also makes this warning required: the test fails if it is not logged.
        QTest::ignoreMessage(QtWarningMsg, "[Privilege] pkexec is not available at \"/usr/bin/pkexec\"");
        QVERIFY(!Privilege::requestElevation(QStringLiteral("reason")));
    }

    void platformConstants()
    {
        QVERIFY(!Privilege::usesNativeVpnApi());
        QVERIFY(!Privilege::requiresPasswordInput());
        QVERIFY(Privilege::getElevationExplanation().startsWith(QStringLiteral(
            "TUN mode requires administrator privileges to create a virtual network adapter.\n\n")));
    }
};

BRINDLOW_TEST_MAIN(TestPrivilege)
#include "test_privilege.moc"
