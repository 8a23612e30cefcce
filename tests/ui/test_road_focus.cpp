#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// Where the keyboard goes when what held it goes away, in the real window with the keyboard
// alone: a log-in sent with Return leaves the log-in view (with the greeting pop-up, closed with
// Escape, and without it), and a ticket reply sent from its button greys the button out. Each time
// the keyboard lands where the user's next step is, and Tab goes on from there.
class TestRoadFocus : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    QQuickItem *focused() const { return m_road.window()->activeFocusItem(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_road.window(), key, modifiers);
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_road.window(), c.toLatin1());
    }

    bool tabTo(const QString &objectName, int steps = 40)
    {
        for (int step = 0; step < steps && focusedName() != objectName; ++step)
            press(Qt::Key_Tab);
        if (focusedName() == objectName)
            return true;
        qWarning() << "Tab did not reach" << objectName << "- the keyboard is on" << focused();
        return false;
    }

    bool keyboardOn(const QString &objectName)
    {
        const bool reached = InterfaceRoad::waitFor([&] { return focusedName() == objectName; }, 20000);
        if (!reached)
            qWarning() << "the keyboard is on" << focused() << "not on" << objectName;
        return reached;
    }

    QObject *shell() const { return m_road.find(QStringLiteral("mainContent")); }

    // The side menu's request as its control raises it, once the menu has slid in.
    bool menuAsks(const char *signal, const QVariant &argument = QVariant())
    {
        const bool uncovered = InterfaceRoad::waitFor([this] {
            const SubscribeHandler *plans = SubscribeHandler::getInstance();
            QQuickItem *overlay = m_road.find(QStringLiteral("overlayLayer"));
            return (!AuthHandler::getInstance()->isLoggedIn()
                    || (plans->hasFetchedNodes() && !plans->isLoading()))
                && (!overlay || !overlay->isVisible());
        });
        if (!uncovered || !m_road.click(QStringLiteral("menuButton"))
            || !InterfaceRoad::waitFor([this] { return shell()->property("showingMenu").toBool(); }))
            return false;
        QObject *menu = m_road.find(QStringLiteral("menuPage"));
        const bool asked = argument.isValid()
            ? QMetaObject::invokeMethod(menu, signal, Q_ARG(int, argument.toInt()))
            : QMetaObject::invokeMethod(menu, signal);
        return asked && InterfaceRoad::waitFor([this] {
                   QQuickItem *overlay = m_road.find(QStringLiteral("menuOverlay"));
                   return !shell()->property("showingMenu").toBool() && overlay->x() == -overlay->width();
               });
    }

    // The demo log-in typed into the log-in view and sent with Return in the password field.
    bool logInWithReturn()
    {
        if (!m_road.waitForItem(QStringLiteral("loginView")) || !tabTo(QStringLiteral("emailField")))
            return false;
        type(QString::fromLatin1(FakeBackend::DemoEmail));
        press(Qt::Key_Tab);
        if (focusedName() != QLatin1String("passwordField"))
            return false;
        type(QString::fromLatin1(FakeBackend::DemoPassword));
        press(Qt::Key_Return);
        return InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); });
    }

    // The shown row of a ticket, by its subject, among the items the page draws.
    static QQuickItem *visibleTicketRow(QQuickItem *item, const QString &subject)
    {
        if (item->objectName() == QLatin1String("ticketRow") && item->isVisible()
            && item->property("ticketData").toMap().value(QStringLiteral("subject")).toString() == subject)
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *row = visibleTicketRow(child, subject))
                return row;
        }
        return nullptr;
    }

    bool announcementShown() const
    {
        QQuickItem *title = m_road.find(QStringLiteral("announcementDialogTitle"));
        return title && title->isVisible();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        QVERIFY(m_road.load());
        m_road.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_road.window()));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("overlayLayer"))->isVisible(); }));
    }

    // The run's first log-in brings the greeting pop-up; Escape closes it over the connection page.
    void escapeOnTheGreetingLeavesTheKeyboardOnThePowerControl()
    {
        QVERIFY(menuAsks("loginRequested"));
        QVERIFY(logInWithReturn());
        QVERIFY(InterfaceRoad::waitFor([this] { return announcementShown(); }, 20000));
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *title = m_road.find(QStringLiteral("announcementDialogTitle"));
            QQuickItem *popupItem = title;
            while (popupItem && !popupItem->inherits("QQuickPopupItem"))
                popupItem = popupItem->parentItem();
            return popupItem && focused() && (popupItem == focused() || popupItem->isAncestorOf(focused()));
        }));
        press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([this] { return !announcementShown(); }));
        QVERIFY(keyboardOn(QStringLiteral("powerButton")));
        // Tab goes on from there: the route selector is next.
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("nodeSelectorButton"));
    }

    // A later log-in brings no pop-up: the keyboard goes from the log-in view to the connection
    // page, and stays on its power control as the plans arrive and the plan card replaces the empty
    // page.
    void logInByReturnLeavesTheKeyboardOnThePowerControl()
    {
        QVERIFY(menuAsks("logoutRequested"));
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
        QVERIFY(logInWithReturn());
        QVERIFY(keyboardOn(QStringLiteral("powerButton")));
        QVERIFY(!announcementShown());
    }

    // Reply, pressed with the keyboard, greys out as the reply leaves: the keyboard goes on to the
    // reply field.
    void ticketReplyLeavesTheKeyboardInTheReplyField()
    {
        QVERIFY(menuAsks("sectionSelected", 2));
        // The section changes a turn after the menu's choice; its page is made as it first shows.
        QQuickItem *page = nullptr;
        QVERIFY(InterfaceRoad::waitFor([&] {
            page = m_road.find(QStringLiteral("ticketPage"));
            return page && page->isVisible() && page->property("active").toBool();
        }));
        QQuickItem *row = nullptr;
        QVERIFY(InterfaceRoad::waitFor(
            [&] {
                return (row = visibleTicketRow(page, QStringLiteral("Japan routes slow in the evening")));
            },
            20000));
        row->forceActiveFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("detailDrawer"));
        QVERIFY(drawer);
        QVERIFY(InterfaceRoad::waitFor([drawer] { return drawer->property("opened").toBool(); }));

        QVERIFY(tabTo(QStringLiteral("replyInput")));
        type(QStringLiteral("Still slow tonight."));
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("replyButton"));
        const qsizetype sent = m_road.backend().requestsTo(QStringLiteral("/v1/public/ticket/follow")).size();
        press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([&] {
            return m_road.backend().requestsTo(QStringLiteral("/v1/public/ticket/follow")).size() > sent
                && m_road.find(QStringLiteral("replyInput"))->property("text").toString().isEmpty();
        }));
        QVERIFY(keyboardOn(QStringLiteral("replyInput")));
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadFocus)
#include "test_road_focus.moc"
