#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "service.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QAccessible>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QSettings>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

// The connection page in the real window over the real objects, against the fake backend and
// the proxy core stand-in, reached through the shell: a signed-out user's power button asks for
// the log-in, the demo account logs in through the log-in view and lands on the page, a VIP user picks a
// country, connects, finds the picker marking the route in use (for a screen reader too) and staying
// open on Escape, switches route and disconnects; the picker left open through a log-out holds the
// keyboard after the next log-in; after a log-out from the side menu, a user with only the free plan
// meets the locked routes and connects on the free route.
//
// With BRINDLOW_SCREENSHOT_DIR set, the road also saves pictures of the window on its way (dark
// with BRINDLOW_SCREENSHOT_DARK=1) and ends with a look at the page in Chinese.
class TestRoadConnection : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    bool statusReads(const QString &text, int timeoutMs = 10000) const
    {
        const bool reached = InterfaceRoad::waitFor(
            [&] { return m_road.textOf(QStringLiteral("powerStatusText")) == text; }, timeoutMs);
        if (!reached)
            qWarning() << "status reads" << m_road.textOf(QStringLiteral("powerStatusText")) << "not" << text;
        return reached;
    }

    bool routeIs(const QString &tag) const
    {
        const bool reached = InterfaceRoad::waitFor([&] { return m_road.currentRoute() == tag; }, 10000);
        if (!reached)
            qWarning() << "core route" << m_road.currentRoute() << "not" << tag;
        return reached;
    }

    static QString screenshotDir() { return qEnvironmentVariable("BRINDLOW_SCREENSHOT_DIR"); }

    void snapshot(const QString &name) const
    {
        if (screenshotDir().isEmpty())
            return;
        QTest::qWait(250); // let the animations of the moment show
        const QString mode = qEnvironmentVariableIntValue("BRINDLOW_SCREENSHOT_DARK")
            ? QStringLiteral("dark")
            : QStringLiteral("light");
        QDir().mkpath(screenshotDir());
        m_road.window()->grabWindow().save(screenshotDir() + QLatin1Char('/') + name + QLatin1Char('-') + mode
                                           + QStringLiteral(".png"));
    }

    QObject *page() const { return m_road.find(QStringLiteral("subscriptionsPage")); }
    QObject *shell() const { return m_road.find(QStringLiteral("mainContent")); }
    QString title() const { return m_road.textOf(QStringLiteral("headerTitle")); }
    bool pickerOpen() const { return page()->property("nodePickerOpen").toBool(); }

    // What a screen reader learns of a route picker row: 1 a checked choice, 0 one not checked, -1
    // no choice at all.
    int heardChecked(const QString &row) const
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_road.find(row));
        if (!accessible || !accessible->isValid() || accessible->role() != QAccessible::RadioButton
            || !accessible->state().checkable)
            return -1;
        return accessible->state().checked ? 1 : 0;
    }

    // The name and the description a screen reader reads for an item.
    QStringList heard(const QString &item) const
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_road.find(item));
        if (!accessible || !accessible->isValid())
            return {};
        return { accessible->text(QAccessible::Name), accessible->text(QAccessible::Description) };
    }

    // The side menu slid out and no background fetch of the plans running (one rebuilds the
    // picker's rows under the pointer).
    bool settled() const
    {
        return m_road.menuSlidAway()
            && InterfaceRoad::waitFor([] { return !SubscribeHandler::getInstance()->isLoading(); });
    }

    // Logs in through the log-in view's own fields: by e-mail, or by telephone (with the mode switch).
    bool logInThroughTheView(bool byTelephone = false)
    {
        // The view in front and the side menu slid out of the way of its controls.
        if (!m_road.waitForItem(QStringLiteral("loginView")) || !m_road.menuSlidAway())
            return false;
        if (byTelephone
            && !(m_road.click(QStringLiteral("switchLoginMethodButton"))
                 && m_road.typeInto(QStringLiteral("phoneField"),
                                    QString::fromLatin1(FakeBackend::DemoTelephone))))
            return false;
        if (!byTelephone
            && !m_road.typeInto(QStringLiteral("emailField"), QString::fromLatin1(FakeBackend::DemoEmail)))
            return false;
        return m_road.typeInto(QStringLiteral("passwordField"),
                               QString::fromLatin1(FakeBackend::DemoPassword))
            && m_road.click(QStringLiteral("loginButton"))
            && InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); });
    }

    // The connection section in front after a log-in, its plans loaded by the page itself.
    void pageShownLoggedIn(const std::function<bool()> &logIn)
    {
        QVERIFY(logIn());
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Connect"); }));
        QVERIFY(page()->property("active").toBool());
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QVERIFY(InterfaceRoad::waitFor([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); },
                                       20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("subscriptionCard")));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !page()->property("showingSubscriptionLoadingState").toBool(); }));
    }

    // The demo account's pinned announcement pops up once a run, after the first log-in.
    void closeStartupAnnouncement()
    {
        const QString close = QStringLiteral("announcementDialogCloseButton");
        QVERIFY(m_road.waitForItem(close, 20000));
        QVERIFY(m_road.click(close));
        QVERIFY(InterfaceRoad::waitFor([this, close] {
            QQuickItem *button = m_road.find(close);
            return !button || !button->isVisible();
        }));
    }

    void disconnectByThePowerButton()
    {
        QVERIFY(m_road.click(QStringLiteral("powerMouseArea")));
        QVERIFY(InterfaceRoad::waitFor([this] { return !m_road.connection()->getIsConnected(); }));
        QVERIFY(statusReads(QStringLiteral("Click Connect")));
        QCOMPARE(m_road.currentRoute(), QString());
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIntValue("BRINDLOW_SCREENSHOT_DARK"))
            QSettings().setValue(QStringLiteral("Theme/darkMode"), true);
        QVERIFY(m_road.start());
        QVERIFY(m_road.load());
    }

    void signedOutPowerButtonAsksForTheLogIn()
    {
        QCOMPARE(title(), QStringLiteral("Connect"));
        QVERIFY(m_road.waitForItem(QStringLiteral("emptyPowerMouseArea")));
        QCOMPARE(m_road.textOf(QStringLiteral("emptyStatusText")), QStringLiteral("Not signed in"));
        snapshot(QStringLiteral("empty-signed-out"));
        QVERIFY(m_road.click(QStringLiteral("emptyPowerMouseArea")));
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Login"); }));
        QVERIFY(m_road.find(QStringLiteral("loginView"))->isVisible());
    }

    void vipUserConnectsSwitchesAndDisconnects()
    {
        // The shell brings the connection section back after the log-in.
        pageShownLoggedIn([this] { return logInThroughTheView(); });
        closeStartupAnnouncement();

        // Both plans listed; the card shows the most usable one, the VIP plan.
        SubscribeHandler *plans = SubscribeHandler::getInstance();
        QCOMPARE(plans->subscriptionCount(), 2);
        QCOMPARE(plans->subscriptionTier(0), QStringLiteral("vip"));
        QCOMPARE(plans->subscriptionTier(1), QStringLiteral("free"));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionTierText")), QStringLiteral("VIP"));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionUsageText")), QStringLiteral("40.5 GB / 200 GB"));
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionRemainingText")), QStringLiteral("79% remaining"));
        QVERIFY(statusReads(QStringLiteral("Click Connect")));
        snapshot(QStringLiteral("disconnected"));

        // The picker lists the plan's countries, VIP first; a country is staged and connected.
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorArea")));
        QVERIFY(pickerOpen());
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_JP::vip")));
        QVERIFY(m_road.find(QStringLiteral("nodePickerRow_JP::vip"))->property("routeEnabled").toBool());
        snapshot(QStringLiteral("picker"));
        QVERIFY(m_road.click(QStringLiteral("nodePickerRow_JP::vip")));
        QVERIFY(!pickerOpen());
        snapshot(QStringLiteral("connecting"));
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));
        QVERIFY(m_road.connection()->getTunEnabled());
        QVERIFY(routeIs(QStringLiteral("JP-VIP-1")));
        QCOMPARE(m_road.textOf(QStringLiteral("nodeSelectorLabel")), QStringLiteral("Japan"));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("powerProgressRing"))->isVisible(); }));
        snapshot(QStringLiteral("connected"));

        // Away to another section and back through the side menu: the connection holds.
        QVERIFY(m_road.openSection(4, QStringLiteral("Language")));
        QVERIFY(!page()->property("active").toBool());
        QVERIFY(m_road.openSection(0, QStringLiteral("Connect")));
        QVERIFY(InterfaceRoad::waitFor([this] { return page()->property("active").toBool(); }));
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));

        // The picker marks the route in use, and a screen reader hears that row checked, the others
        // not, and tells Japan's two rows apart by their sections. Escape leaves the picker open. The
        // rows are one Tab stop: Tab from the back button, where the keyboard went, lands on the row
        // in use, Shift+Tab goes back, and the back button closes the picker.
        QVERIFY(settled());
        QAccessible::setActive(true);
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorArea")));
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_SG::vip")));
        QVERIFY(m_road.find(QStringLiteral("nodePickerRow_JP::vip"))->property("isActiveNode").toBool());
        QCOMPARE(heardChecked(QStringLiteral("nodePickerRow_JP::vip")), 1);
        QCOMPARE(heardChecked(QStringLiteral("nodePickerRow_SG::vip")), 0);
        QCOMPARE(heardChecked(QStringLiteral("autoRouteRow")), 0);
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_JP::standard")));
        QCOMPARE(heard(QStringLiteral("nodePickerRow_JP::vip")),
                 QStringList({ QStringLiteral("Japan"), QStringLiteral("VIP High-Speed Route") }));
        QCOMPARE(heard(QStringLiteral("nodePickerRow_JP::standard")),
                 QStringList({ QStringLiteral("Japan"), QStringLiteral("VIP Standard Route") }));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.focusedName() == QLatin1String("nodePickerBackButton"); }));
        m_road.press(Qt::Key_Escape);
        QVERIFY(pickerOpen());
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodePickerBackButton"));
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodePickerRow_JP::vip"));
        m_road.press(Qt::Key_Escape);
        QVERIFY(pickerOpen());
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodePickerRow_JP::vip"));
        m_road.press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodePickerBackButton"));
        m_road.press(Qt::Key_Space);
        QVERIFY(InterfaceRoad::waitFor([this] { return !pickerOpen(); }));
        QAccessible::setActive(false);
        // Faded out: until then the picker still takes the clicks over it.
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("nodePickerPage"))->isVisible(); }));

        // A switch moves the running connection.
        QVERIFY(settled());
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorArea")));
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_SG::vip")));
        QVERIFY(m_road.click(QStringLiteral("nodePickerRow_SG::vip")));
        QVERIFY(routeIs(QStringLiteral("SG-VIP-2")));
        QVERIFY(InterfaceRoad::waitFor([this] { return !pickerOpen(); }));
        QVERIFY(statusReads(QStringLiteral("Connected - VIP High-Speed Route")));
        QCOMPARE(m_road.textOf(QStringLiteral("nodeSelectorLabel")), QStringLiteral("Singapore"));

        disconnectByThePowerButton();
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }

    // The picker stays open through a log-out; once the next log-in shows the page again, the
    // keyboard lands where the picker starts (its back button), in the picker that covers the page,
    // and a screen reader hears it there.
    void pickerLeftOpenThroughALogOutTakesTheKeyboardAfterTheLogIn()
    {
        QVERIFY(settled());
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorArea")));
        QVERIFY(pickerOpen());
        QVERIFY(m_road.keyboardReaches(QStringLiteral("nodePickerBackButton")));
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Login"); }));
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
        QVERIFY(pickerOpen());

        // The page shows again under the picker, which lists the plan's routes again.
        QVERIFY(logInThroughTheView());
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Connect"); }));
        QVERIFY(pickerOpen());
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_JP::vip"), 20000));
        QVERIFY(m_road.keyboardReaches(QStringLiteral("nodePickerBackButton")));
        QQuickItem *picker = m_road.find(QStringLiteral("nodePickerPage"));
        QVERIFY(picker && picker->isAncestorOf(m_road.focused()));
        QAccessible::setActive(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_road.focused());
        QVERIFY(accessible && accessible->isValid());
        QVERIFY(accessible->state().focused);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Close"));
        QAccessible::setActive(false);

        // The back button closes the picker, as ever.
        m_road.press(Qt::Key_Space);
        QVERIFY(InterfaceRoad::waitFor([this] { return !pickerOpen(); }));
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }

    void freeUserMeetsLockedRoutesAndConnectsOnTheFreeRoute()
    {
        // A free plan's node list carries the paid routes too, which the picker shows locked.
        QJsonObject lists = m_road.backend().data().value(QStringLiteral("node_lists")).toObject();
        QJsonArray freeLinks = lists.value(QStringLiteral("free")).toArray();
        for (const QJsonValue &link : lists.value(QStringLiteral("vip")).toArray())
            freeLinks.append(link);
        lists.insert(QStringLiteral("free"), freeLinks);
        m_road.backend().replaceData(QStringLiteral("node_lists"), lists);

        AuthHandler *auth = AuthHandler::getInstance();
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(InterfaceRoad::waitFor([this] { return title() == QLatin1String("Login"); }));
        QVERIFY(!auth->isLoggedIn());
        pageShownLoggedIn([this] { return logInThroughTheView(true); });
        QCOMPARE(SubscribeHandler::getInstance()->subscriptionCount(), 1);
        QCOMPARE(m_road.textOf(QStringLiteral("subscriptionTierText")), QStringLiteral("Free"));
        QCOMPARE(m_road.textOf(QStringLiteral("nodeSelectorLabel")), QStringLiteral("Free Route"));

        // The picker lists the paid routes, every one locked; one opens the upgrade offer.
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorArea")));
        QVERIFY(m_road.waitForItem(QStringLiteral("nodePickerRow_JP::vip")));
        QVERIFY(!m_road.find(QStringLiteral("nodePickerRow_JP::vip"))->property("routeEnabled").toBool());
        QVERIFY(
            !m_road.find(QStringLiteral("nodePickerRow_US::standard"))->property("routeEnabled").toBool());
        QCOMPARE(m_road.textOf(QStringLiteral("autoRouteTitle")), QStringLiteral("Free Route"));
        snapshot(QStringLiteral("picker-free"));
        QVERIFY(m_road.click(QStringLiteral("nodePickerRow_JP::vip")));
        QVERIFY(m_road.waitForItem(QStringLiteral("vipUpgradeStoreButton")));
        snapshot(QStringLiteral("upgrade-dialog"));
        QCOMPARE(m_road.textOf(QStringLiteral("vipUpgradeTitle")),
                 QStringLiteral("Unlock VIP Premium Routes"));
        QVERIFY(m_road.click(QStringLiteral("vipUpgradeCancelButton")));
        QVERIFY(InterfaceRoad::waitFor([this] {
            return !m_road.find(QStringLiteral("vipUpgradeStoreButton"))
                || !m_road.find(QStringLiteral("vipUpgradeStoreButton"))->isVisible();
        }));
        QVERIFY(pickerOpen());
        QVERIFY(m_road.currentRoute().isEmpty());

        // The Auto row draws among the free routes and connects.
        QVERIFY(m_road.click(QStringLiteral("autoRouteMouseArea")));
        QVERIFY(statusReads(QStringLiteral("Connected - Free Route")));
        QVERIFY(
            InterfaceRoad::waitFor([this] { return m_road.currentRoute().contains(QLatin1String("FREE")); }));

        disconnectByThePowerButton();
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }

    // Only for pictures: the connected page, the picker and the signed-out page in Chinese.
    void chineseLooks()
    {
        if (screenshotDir().isEmpty())
            QSKIP("pictures only");
        QQmlExpression lookup(qmlContext(m_road.rootObject()), m_road.rootObject(),
                              QStringLiteral("Translations"));
        QObject *translations = lookup.evaluate().value<QObject *>();
        QVERIFY(translations);
        QVERIFY(m_road.menuAsks("logoutRequested"));
        pageShownLoggedIn([this] { return m_road.logInDemo(); });
        QVERIFY(QMetaObject::invokeMethod(translations, "setLanguagePreference",
                                          Q_ARG(QVariant, QStringLiteral("zh"))));
        QVERIFY(m_road.click(QStringLiteral("powerMouseArea")));
        QVERIFY(InterfaceRoad::waitFor([this] { return m_road.connection()->getIsConnected(); }));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return !m_road.find(QStringLiteral("powerProgressRing"))->isVisible(); }));
        snapshot(QStringLiteral("connected-zh"));
        QVERIFY(m_road.click(QStringLiteral("nodeSelectorArea")));
        snapshot(QStringLiteral("picker-zh"));
        QVERIFY(QMetaObject::invokeMethod(page(), "closeNodePicker"));
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(InterfaceRoad::waitFor([this] { return !m_road.connection()->getIsConnected(); }));
        QVERIFY(m_road.menuAsks("sectionSelected", 0));
        QVERIFY(m_road.waitForItem(QStringLiteral("emptyPowerMouseArea")));
        snapshot(QStringLiteral("empty-zh"));
        QVERIFY(QMetaObject::invokeMethod(translations, "setLanguagePreference",
                                          Q_ARG(QVariant, QStringLiteral("en"))));
    }
};

BRINDLOW_TEST_MAIN(TestRoadConnection)
#include "test_road_connection.moc"
