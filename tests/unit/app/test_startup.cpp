/*
 * Tests the start-up pieces that run inside one process: the single-instance guard and the font
 * stack. The guard tests take a name from SingleInstance::serverName, open it with
 * SingleInstance::listen and reach it with notifyRunningInstance, so they depend on all three
 * agreeing on one name. Tests that change XDG_RUNTIME_DIR or TMPDIR save the old value, ask for
 * the name under the changed environment and put the saved value back before checking anything.
 * Font tests that change the application font set the earlier one back at the end.
 */
#include "fontStack.h"
#include "singleInstance.h"
#include "testEnvironment.h"
#include "trayHandler.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// The pieces of start-up that can be tested in-process: single instance and the font stack.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void sanitize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Each row gives sanitize's input and its exact output. Dots, hyphens, underscores, digits
        // and letters, ASCII or not, stay; each other character becomes one underscore, so "a$€b"
        // with its two symbols turns into "a__b".
        QTest::newRow("package id unchanged") << "com.brindlow.app"
                                              << "com.brindlow.app";
        QTest::newRow("separators replaced") << "a/b\\c d:e"
                                             << "a_b_c_d_e";
        QTest::newRow("non-ascii letters kept") << "应用-1_x"
                                                << "应用-1_x";
        QTest::newRow("symbols replaced") << "a$€b"
                                          << "a__b";
    }

    void sanitize()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(SingleInstance::sanitize(input), expected);
    }

    void serverNameLiesInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("runtime"); // "unset", "private", "open", "relative", "foreign"
        // usesRuntime says whether the name should lie in the runtime folder; every false row
        // expects the application's data location instead.
        QTest::addColumn<bool>("usesRuntime");
        QTest::newRow("the user's runtime folder") << "private" << true;
        QTest::newRow("no runtime folder") << "unset" << false;
        QTest::newRow("runtime folder open to others") << "open" << false;
        QTest::newRow("relative runtime folder") << "relative" << false;
        QTest::newRow("runtime folder of another user") << "foreign" << false;
    }

    // Another local user must not be able to take the name first (and make our launch exit as a
    // "duplicate"): the socket lies where only this user can create files.
    void serverNameLiesInAPrivateFolder()
    {
#ifndef Q_OS_UNIX
        QSKIP("a socket folder exists only on Unix; Windows names a pipe");
#else
        QFETCH(QString, runtime);
        QFETCH(bool, usesRuntime);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        // The test folder is made under the current XDG_RUNTIME_DIR, so the test needs that
        // variable set when it starts.
        const QString folder = QString::fromUtf8(saved) + "/case";
        QDir().mkpath(folder);
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        // Owner-only read, write and enter is the private baseline each row starts from; the
        // "open" and "foreign" rows then spoil it.
        QFile::setPermissions(folder, owner);
        if (runtime == "unset") {
            qunsetenv("XDG_RUNTIME_DIR");
        } else if (runtime == "relative") {
            // A relative value is not an absolute path, so the name must not be placed there.
            qputenv("XDG_RUNTIME_DIR", "runtime");
        } else {
            qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
            if (runtime == "open")
                QFile::setPermissions(folder, owner | QFileDevice::ReadOther | QFileDevice::ExeOther);
            // chown hands the folder to another owner id; a run without root cannot do that and
            // skips the row.
            if (runtime == "foreign" && ::chown(folder.toLocal8Bit().constData(), 65534, 65534) != 0)
                QSKIP("needs root to hand a folder to another user");
        }
        // The name is taken while the changed environment is in force, and the saved value goes
        // back on the next line, before any check can end the test early.
        const QString name = SingleInstance::serverName();
        qputenv("XDG_RUNTIME_DIR", saved);

        const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Either folder is followed by the same fixed file name.
        QCOMPARE(name, (usesRuntime ? folder : dataFolder) + "/com.brindlow.app-single-instance");
        // Nobody but the owner may enter it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The folder holding the name must have no group or other bits in either case, so the
        // fallback data folder has to be owner-only as well.
        QCOMPARE(QFileInfo(QFileInfo(name).absolutePath()).permissions() & others,
                 QFileDevice::Permissions());
#endif
    }

    // A long TMPDIR made the socket path too long and silently turned the guard off, so two
    // instances ran. The name no longer depends on it.
    void longTemporaryPathKeepsTheGuard()
    {
        const QByteArray saved = qgetenv("TMPDIR");
        // Three 60-character segments and their separators add 183 characters to the temporary
        // path, far beyond what a Unix domain socket path may hold.
        const QString longTemp
            = QDir::tempPath() + "/" + QString(60, 'a') + "/" + QString(60, 'b') + "/" + QString(60, 'c');
        QVERIFY(QDir().mkpath(longTemp));
        // TMPDIR then points at a folder that really exists.
        qputenv("TMPDIR", longTemp.toUtf8());
        const QString name = SingleInstance::serverName();
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        // Name, listen and notify all run under the long TMPDIR; the old value is back before the
        // first assertion.
        const bool notified = SingleInstance::notifyRunningInstance(name);
        qputenv("TMPDIR", saved);
        // The name must not be built from TMPDIR at all.
        QVERIFY(!name.startsWith(longTemp));
        QVERIFY2(server, qPrintable(name));
        QVERIFY(notified);
    }

    void secondLaunchAsksFirstToShow()
    {
        const QString name = SingleInstance::serverName();
        QVERIFY(!SingleInstance::notifyRunningInstance(name)); // nobody there yet
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        QVERIFY(server);
        QSignalSpy connections(server.get(), &QLocalServer::newConnection);
        QVERIFY(SingleInstance::notifyRunningInstance(name));
        // The connection may already have been signalled while notifyRunningInstance ran; wait()
        // only counts new emissions, so the size check catches one that came earlier.
        QVERIFY(connections.wait(2000) || connections.size() > 0);
        QLocalSocket *peer = server->nextPendingConnection();
        QVERIFY(peer);
        peer->waitForReadyRead(1000);
        // The request on the wire is exactly the five bytes "show\n".
        QCOMPARE(peer->readAll(), QByteArray("show\n"));
        delete peer;
    }

    void anyConnectionShowsTheWindow()
    {
        // The suffix keeps this server apart from the name the other tests open.
        const QString name = SingleInstance::serverName() + "-show";
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        QVERIFY(server);
        // The override makes the handler act as if there were no tray, so no system tray is
        // needed; it is cleared at the end.
        TrayHandler::setTrayAvailabilityOverride(false);
        TrayHandler tray(QIcon(), nullptr);
        SingleInstance::forwardShowRequests(server.get(), &tray);
        QSignalSpy show(&tray, &TrayHandler::showWindowRequested);

        QVERIFY(SingleInstance::notifyRunningInstance(name));
        // QTRY_COMPARE keeps running the event loop until the count reaches 1 or its timeout runs
        // out.
        QTRY_COMPARE(show.size(), 1);

        // A client that says nothing, or something else, counts the same.
        QLocalSocket silent;
        silent.connectToServer(name);
        QVERIFY(silent.waitForConnected(1000));
        // A client that only connects still raises the count, so forwarding reacts to the
        // connection, not to what is sent.
        QTRY_COMPARE(show.size(), 2);
        QLocalSocket chatty;
        chatty.connectToServer(name);
        QVERIFY(chatty.waitForConnected(1000));
        chatty.write("hello there\n");
        chatty.flush();
        QTRY_COMPARE(show.size(), 3);
        TrayHandler::setTrayAvailabilityOverride(std::nullopt);
    }

    void staleEndpointIsCleared()
    {
        const QString name = SingleInstance::serverName() + "-stale";
        // A crashed instance leaves its endpoint behind, which blocks a plain listen().
        QFile stale(QDir::isAbsolutePath(name) ? name : QDir::tempPath() + "/" + name);
        // The path is where QLocalServer puts a relative name on Unix, under QDir::tempPath(); an
        // empty file there occupies the endpoint.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QLocalServer plain;
        // A plain QLocalServer refuses the occupied name.
        QVERIFY(!plain.listen(name));
        // SingleInstance::listen succeeds on the same name, so it clears what lies there before
        // listening.
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        QVERIFY(server);
    }

    void fontOrder_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("expected");
        // Rules the rows show: a simplified-Chinese face (Noto Sans CJK SC or Noto Sans SC, not
        // the mono one) moves to the front, an Inter face comes next, the rest keep their input
        // order; names match case-insensitively and repeats are dropped. E.g. {Inter, CJK JP, CJK
        // SC, Mono CJK SC} becomes {CJK SC, Inter, CJK JP, Mono CJK SC}.
        QTest::newRow("debian faces")
            << QStringList { "Inter", "Noto Sans CJK JP", "Noto Sans CJK SC", "Noto Sans Mono CJK SC" }
            << QStringList { "Noto Sans CJK SC", "Inter", "Noto Sans CJK JP", "Noto Sans Mono CJK SC" };
        QTest::newRow("upstream faces")
            << QStringList { "Inter", "Noto Sans SC" } << QStringList { "Noto Sans SC", "Inter" };
        QTest::newRow("case-insensitive") << QStringList { "other", "inter display", "noto sans sc" }
                                          << QStringList { "noto sans sc", "inter display", "other" };
        QTest::newRow("no duplicates")
            << QStringList { "Inter", "Inter", "X" } << QStringList { "Inter", "X" };
        QTest::newRow("empty") << QStringList {} << QStringList {};
    }

    void fontOrder()
    {
        QFETCH(QStringList, families);
        QFETCH(QStringList, expected);
        QCOMPARE(FontStack::order(families), expected);
    }

    // The program's fonts lie uncompressed in its resources and are registered from there; a
    // folder on disk works the same way.
    void bundledFontsBecomeTheApplicationFont_data()
    {
        QTest::addColumn<bool>("fromResource");
        QTest::newRow("uncompressed resource") << true;
        QTest::newRow("folder on disk") << false;
    }

    void bundledFontsBecomeTheApplicationFont()
    {
#ifndef BRINDLOW_TEST_FONT
        // BRINDLOW_TEST_FONT is the path of an Inter font file given at build time; without it
        // there is nothing to register.
        QSKIP("fonts-inter is not installed");
#else
        QFETCH(bool, fromResource);
        QTemporaryDir folder;
        QString directory = QStringLiteral(":/test-fonts");
        if (!fromResource) {
            // The disk row copies that file into a temporary folder, which QTemporaryDir removes
            // when the test ends.
            QVERIFY(QFile::copy(QStringLiteral(BRINDLOW_TEST_FONT), folder.filePath("Inter-Regular.otf")));
            directory = folder.path();
        }
        // The earlier font is kept so it can be set back for the tests that follow.
        const QFont before = QGuiApplication::font();
        const QStringList stack = FontStack::registerBundledFonts(directory);
        QCOMPARE(stack, QStringList { "Inter" });
        // Registering also makes the returned stack the application font's family list.
        QCOMPARE(QGuiApplication::font().families(), stack);
        QVERIFY(QFontDatabase::families().contains("Inter"));
        QGuiApplication::setFont(before);
#endif
    }

    void missingFontDirectoryKeepsDefault()
    {
        const QFont before = QGuiApplication::font();
        // A folder that does not exist yields an empty stack and leaves the application font
        // untouched.
        QVERIFY(FontStack::registerBundledFonts(":/no-such-fonts").isEmpty());
        QCOMPARE(QGuiApplication::font(), before);
    }
};

BRINDLOW_TEST_MAIN(TestStartup)
#include "test_startup.moc"
