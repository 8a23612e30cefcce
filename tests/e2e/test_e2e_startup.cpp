#include "appIdentity.h"
#include "appProcess.h"
#include "e2eSupport.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QDir>

class TestE2EStartup : public QObject
{
    Q_OBJECT

private slots:
    void startsAndKeepsOneInstance_data()
    {
        QTest::addColumn<bool>("longTemporaryPath");
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("usual") << false << true;
        // A long TMPDIR used to make the socket name invalid and let two instances run.
        QTest::newRow("long temporary path") << true << true;
        QTest::newRow("long temporary path, no runtime folder") << true << false;
    }

    void startsAndKeepsOneInstance()
    {
        QFETCH(bool, longTemporaryPath);
        QFETCH(bool, runtimeFolder);
        FakeBackend backend;
        QVERIFY(!backend.start().isEmpty());
        QProcessEnvironment environment = E2E::programEnvironment(backend);
        if (longTemporaryPath) {
            const QString longTemp = QDir::tempPath() + "/" + QString(70, 'a') + "/" + QString(70, 'b');
            QVERIFY(QDir().mkpath(longTemp));
            environment.insert(QStringLiteral("TMPDIR"), longTemp);
        }
        if (!runtimeFolder)
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // The window asks for the version document once it is loaded and the event loop runs:
        // each request is one copy of the program up and showing its window.
        const auto windowsUp = [&backend] {
            return backend.requestsTo(QLatin1String(AppIdentity::VersionDocumentPath)).size();
        };

        AppProcess first;
        first.setEnvironment(environment);
        QVERIFY(first.start());
        QVERIFY2(E2E::waitFor([&] { return windowsUp() == 1; }), "the window never came up");
        // The fonts live only in the program's resources; only its output names the stack.
        QVERIFY(first.output().contains("[Main] Bundled font stack:"));

        // A second copy finds the first, asks it to show its window and leaves with 0 before
        // loading a window of its own.
        AppProcess second;
        second.setEnvironment(environment);
        QVERIFY(second.start());
        QVERIFY(second.waitForExit(10000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QCOMPARE(windowsUp(), 1);
        QCOMPARE(first.process().state(), QProcess::Running);

        // The elevated re-launch neither asks nor becomes the single instance: it comes up beside
        // the first.
        AppProcess elevated({ "--tun-enabled" });
        elevated.setEnvironment(environment);
        QVERIFY(elevated.start());
        QVERIFY2(E2E::waitFor([&] { return windowsUp() == 2; }), "the elevated copy's window never came up");
        QCOMPARE(first.process().state(), QProcess::Running);
        QCOMPARE(elevated.process().state(), QProcess::Running);
    }

    void settingsFileIsPrivate()
    {
        const QFileInfo info(AppSettings::create().fileName());
        QVERIFY(info.exists());
        QCOMPARE(info.permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }
};

BRINDLOW_TEST_MAIN(TestE2EStartup)
#include "test_e2e_startup.moc"
