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
// disconnection. Every step is a key press (Tab, Shift+Tab, Return, Escape and typed characters);
// the test only reads what the window shows. Each control Tab lands on shows its focus ring.
class TestRoadKeyboard : public QObject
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

    // Presses Tab (or Shift+Tab) until the control named `objectName` has the keyboard; at most
    // `steps` presses, as a user walks the window.
    bool tabTo(const QString &objectName, int steps = 30, bool backwards = false)
    {
        for (int step = 0; step < steps; ++step) {
            if (focusedName() == objectName)
                return true;
            press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
        if (focusedName() == objectName)
            return true;
        qWarning() << "Tab did not reach" << objectName << "- the keyboard is on" << focused();
        return false;
    }

    // The focused control shows its ring: a FocusRing among its children, shown.
    bool ringShown() const
    {
        QQuickItem *item = focused();
        if (!item)
            return false;
        const QList<QQuickItem *> below = item->findChildren<QQuickItem *>();
        return std::any_of(below.cbegin(), below.cend(), [](QQuickItem *child) {
            return QByteArray(child->metaObject()->className()).startsWith("FocusRing") && child->isVisible();
        });
    }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_road.window(), c.toLatin1());
    }

    QString textOf(const QString &objectName) const
    {
        QQuickItem *item = m_road.find(objectName);
        return item ? item->property("text").toString() : QString();
    }

    QObject *page() const { return m_road.find(QStringLiteral("subscriptionsPage")); }
    bool pickerOpen() const { return page()->property("nodePickerOpen").toBool(); }

    bool statusReads(const QString &text) const
    {
        const bool reached = InterfaceRoad::waitFor(
            [&] { return textOf(QStringLiteral("powerStatusText")) == text; }, 15000);
        if (!reached)
            qWarning() << "status reads" << textOf(QStringLiteral("powerStatusText")) << "not" << text;
        return reached;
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

    void logInConnectPickAndDisconnectByKeys()
    {
        // Signed out, the page's power control leads to the log-in view.
        QVERIFY(m_road.waitForItem(QStringLiteral("emptyPowerButton")));
        QVERIFY(tabTo(QStringLiteral("emptyPowerButton")));
        QVERIFY(ringShown());
        press(Qt::Key_Return);
        QVERIFY(m_road.waitForItem(QStringLiteral("loginView")));

        // The form, typed; Return in the password field logs in.
        QVERIFY(InterfaceRoad::waitFor([this] {
            QQuickItem *menu = m_road.find(QStringLiteral("menuOverlay"));
            return menu->x() == -menu->width();
        }));
        QVERIFY(tabTo(QStringLiteral("emailField")));
        type(QString::fromLatin1(FakeBackend::DemoEmail));
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("passwordField"));
        type(QString::fromLatin1(FakeBackend::DemoPassword));
        press(Qt::Key_Return);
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
            return popupItem && focused() && (popupItem == focused() || popupItem->isAncestorOf(focused()));
        });
        QVERIFY2(keyboardInAnnouncement, qPrintable(QStringLiteral("the keyboard is on ") + focusedName()));
        press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([&] { return !announcementShown(); }));

        // The plans loaded, the power control connects.
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); },
                                       20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("powerButton")));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !page()->property("showingSubscriptionLoadingState").toBool(); }));
        QVERIFY(statusReads(QStringLiteral("Click Connect")));
        QVERIFY(tabTo(QStringLiteral("powerButton")));
        QVERIFY(ringShown());
        press(Qt::Key_Return);
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));
        QVERIFY(InterfaceRoad::waitFor([this] { return m_road.connection()->getIsConnected(); }));

        // The route selector, next in the Tab order, opens the picker; the keyboard goes in.
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("nodeSelectorButton"));
        QVERIFY(ringShown());
        press(Qt::Key_Return);
        QVERIFY(pickerOpen());
        QCOMPARE(focusedName(), QStringLiteral("nodePickerBackButton"));
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_JP::vip")));
        QVERIFY(tabTo(QStringLiteral("nodePickerRow_JP::vip")));
        QVERIFY(ringShown());
        press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([this] { return !pickerOpen(); }));
        QVERIFY(
            InterfaceRoad::waitFor([this] { return m_road.currentRoute() == QLatin1String("JP-VIP-1"); }));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return textOf(QStringLiteral("nodeSelectorLabel")) == "Japan"; }));
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));

        // The keyboard is back on the route selector; the power control, one step back,
        // disconnects.
        QVERIFY(
            InterfaceRoad::waitFor([this] { return focusedName() == QLatin1String("nodeSelectorButton"); }));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("powerButton"));
        press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([this] { return !m_road.connection()->getIsConnected(); }));
        QVERIFY(statusReads(QStringLiteral("Click Connect")));

        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadKeyboard)
#include "test_road_keyboard.moc"
