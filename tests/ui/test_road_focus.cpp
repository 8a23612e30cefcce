#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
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

    // The demo log-in typed into the log-in view and sent with Return in the password field.
    bool logInWithReturn()
    {
        if (!m_road.waitForItem(QStringLiteral("loginView"))
            || !m_road.tabTo(QStringLiteral("emailField"), 40))
            return false;
        m_road.type(QString::fromLatin1(FakeBackend::DemoEmail));
        m_road.press(Qt::Key_Tab);
        if (m_road.focusedName() != QLatin1String("passwordField"))
            return false;
        m_road.type(QString::fromLatin1(FakeBackend::DemoPassword));
        m_road.press(Qt::Key_Return);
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
        QVERIFY(m_road.activate());
        QVERIFY(m_road.waitUntilUncovered());
    }

    // The run's first log-in brings the greeting pop-up; Escape closes it over the connection page.
    void escapeOnTheGreetingLeavesTheKeyboardOnThePowerControl()
    {
        QVERIFY(m_road.menuAsks("loginRequested"));
        QVERIFY(logInWithReturn());
        QVERIFY(InterfaceRoad::waitFor([this] { return announcementShown(); }, 20000));
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *title = m_road.find(QStringLiteral("announcementDialogTitle"));
            QQuickItem *popupItem = title;
            while (popupItem && !popupItem->inherits("QQuickPopupItem"))
                popupItem = popupItem->parentItem();
            return popupItem && m_road.focused()
                && (popupItem == m_road.focused() || popupItem->isAncestorOf(m_road.focused()));
        }));
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([this] { return !announcementShown(); }));
        QVERIFY(m_road.keyboardReaches(QStringLiteral("powerButton")));
        // Tab goes on from there: the route selector is next.
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodeSelectorButton"));
    }

    // A later log-in brings no pop-up: the keyboard goes from the log-in view to the connection
    // page, and stays on its power control as the plans arrive and the plan card replaces the empty
    // page.
    void logInByReturnLeavesTheKeyboardOnThePowerControl()
    {
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
        QVERIFY(logInWithReturn());
        QVERIFY(m_road.keyboardReaches(QStringLiteral("powerButton")));
        QVERIFY(!announcementShown());
    }

    // Reply, pressed with the keyboard, greys out as the reply leaves: the keyboard goes on to the
    // reply field.
    void ticketReplyLeavesTheKeyboardInTheReplyField()
    {
        QVERIFY(m_road.openSection(2, QStringLiteral("Support")));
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
        m_road.press(Qt::Key_Return);
        QObject *drawer = page->findChild<QObject *>(QStringLiteral("detailDrawer"));
        QVERIFY(drawer);
        QVERIFY(InterfaceRoad::waitFor([drawer] { return drawer->property("opened").toBool(); }));

        QVERIFY(m_road.tabTo(QStringLiteral("replyInput"), 40));
        m_road.type(QStringLiteral("Still slow tonight."));
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("replyButton"));
        const qsizetype sent = m_road.backend().requestsTo(QStringLiteral("/v1/public/ticket/follow")).size();
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([&] {
            return m_road.backend().requestsTo(QStringLiteral("/v1/public/ticket/follow")).size() > sent
                && m_road.find(QStringLiteral("replyInput"))->property("text").toString().isEmpty();
        }));
        QVERIFY(m_road.keyboardReaches(QStringLiteral("replyInput")));
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadFocus)
#include "test_road_focus.moc"
