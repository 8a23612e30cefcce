#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "service.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The connection road with the keyboard alone, in the real window over the real objects: from the
// signed-out page to the log-in view, the log-in typed and sent with Return, the greeting
// announcement closed with Escape, a connection, the route picker opened, a country picked, and a
// disconnection. Every step is a key press (Tab, Shift+Tab, the arrows, Return, Escape and typed
// characters); the test only reads what the window shows. Each control Tab lands on shows its
// focus ring.
class TestRoadKeyboard : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    // The focused control shows its ring: a FocusRing among its children, shown.
    bool ringShown() const
    {
        QQuickItem *item = m_road.focused();
        if (!item)
            return false;
        const QList<QQuickItem *> below = item->findChildren<QQuickItem *>();
        return std::any_of(below.cbegin(), below.cend(), [](QQuickItem *child) {
            return QByteArray(child->metaObject()->className()).startsWith("FocusRing") && child->isVisible();
        });
    }

    QObject *page() const { return m_road.find(QStringLiteral("subscriptionsPage")); }
    bool pickerOpen() const { return page()->property("nodePickerOpen").toBool(); }

    bool statusReads(const QString &text) const
    {
        const bool reached = InterfaceRoad::waitFor(
            [&] { return m_road.textOf(QStringLiteral("powerStatusText")) == text; }, 15000);
        if (!reached)
            qWarning() << "status reads" << m_road.textOf(QStringLiteral("powerStatusText")) << "not" << text;
        return reached;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        QVERIFY(m_road.load());
        QVERIFY(m_road.activate());
        QVERIFY(m_road.waitUntilUncovered());
    }

    void logInConnectPickAndDisconnectByKeys()
    {
        // Signed out, the page's power control leads to the log-in view.
        QVERIFY(m_road.waitForItem(QStringLiteral("emptyPowerButton")));
        QVERIFY(m_road.tabTo(QStringLiteral("emptyPowerButton")));
        QVERIFY(ringShown());
        m_road.press(Qt::Key_Return);
        QVERIFY(m_road.waitForItem(QStringLiteral("loginView")));

        // The form, typed; Return in the password field logs in.
        QVERIFY(m_road.menuSlidAway());
        QVERIFY(m_road.tabTo(QStringLiteral("emailField")));
        m_road.type(QString::fromLatin1(FakeBackend::DemoEmail));
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("passwordField"));
        m_road.type(QString::fromLatin1(FakeBackend::DemoPassword));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); }));

        // The greeting announcement takes the keyboard; Escape closes it.
        const auto announcementShown = [this] {
            QQuickItem *title = m_road.find(QStringLiteral("announcementDialogTitle"));
            return title && title->isVisible();
        };
        QVERIFY(InterfaceRoad::waitFor(announcementShown, 20000));
        const bool keyboardInAnnouncement = InterfaceRoad::waitFor([this] {
            QQuickItem *popupItem = m_road.find(QStringLiteral("announcementDialogTitle"));
            while (popupItem && !popupItem->inherits("QQuickPopupItem"))
                popupItem = popupItem->parentItem();
            return popupItem && m_road.focused()
                && (popupItem == m_road.focused() || popupItem->isAncestorOf(m_road.focused()));
        });
        QVERIFY2(keyboardInAnnouncement,
                 qPrintable(QStringLiteral("the keyboard is on ") + m_road.focusedName()));
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([&] { return !announcementShown(); }));

        // The plans loaded, the power control connects.
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); },
                                       20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("powerButton")));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !page()->property("showingSubscriptionLoadingState").toBool(); }));
        QVERIFY(statusReads(QStringLiteral("Click Connect")));
        QVERIFY(m_road.tabTo(QStringLiteral("powerButton")));
        QVERIFY(ringShown());
        m_road.press(Qt::Key_Return);
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));
        QVERIFY(InterfaceRoad::waitFor([this] { return m_road.connection()->getIsConnected(); }));

        // The route selector, next in the Tab order, opens the picker; the keyboard goes in.
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodeSelectorButton"));
        QVERIFY(ringShown());
        m_road.press(Qt::Key_Return);
        QVERIFY(pickerOpen());
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodePickerBackButton"));
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_JP::vip")));
        // Tab lands on the route in use, Auto; the arrows go on to Japan.
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("autoRouteRow"));
        for (int step = 0; step < 12 && m_road.focusedName() != QLatin1String("nodePickerRow_JP::vip");
             ++step)
            m_road.press(Qt::Key_Down);
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodePickerRow_JP::vip"));
        QVERIFY(ringShown());
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([this] { return !pickerOpen(); }));
        QVERIFY(
            InterfaceRoad::waitFor([this] { return m_road.currentRoute() == QLatin1String("JP-VIP-1"); }));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.textOf(QStringLiteral("nodeSelectorLabel")) == "Japan"; }));
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));

        // The keyboard is back on the route selector; the power control, one step back,
        // disconnects.
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.focusedName() == QLatin1String("nodeSelectorButton"); }));
        m_road.press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(m_road.focusedName(), QStringLiteral("powerButton"));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([this] { return !m_road.connection()->getIsConnected(); }));
        QVERIFY(statusReads(QStringLiteral("Click Connect")));

        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadKeyboard)
#include "test_road_keyboard.moc"
