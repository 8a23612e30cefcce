/*
 * Gives each user a local server name, listens on it, and has a second launch connect and write
 * "show\n". forwardShowRequests turns every connection to that server into one showWindowRequested
 * signal on the tray handler, whatever the client sends or leaves unsent. The font cases check how
 * family names are ordered and that a missing font directory leaves the application font as it
 * was.
 */
#include "fontStack.h"
#include "singleInstance.h"
#include "testEnvironment.h"
#include "trayHandler.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

// The pieces of start-up that can be tested in-process: single instance and the font stack.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void sanitize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Dots, hyphens, underscores, digits and letters of any script survive. Separators,
        // spaces, colons and symbols such as $ and € each become one underscore, so in every row
        // the output keeps the input's length.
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

    void serverNameIsPerUser()
    {
        // The name depends on HOME: changing it must give another name and restoring it the same
        // one, which keeps two users' instances apart.
        const QString name = SingleInstance::serverName();
        QVERIFY(name.startsWith("com.brindlow.app-single-instance-"));
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", home + "/other-user");
        QVERIFY(SingleInstance::serverName() != name);
        qputenv("HOME", home);
        QCOMPARE(SingleInstance::serverName(), name);
    }

    void secondLaunchAsksFirstToShow()
    {
        const QString name = SingleInstance::serverName();
        // Before anything listens, notifying must report failure.
        QVERIFY(!SingleInstance::notifyRunningInstance(name)); // nobody there yet
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        QVERIFY(server);
        QSignalSpy connections(server.get(), &QLocalServer::newConnection);
        QVERIFY(SingleInstance::notifyRunningInstance(name));
        // wait() can miss a signal already emitted during notifyRunningInstance, so a spy that has
        // already recorded it also passes.
        QVERIFY(connections.wait(2000) || connections.size() > 0);
        QLocalSocket *peer = server->nextPendingConnection();
        QVERIFY(peer);
        peer->waitForReadyRead(1000);
        // The whole message is the word show and a trailing newline.
        QCOMPARE(peer->readAll(), QByteArray("show\n"));
        delete peer;
    }

    void anyConnectionShowsTheWindow()
    {
        const QString name = SingleInstance::serverName() + "-show";
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        QVERIFY(server);
        // The override is false so the handler does not depend on the desktop's tray; it is reset
        // to nullopt at the end.
        TrayHandler::setTrayAvailabilityOverride(false);
        TrayHandler tray(QIcon(), nullptr);
        SingleInstance::forwardShowRequests(server.get(), &tray);
        QSignalSpy show(&tray, &TrayHandler::showWindowRequested);

        QVERIFY(SingleInstance::notifyRunningInstance(name));
        QTRY_COMPARE(show.size(), 1);

        // A client that says nothing, or something else, counts the same.
        QLocalSocket silent;
        silent.connectToServer(name);
        QVERIFY(silent.waitForConnected(1000));
        // Each connection adds exactly one signal, so the count goes 1, 2, 3.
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
        QFile stale(QDir::tempPath() + "/" + name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QLocalServer plain;
        // A plain QLocalServer refuses the leftover file, while SingleInstance::listen clears it
        // and succeeds.
        QVERIFY(!plain.listen(name));
        std::unique_ptr<QLocalServer> server(SingleInstance::listen(name));
        QVERIFY(server);
    }

    void fontOrder_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<QStringList>("expected");
        // The rows show the rules: a Simplified Chinese Sans face comes first, an Inter face
        // second, and the rest follow in their given order. Names match without regard to case,
        // and a repeated name keeps only its first occurrence.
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

    void missingFontDirectoryKeepsDefault()
    {
        const QFont before = QGuiApplication::font();
        // A resource path that does not exist registers no families and must leave the application
        // font unchanged.
        QVERIFY(FontStack::registerBundledFonts(":/no-such-fonts").isEmpty());
        QCOMPARE(QGuiApplication::font(), before);
    }
};

BRINDLOW_TEST_MAIN(TestStartup)
#include "test_startup.moc"
