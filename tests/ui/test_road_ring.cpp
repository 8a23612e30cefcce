#include "authHandler.h"
#include "browserStandIn.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "testEnvironment.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The keyboard's ring in the real window: it shows where the keyboard gave the focus and nowhere
// a mouse user went. The same places are reached twice, by the mouse alone and by the keyboard
// alone (the log-in and its greeting, the route picker, a purchase's payment screen left, a
// ticket's sheet closed); the mouse leaves no ring anywhere, the keyboard leaves one on the control
// it is on. A start-up with a saved session greets the user while nothing holds the keyboard:
// closing the greeting hands it to the power control.
class TestRoadRing : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;
    BrowserStandIn m_browser;

    // Once the window has drawn what the last step changed: no ring anywhere.
    bool noRing(const char *where)
    {
        QSignalSpy frame(m_road.window(), &QQuickWindow::frameSwapped);
        m_road.window()->update();
        if (!InterfaceRoad::waitFor([&frame] { return frame.count() > 0; }))
            return false;
        const QList<QQuickItem *> shown = m_road.ringsShown();
        if (!shown.isEmpty())
            qWarning() << where << ": a ring shows on" << shown << "with the keyboard on" << m_road.focused();
        return shown.isEmpty();
    }

    // The ring on the control that holds the keyboard, and on nothing else.
    bool ringOn(const QString &objectName)
    {
        if (!m_road.keyboardReaches(objectName))
            return false;
        const bool alone = InterfaceRoad::waitFor([&] {
            const QList<QQuickItem *> shown = m_road.ringsShown();
            return shown.size() == 1 && shown.first() == m_road.focused();
        });
        if (!alone)
            qWarning() << "rings on" << m_road.ringsShown() << "with the keyboard on" << m_road.focused();
        return alone;
    }

    bool greetingShown() const
    {
        QQuickItem *title = m_road.find(QStringLiteral("announcementDialogTitle"));
        return title && title->isVisible();
    }

    QObject *storePage() const { return m_road.find(QStringLiteral("storePage")); }

    // The store at rest, its catalogue in and drawn.
    bool storeSettled()
    {
        QObject *page = storePage();
        return page
            && InterfaceRoad::waitFor(
                   [page] {
                       return page->property("active").toBool()
                           && !page->property("showingPageLoading").toBool()
                           && !page->property("pendingPageRefresh").toBool();
                   },
                   20000)
            && m_road.waitForItem(QStringLiteral("planRow0"))
            && m_road.waitUntilPlaced(m_road.find(QStringLiteral("planRow0")));
    }

    // The checkout sheet slid in and at rest, its price in.
    bool sheetAtRest()
    {
        QObject *drawer = storePage()->findChild<QObject *>(QStringLiteral("purchaseDrawer"));
        return drawer && InterfaceRoad::waitFor([this, drawer] {
                   return drawer->property("opened").toBool() && drawer->property("position").toReal() == 1.0
                       && m_road.find(QStringLiteral("checkoutSubmitButton"))->isEnabled();
               });
    }

    // The payment screen waits for the payment, the sheet gone from over it (a modal sheet takes
    // the clicks until it is).
    bool waitingForPayment()
    {
        QObject *page = storePage();
        return InterfaceRoad::waitFor(
                   [page] {
                       return page->property("paymentState").toString() == QLatin1String("waiting")
                           && !page->property("checkoutSheetVisible").toBool();
                   },
                   20000)
            && m_road.waitForItem(QStringLiteral("paymentReturnButton"));
    }

    bool backInTheStore()
    {
        QObject *page = storePage();
        return InterfaceRoad::waitFor([page] { return !page->property("paymentOverlayOpen").toBool(); });
    }

    bool ticketSheet(bool open)
    {
        QObject *drawer
            = m_road.find(QStringLiteral("ticketPage"))->findChild<QObject *>(QStringLiteral("detailDrawer"));
        return drawer && InterfaceRoad::waitFor([drawer, open] {
                   return open ? drawer->property("opened").toBool()
                               : drawer->property("position").toReal() == 0.0;
               });
    }

    bool firstTicketShown()
    {
        return m_road.openSection(2, QStringLiteral("Support"))
            && m_road.waitForItem(QStringLiteral("ticketRow"), 20000)
            && m_road.waitUntilPlaced(m_road.find(QStringLiteral("ticketRow")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        // A saved session: the window opens on it, and the greeting comes with nothing focused.
        QVERIFY(m_road.logInDemo());
        QVERIFY(m_road.load());
        QVERIFY(m_road.activate());
    }

    void greetingAtStartUpHandsTheKeyboardToThePowerControl()
    {
        QVERIFY(InterfaceRoad::waitFor([this] { return greetingShown(); }, 20000));
        QVERIFY(m_road.waitUntilUncovered());
        m_road.press(Qt::Key_Escape);
        QVERIFY(InterfaceRoad::waitFor([this] { return !greetingShown(); }));
        QVERIFY(ringOn(QStringLiteral("powerButton")));
        // Tab goes on from there.
        m_road.press(Qt::Key_Tab);
        QVERIFY(ringOn(QStringLiteral("nodeSelectorButton")));
    }

    void mouseLeavesNoRing()
    {
        // A new run's first log-in, greeted again.
        m_road.rootObject()->setProperty("lastPopupAnnouncementId", 0);
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), QString::fromLatin1(FakeBackend::DemoEmail)));
        QVERIFY(
            m_road.typeInto(QStringLiteral("passwordField"), QString::fromLatin1(FakeBackend::DemoPassword)));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); }));
        QVERIFY(m_road.closeAnnouncementPopup());
        QVERIFY(m_road.keyboardReaches(QStringLiteral("powerButton")));
        QVERIFY(m_road.waitUntilUncovered());
        QVERIFY(noRing("the greeting closed"));

        // A route chosen in the picker.
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorButton")));
        QVERIFY(m_road.waitForItem(QStringLiteral("autoRouteRow")));
        QVERIFY(noRing("the picker open"));
        QVERIFY(m_road.click(QStringLiteral("autoRouteRow")));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("nodePickerPage"))->isVisible(); }));
        QVERIFY(m_road.keyboardReaches(QStringLiteral("powerButton")));
        QVERIFY(noRing("a route chosen"));

        // A purchase: the payment screen, and back to the store.
        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
        QVERIFY(storeSettled());
        QVERIFY(m_road.click(QStringLiteral("planRow0")));
        QVERIFY(m_road.click(QStringLiteral("noRefundUnderstandButton")));
        QVERIFY(sheetAtRest());
        QVERIFY(m_road.click(QStringLiteral("checkoutSubmitButton")));
        QVERIFY(waitingForPayment());
        QVERIFY(m_road.keyboardReaches(QStringLiteral("paymentReturnButton")));
        QVERIFY(noRing("the payment screen"));
        QVERIFY(m_road.click(QStringLiteral("paymentReturnButton")));
        QVERIFY(backInTheStore());
        QVERIFY(m_road.keyboardReaches(QStringLiteral("planRow0")));
        QVERIFY(noRing("back in the store"));

        // A ticket's sheet, and its back button.
        QVERIFY(firstTicketShown());
        QVERIFY(m_road.click(QStringLiteral("ticketRow")));
        QVERIFY(ticketSheet(true));
        QVERIFY(m_road.click(QStringLiteral("drawerBackButton")));
        QVERIFY(ticketSheet(false));
        QVERIFY(noRing("the ticket's sheet closed"));
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }

    void keysLeaveTheirRing()
    {
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(m_road.waitForItem(QStringLiteral("loginView")));
        QVERIFY(m_road.tabTo(QStringLiteral("emailField"), 40));
        m_road.type(QString::fromLatin1(FakeBackend::DemoEmail));
        m_road.press(Qt::Key_Tab);
        m_road.type(QString::fromLatin1(FakeBackend::DemoPassword));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); }));
        QVERIFY(m_road.waitUntilUncovered());
        QVERIFY(ringOn(QStringLiteral("powerButton")));

        // The route picker: its back button first, then the route selector again.
        QVERIFY(m_road.tabTo(QStringLiteral("nodeSelectorButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(ringOn(QStringLiteral("nodePickerBackButton")));
        m_road.press(Qt::Key_Tab);
        QVERIFY(ringOn(QStringLiteral("autoRouteRow")));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("nodePickerPage"))->isVisible(); }));
        QVERIFY(ringOn(QStringLiteral("nodeSelectorButton")));

        // A purchase by the keyboard: the payment screen, and back on the term that was bought.
        QVERIFY(m_road.openSection(1, QStringLiteral("Store")));
        QVERIFY(storeSettled());
        QVERIFY(m_road.tabTo(QStringLiteral("planRow0")));
        m_road.press(Qt::Key_Return);
        QVERIFY(ringOn(QStringLiteral("noRefundUnderstandButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(sheetAtRest());
        QVERIFY(m_road.tabTo(QStringLiteral("checkoutSubmitButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(waitingForPayment());
        QVERIFY(ringOn(QStringLiteral("paymentReturnButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(backInTheStore());
        QVERIFY(ringOn(QStringLiteral("planRow0")));

        // A ticket's sheet, opened and left by its back button.
        QVERIFY(firstTicketShown());
        QVERIFY(m_road.tabTo(QStringLiteral("ticketRow"), 40));
        m_road.press(Qt::Key_Return);
        QVERIFY(ticketSheet(true));
        QVERIFY(m_road.tabTo(QStringLiteral("drawerBackButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(ticketSheet(false));
        QVERIFY(ringOn(QStringLiteral("ticketRow")));
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadRing)
#include "test_road_ring.moc"
