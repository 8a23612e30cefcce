#include "appProcess.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QSettings>

class TestE2EStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsAndKeepsOneInstance()
    {
        AppProcess first;
        QVERIFY(first.start());
        QVERIFY2(first.waitForOutput("[Main] Entering event loop"), qPrintable(first.output()));
        QVERIFY(first.output().contains("[Main] Bundled font stack:"));

        // A second copy finds the first, asks it to show its window and leaves with 0.
        AppProcess second;
        QVERIFY(second.start());
        QVERIFY(second.waitForExit(10000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(second.output().contains("[Main] Existing app instance found; exiting duplicate"),
                 qPrintable(second.output()));
        QCOMPARE(first.process().state(), QProcess::Running);

        // The elevated re-launch neither asks nor becomes the single instance.
        AppProcess elevated({ "--tun-enabled" });
        QVERIFY(elevated.start());
        QVERIFY2(elevated.waitForOutput("[Main] Entering event loop"), qPrintable(elevated.output()));
    }

    void settingsFileIsPrivate()
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "brindlow", "brindlow");
        const QFileInfo info(settings.fileName());
        QVERIFY(info.exists());
        QCOMPARE(info.permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }
};

BRINDLOW_TEST_MAIN(TestE2EStartup)
#include "test_e2e_startup.moc"
