/*
 * Tests TrayHandler's close-behaviour setting, its context menu and what minimizing does with and
 * without a tray. The setting lives in the application's settings under Tray/closeBehavior:
 * storeBehavior writes or removes it before a handler is built, and storedBehavior reads what a
 * handler saved. cleanup runs after each test function, clearing the tray-availability override
 * and the stored value so each test starts with the setting absent. menuTexts flattens the menu
 * into strings so a whole menu can be compared at once.
 */
#include "appSettings.h"
#include "testEnvironment.h"
#include "trayHandler.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>

class TestTrayHandler : public QObject
{
    Q_OBJECT

    static void storeBehavior(const QVariant &value)
    {
        QSettings settings = AppSettings::create();
        if (value.isValid())
            settings.setValue("Tray/closeBehavior", value);
        else
            settings.remove("Tray/closeBehavior");
        // Syncing writes the value out so a settings object created later sees it.
        settings.sync();
    }

    static QString storedBehavior() { return AppSettings::create().value("Tray/closeBehavior").toString(); }

    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        // A submenu becomes "title:a|b|c", a checked entry gets a trailing "*" and separators are
        // skipped.
        for (QAction *action : menu->actions()) {
            if (action->menu())
                texts << action->menu()->title() + ":" + menuTexts(action->menu()).join('|');
            else if (!action->isSeparator())
                texts << action->text() + (action->isChecked() ? "*" : "");
        }
        return texts;
    }

private slots:
    void cleanup()
    {
        TrayHandler::setTrayAvailabilityOverride(std::nullopt);
        storeBehavior(QVariant());
    }

    void loadsNormalizedBehavior_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        // Rows show the stored value trimmed and lower-cased, with only tray, exit and ask kept;
        // absent, empty or any other word loads as ask.
        QTest::newRow("absent") << QVariant() << "ask";
        QTest::newRow("tray") << QVariant("tray") << "tray";
        QTest::newRow("capitals and spaces") << QVariant("  TRAY ") << "tray";
        QTest::newRow("exit") << QVariant("Exit") << "exit";
        QTest::newRow("ask") << QVariant("ask") << "ask";
        QTest::newRow("other word") << QVariant("minimize") << "ask";
        QTest::newRow("empty") << QVariant("") << "ask";
    }

    void loadsNormalizedBehavior()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        storeBehavior(stored);
        TrayHandler handler(QIcon(), nullptr);
        QCOMPARE(handler.closeBehavior(), expected);
    }

    void setCloseBehaviorPersistsOnce()
    {
        TrayHandler handler(QIcon(), nullptr);
        QSignalSpy changed(&handler, &TrayHandler::closeBehaviorChanged);
        // The value is normalized before it is stored.
        handler.setCloseBehavior("EXIT");
        QCOMPARE(handler.closeBehavior(), "exit");
        QCOMPARE(storedBehavior(), "exit");
        QCOMPARE(changed.size(), 1);
        handler.setCloseBehavior(" exit ");
        // " exit " normalizes to the current value, so nothing changes and no signal is sent.
        QCOMPARE(changed.size(), 1);
        // An unknown word falls back to ask, which does differ, so it is stored and signalled.
        handler.setCloseBehavior("nonsense");
        QCOMPARE(handler.closeBehavior(), "ask");
        QCOMPARE(storedBehavior(), "ask");
        QCOMPARE(changed.size(), 2);

        TrayHandler reloaded(QIcon(), nullptr);
        QCOMPARE(reloaded.closeBehavior(), "ask");
    }

    void withoutTrayMinimizeExits()
    {
        TrayHandler::setTrayAvailabilityOverride(false);
        TrayHandler handler(QIcon(), nullptr);
        // The override alone makes the handler report no tray and create no icon.
        QVERIFY(!handler.available());
        QVERIFY(!handler.trayIcon());
        QSignalSpy exitChanged(&handler, &TrayHandler::exitRequestedChanged);
        QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
        // quit() only ends a running loop: run one so that the request is observable.
        QTimer::singleShot(0, &handler, &TrayHandler::minimizeToTray);
        // This timer ends the loop with 1 if minimizeToTray never quits it; a return of 0 shows
        // the quit came from the handler.
        QTimer::singleShot(5000, qApp, [] { qApp->exit(1); });
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(handler.exitRequested());
        QCOMPARE(exitChanged.size(), 1);
        handler.exitApplication();
        // Asking to exit a second time does not signal again.
        QCOMPARE(exitChanged.size(), 1);
    }

    void menuWithTray()
    {
        TrayHandler::setTrayAvailabilityOverride(true);
        storeBehavior("tray");
        TrayHandler handler(QIcon(":/branding/logo.svg"), nullptr);
        QVERIFY(handler.available());
        QVERIFY(handler.trayIcon());
        // The tooltip is the program's display name.
        QCOMPARE(handler.trayIcon()->toolTip(), "Brindlow VPN");
        // Order: open, the close-behaviour submenu with the stored tray choice checked, then exit.
        QCOMPARE(menuTexts(handler.contextMenu()),
                 (QStringList { "Open app", "Close behavior:Ask every time|Minimize to tray*|Exit app",
                                "Exit app" }));

        // "%1" takes the display name, a blank value keeps the English text and keys the menu does
        // not use are ignored.
        handler.setMenuTranslations({ { "open_app", "打开 %1" },
                                      { "close_behavior", "关闭行为" },
                                      { "ask_every_time", "   " },
                                      { "minimize_to_tray", "最小化到托盘" },
                                      { "exit_application", "退出" },
                                      { "unrelated", "x" } });
        QCOMPARE(menuTexts(handler.contextMenu()),
                 (QStringList { "打开 Brindlow VPN", "关闭行为:Ask every time|最小化到托盘*|退出", "退出" }));

        // A later map replaces the earlier one completely.
        handler.setMenuTranslations({ { "exit_application", "結束" } });
        // Keys missing from the new map fall back to English.
        QCOMPARE(
            menuTexts(handler.contextMenu()),
            (QStringList { "Open app", "Close behavior:Ask every time|Minimize to tray*|結束", "結束" }));

        // Choosing a submenu entry is the same as writing the property.
        QSignalSpy changed(&handler, &TrayHandler::closeBehaviorChanged);
        // The submenu sits at index 1 and its third entry is the exit choice.
        QMenu *submenu = handler.contextMenu()->actions().at(1)->menu();
        submenu->actions().at(2)->trigger();
        QCOMPARE(handler.closeBehavior(), "exit");
        QCOMPARE(storedBehavior(), "exit");
        QCOMPARE(changed.size(), 1);
        submenu->actions().at(2)->trigger();
        // Choosing the current value again emits nothing.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(menuTexts(handler.contextMenu()).at(1),
                 "Close behavior:Ask every time|Minimize to tray|結束*");

        QSignalSpy show(&handler, &TrayHandler::showWindowRequested);
        handler.contextMenu()->actions().at(0)->trigger();
        emit handler.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        emit handler.trayIcon()->activated(QSystemTrayIcon::Context);
        emit handler.trayIcon()->activated(QSystemTrayIcon::MiddleClick);
        // Only the menu's open entry and the DoubleClick activation ask for the window; Context
        // and MiddleClick do not, so the count is 2.
        QCOMPARE(show.size(), 2);

        // With a tray, minimizing leaves the process alone.
        handler.minimizeToTray();
        QVERIFY(!handler.exitRequested());
    }
};

BRINDLOW_TEST_MAIN(TestTrayHandler)
#include "test_trayHandler.moc"
