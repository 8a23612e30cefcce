#include "privilege.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <unistd.h>

namespace {

constexpr int StillRunning = 42;

struct Outcome
{
    bool result = false;
    bool quitRequested = false;
};

// Runs `request` from inside the application's event loop, as the connection page does, and tells
// whether it asked the application to quit: quit() only acts on a running loop.
Outcome runInEventLoop(const std::function<bool()> &request)
{
    Outcome outcome;
    QTimer::singleShot(0, qApp, [&] {
        outcome.result = request();
        // Reached only while the loop still runs, that is when the request did not quit it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(StillRunning); });
    });
    outcome.quitRequested = QCoreApplication::exec() != StillRunning;
    return outcome;
}

} // namespace

class TestPrivilege : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A stand-in for pkexec: records its arguments, then runs `answer` (shell).
    QString fakeLauncher(const QByteArray &answer)
    {
        const QString path = m_dir.filePath(QStringLiteral("pkexec"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + argumentsFile().toUtf8() + "\"\n" + answer
                     + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    QString argumentsFile() const { return m_dir.filePath(QStringLiteral("arguments")); }

private slots:
    void cleanup()
    {
        Privilege::forceElevatedForTesting(std::nullopt);
        Privilege::forceElevationOutcomeForTesting(std::nullopt);
        Privilege::setLauncherForTesting(QString());
        QFile::remove(argumentsFile());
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
        QCOMPARE(Privilege::hasElevatedPrivileges(), geteuid() == 0);
    }

    // The other tests drive the connection flow through a forced answer: it must launch nothing
    // and leave the process running, whatever it answers.
    void forcedOutcomeLaunchesNothing_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }

    void forcedOutcomeLaunchesNothing()
    {
        QFETCH(bool, granted);
        Privilege::setLauncherForTesting(fakeLauncher("exec true"));
        Privilege::forceElevationOutcomeForTesting(granted);
        QVERIFY(Privilege::canRequestElevation());
        const Outcome outcome = runInEventLoop([] {
            return Privilege::requestElevation(QStringLiteral("Enable TUN mode for VPN connection"))
                && Privilege::requestElevationWithPassword(QStringLiteral("reason"),
                                                           QStringLiteral("secret"));
        });
        QCOMPARE(outcome.result, granted);
        QVERIFY(!outcome.quitRequested);
        QVERIFY(!QFileInfo::exists(argumentsFile()));
    }

    // What the prompt answers decides: declined or failed leaves this process running with false;
    // agreed (pkexec becomes the program) quits it with true, the copy getting only the flag.
    void launcherAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("warning");
        // The pauses stand for a user reading the prompt: the answer must be waited for.
        QTest::newRow("declined") << QByteArray("sleep 0.3; exit 126") << false << QString();
        QTest::newRow("no agent to ask")
            << QByteArray("sleep 0.3; exit 127") << false << "[Privilege] pkexec ended with exit code: 127";
        QTest::newRow("agreed") << QByteArray("sleep 0.3; exec sleep 10 </dev/null >/dev/null 2>&1") << true
                                << QString();
    }

    void launcherAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, granted);
        QFETCH(QString, warning);
        Privilege::setLauncherForTesting(fakeLauncher(answer));
        QVERIFY(Privilege::canRequestElevation());
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

        const Outcome outcome = runInEventLoop([] { return Privilege::restartWithElevation(QString()); });
        QCOMPARE(outcome.result, granted);
        QCOMPARE(outcome.quitRequested, granted);

        // The copy gets this program by absolute path and "--tun-enabled", nothing else.
        QFile arguments(argumentsFile());
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList { QCoreApplication::applicationFilePath(), QStringLiteral("--tun-enabled") }));
        QVERIFY(QFileInfo(QCoreApplication::applicationFilePath()).isAbsolute());
    }

    void missingLauncherFails()
    {
        const QString missing = m_dir.filePath(QStringLiteral("no-such-pkexec"));
        Privilege::setLauncherForTesting(missing);
        QVERIFY(!Privilege::canRequestElevation());
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("[Privilege] pkexec is not available at \"" + missing + '"'));
        const Outcome outcome
            = runInEventLoop([] { return Privilege::requestElevation(QStringLiteral("reason")); });
        QVERIFY(!outcome.result);
        QVERIFY(!outcome.quitRequested);
    }

    void systemLauncherIsAnAbsolutePath()
    {
        // Never looked up on PATH: pkexec runs whatever it is given as root.
        QVERIFY(QFileInfo(Privilege::elevatedLaunch().program).isAbsolute());
    }
};

BRINDLOW_TEST_MAIN(TestPrivilege)
#include "test_privilege.moc"
