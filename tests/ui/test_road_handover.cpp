#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QWindow>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

namespace {

const QString NewcomerEmail = QStringLiteral("keys-only@brindlow.example");
const QString NewcomerPassword = QStringLiteral("Keys-only-7");
const QString ResetPassword = QStringLiteral("Keys-reset-8");
const QString Code = QStringLiteral("123456");

} // namespace

// The views a page's own buttons and links open, in the real window with the keyboard alone: the
// connection page's "Sign in", "Don't have an account? Register", "Forgot Password?", "Back to
// Login", a registration and a password reset made by the keyboard, the free plan
// claimed, "Reset Traffic". Each time the keyboard goes along to what now shows, never left behind
// on a control out of sight: to the start of the sign-in view or step now shown, where no field
// takes it by itself and the next Tab reaches the first field; to the power control. By the
// pointer the same links leave it at the new view's start too.
class TestRoadHandover : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    QObject *shell() const { return m_road.find(QStringLiteral("mainContent")); }
    QString authPage() const { return shell()->property("authPage").toString(); }

    bool shows(const QString &authPageName) const
    {
        return InterfaceRoad::waitFor([&] { return authPage() == authPageName; });
    }

    // The keyboard is on the control named `objectName` inside the item named `within`, and
    // both show.
    bool keyboardOn(const QString &objectName, const QString &within = QString())
    {
        const bool reached = InterfaceRoad::waitFor(
            [&] {
                QQuickItem *focused = m_road.focused();
                QQuickItem *container = within.isEmpty() ? nullptr : m_road.find(within);
                return focused && focused->objectName() == objectName && focused->isVisible()
                    && (within.isEmpty() || (container && container->isAncestorOf(focused)));
            },
            20000);
        if (!reached)
            qWarning() << "the keyboard is on" << m_road.focused() << "not on" << objectName << "in"
                       << within;
        return reached;
    }

    // The keyboard is at the start of the view named `view`: on the view itself, no control of it.
    bool keyboardAtTheStartOf(const QString &view)
    {
        const bool reached = InterfaceRoad::waitFor([&] { return m_road.focused() == m_road.find(view); });
        if (!reached)
            qWarning() << "the keyboard is on" << m_road.focused() << "not at the start of" << view;
        return reached;
    }

    // The keyboard is at the start of `view` (no field takes it by itself), and the next Tab
    // brings it to `first`, the first control of what the view shows.
    bool startThenTabTo(const QString &view, const QString &first)
    {
        if (!keyboardAtTheStartOf(view))
            return false;
        m_road.press(Qt::Key_Tab);
        return keyboardOn(first, view);
    }

    // A registration or a reset, in `view`, by the keyboard alone: Return on "Send Code" sends the
    // code, in the code field checks it, in the confirmation sends the password. Each step shown
    // leaves the keyboard at the view's start, whence Tab reaches its first field.
    bool codeFlowByKeys(const QString &view, const QString &password)
    {
        if (!startThenTabTo(view, QStringLiteral("emailField")))
            return false;
        m_road.type(NewcomerEmail);
        if (!m_road.tabTo(QStringLiteral("sendCodeButton"), 3))
            return false;
        m_road.press(Qt::Key_Return);
        if (!startThenTabTo(view, QStringLiteral("codeField")))
            return false;
        m_road.type(Code);
        m_road.press(Qt::Key_Return);
        if (!startThenTabTo(view, QStringLiteral("passwordField")))
            return false;
        m_road.type(password);
        if (!m_road.tabTo(QStringLiteral("confirmPasswordField"), 3))
            return false;
        m_road.type(password);
        m_road.press(Qt::Key_Return);
        return true;
    }

    QString fieldText(const QString &view, const QString &field) const
    {
        QQuickItem *container = m_road.find(view);
        const QList<QQuickItem *> found = container->findChildren<QQuickItem *>(field);
        return found.isEmpty() ? QString() : found.first()->property("text").toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_road.start());
        // No greeting pop-up: it would take the keyboard itself after each first session.
        QJsonArray announcements = m_road.backend().data().value(QStringLiteral("announcements")).toArray();
        for (qsizetype i = 0; i < announcements.size(); ++i) {
            QJsonObject item = announcements[i].toObject();
            item.insert(QStringLiteral("popup"), false);
            announcements[i] = item;
        }
        m_road.backend().replaceData(QStringLiteral("announcements"), announcements);
        QVERIFY(m_road.load());
        QVERIFY(m_road.activate());
        QVERIFY(m_road.waitUntilUncovered());
        QVERIFY(!AuthHandler::getInstance()->isLoggedIn());
    }

    // Signed out, the connection page's route placeholder leads to the log-in view: one Tab, and
    // typing goes on in its e-mail field.
    void signInFromTheConnectionPage()
    {
        QVERIFY(m_road.waitForItem(QStringLiteral("emptyNodeSelectorButton")));
        QVERIFY(m_road.tabTo(QStringLiteral("emptyNodeSelectorButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(shows(QStringLiteral("login")));
        QVERIFY(startThenTabTo(QStringLiteral("loginView"), QStringLiteral("emailField")));
        m_road.type(QStringLiteral("someone"));
        QCOMPARE(fieldText(QStringLiteral("loginView"), QStringLiteral("emailField")),
                 QStringLiteral("someone"));
    }

    // "Don't have an account? Register", then the whole registration by the keyboard: Return on
    // "Send Code" sends the code, in the code field checks it, in the confirmation creates the
    // account; each step leaves the keyboard at the view's start, one Tab from its first field,
    // and the new account's connection page takes it on its power control, as after a log-in.
    void registerByKeys()
    {
        QVERIFY(m_road.tabTo(QStringLiteral("registerLinkButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(shows(QStringLiteral("register")));
        QVERIFY(codeFlowByKeys(QStringLiteral("registerView"), NewcomerPassword));
        QVERIFY(InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); }));
        QCOMPARE(AuthHandler::getInstance()->userEmail(), NewcomerEmail);
        QVERIFY(keyboardOn(QStringLiteral("emptyPowerButton")));
    }

    // "Claim free plan time": the button greys out while the claim runs and goes with the empty
    // page once the plan it brings shows; the keyboard goes on to that plan's power control.
    void claimByKeys()
    {
        QVERIFY(m_road.tabTo(QStringLiteral("freeTimeButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor(
            [] { return SubscribeHandler::getInstance()->subscriptionCount() > 0; }, 20000));
        QVERIFY(keyboardOn(QStringLiteral("powerButton")));
        m_road.press(Qt::Key_Tab);
        QCOMPARE(m_road.focusedName(), QStringLiteral("nodeSelectorButton"));
    }

    // Logged out, "Forgot Password?" and the whole reset by the keyboard; once the password is
    // reset the keyboard is at the view's start, one Tab from "Back to Login", which brings back
    // the log-in view, one Tab from its e-mail field.
    void resetByKeys()
    {
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(shows(QStringLiteral("login")));
        QVERIFY(m_road.tabTo(QStringLiteral("forgotLink")));
        m_road.press(Qt::Key_Return);
        QVERIFY(shows(QStringLiteral("reset")));
        QVERIFY(codeFlowByKeys(QStringLiteral("resetPasswordView"), ResetPassword));
        QVERIFY(InterfaceRoad::waitFor([] {
            return AuthHandler::getInstance()->passwordResetState()
                == AuthHandler::PasswordResetState::Completed;
        }));
        QVERIFY(startThenTabTo(QStringLiteral("resetPasswordView"), QStringLiteral("loginLinkButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(shows(QStringLiteral("login")));
        QVERIFY(startThenTabTo(QStringLiteral("loginView"), QStringLiteral("emailField")));
    }

    // "Already have an account? Log in" from the registration view.
    void backToLoginFromTheRegistration()
    {
        QVERIFY(m_road.tabTo(QStringLiteral("registerLinkButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(shows(QStringLiteral("register")));
        QVERIFY(startThenTabTo(QStringLiteral("registerView"), QStringLiteral("emailField")));
        QVERIFY(m_road.tabTo(QStringLiteral("loginLinkButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(shows(QStringLiteral("login")));
        QVERIFY(startThenTabTo(QStringLiteral("loginView"), QStringLiteral("emailField")));
    }

    // By the pointer the same links leave no control focused (nothing shows a focus the user did
    // not ask for), and the next Tab reaches the new view's first field.
    void linksByThePointerLeaveTheKeyboardAtTheViewsStart()
    {
        // The pointer in the form first: the keyboard's last focus was in the e-mail field.
        QVERIFY(m_road.click(QStringLiteral("passwordField")));
        QVERIFY(m_road.click(QStringLiteral("forgotLink")));
        QVERIFY(shows(QStringLiteral("reset")));
        QVERIFY(keyboardAtTheStartOf(QStringLiteral("resetPasswordView")));
        m_road.press(Qt::Key_Tab);
        QVERIFY(keyboardOn(QStringLiteral("emailField"), QStringLiteral("resetPasswordView")));

        const QList<QQuickItem *> links = m_road.find(QStringLiteral("resetPasswordView"))
                                              ->findChildren<QQuickItem *>(QStringLiteral("loginLinkButton"));
        QVERIFY(!links.isEmpty());
        QVERIFY(m_road.clickItem(links.first()));
        QVERIFY(shows(QStringLiteral("login")));
        QVERIFY(keyboardAtTheStartOf(QStringLiteral("loginView")));
        m_road.press(Qt::Key_Tab);
        QVERIFY(keyboardOn(QStringLiteral("emailField"), QStringLiteral("loginView")));
        m_road.press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(m_road.focusedName(), QStringLiteral("menuButton"));
    }

    // Logged in with the demo plan, "Reset Traffic" on the plan card opens the store: the keyboard
    // goes along into the store, and Tab goes on in it.
    void resetTrafficTakesTheKeyboardToTheStore()
    {
        QVERIFY(m_road.tabTo(QStringLiteral("emailField")));
        m_road.type(QString::fromLatin1(FakeBackend::DemoEmail));
        m_road.press(Qt::Key_Tab);
        m_road.type(QString::fromLatin1(FakeBackend::DemoPassword));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); }));
        QVERIFY(m_road.waitUntilUncovered(20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("summaryResetTrafficButton"), 20000));
        QVERIFY(m_road.tabTo(QStringLiteral("summaryResetTrafficButton")));
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.textOf(QStringLiteral("headerTitle")) == QLatin1String("Store"); }));
        // The store takes the keyboard: at its start while the catalogue loads, else on the reset
        // offer it opened for.
        QQuickItem *store = m_road.find(QStringLiteral("storePage"));
        QVERIFY(InterfaceRoad::waitFor([&] {
            QQuickItem *focused = m_road.focused();
            return focused && (focused == store || store->isAncestorOf(focused));
        }));
        // Once the catalogue is in, Tab goes on into the store.
        QVERIFY(m_road.waitUntilUncovered(20000));
        QVERIFY(m_road.waitForItem(QStringLiteral("planLabel"), 20000));
        m_road.press(Qt::Key_Tab);
        QVERIFY2(store->isAncestorOf(m_road.focused()), qPrintable(m_road.focusedName()));
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }

    // A log-in sent by Return while another window takes the activation (the user waits
    // elsewhere, a system prompt comes up): once the window is active again the keyboard is on the
    // power control with its ring, as after a log-in watched to its end.
    void logInWhileTheWindowIsBehindAnother()
    {
        QVERIFY(m_road.menuAsks("logoutRequested"));
        QVERIFY(shows(QStringLiteral("login")));
        QVERIFY(m_road.tabTo(QStringLiteral("emailField")));
        m_road.type(QString::fromLatin1(FakeBackend::DemoEmail));
        m_road.press(Qt::Key_Tab);
        m_road.type(QString::fromLatin1(FakeBackend::DemoPassword));
        QWindow other;
        other.resize(100, 100);
        bool away = false;
        // The backend has the request and answers it only once the other window is in front.
        const QMetaObject::Connection meanwhile = connect(
            &m_road.backend(), &FakeBackend::requestReceived, this, [&](const FakeRequest &request) {
                if (away || request.path != QLatin1String("/v1/auth/login"))
                    return;
                other.show();
                other.requestActivate();
                away = QTest::qWaitForWindowActive(&other);
            });
        m_road.press(Qt::Key_Return);
        QVERIFY(InterfaceRoad::waitFor([] { return AuthHandler::getInstance()->isLoggedIn(); }, 20000));
        disconnect(meanwhile);
        QVERIFY(away);
        QVERIFY(m_road.waitUntilUncovered(20000));
        other.hide();
        QVERIFY(m_road.activate());
        QVERIFY(keyboardOn(QStringLiteral("powerButton")));
        QVERIFY(InterfaceRoad::waitFor([&] { return m_road.ringsShown().contains(m_road.focused()); }));
    }
};

BRINDLOW_TEST_MAIN(TestRoadHandover)
#include "test_road_handover.moc"
