#include "appIdentity.h"
#include "appProcess.h"
#include "e2eSupport.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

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
        // The fonts live only in the program's resources; only its output names the stack. Only
        // the faces the stack draws with are registered: the Chinese one first, then Inter.
        QVERIFY2(
            first.output().contains("[Main] Bundled font stack: QList(\"Noto Sans CJK SC\", \"Inter\")\n"),
            qPrintable(first.output()));

        // A second copy finds the first, asks it to show its window and leaves with 0 before
        // loading a window of its own.
        AppProcess second;
        second.setEnvironment(environment);
        QVERIFY(second.start());
        QVERIFY2(second.waitForExit(60000), qPrintable(second.output()));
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

    // The start-up benchmark's switch: the program draws its window once, says when, and leaves.
    void exitsAfterTheFirstFrameWhenAsked()
    {
        FakeBackend backend;
        QVERIFY(!backend.start().isEmpty());
        QProcessEnvironment environment = E2E::programEnvironment(backend);
        environment.insert("BRINDLOW_EXIT_AFTER_FIRST_FRAME", "1");
        AppProcess app;
        app.setEnvironment(environment);
        QVERIFY(app.start());
        QVERIFY2(app.waitForExit(60000), qPrintable(app.output()));
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        const QRegularExpressionMatch mark
            = QRegularExpression("\\bfirst-frame (\\d+) (-?\\d+) (\\d+)x(\\d+)\n").match(app.output());
        QVERIFY2(mark.hasMatch(), qPrintable(app.output()));
        QVERIFY(mark.captured(3).toInt() > 0 && mark.captured(4).toInt() > 0);
#ifdef Q_OS_LINUX
        QVERIFY(mark.captured(2).toLongLong() > 0);
#endif
        QCOMPARE(app.output().count("first-frame "), 1);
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
