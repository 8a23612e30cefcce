#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "log.h"
#include "testEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

namespace {

// Every message the process prints, kept to prove that no password or code is among them.
QMutex s_messagesMutex;
QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_messagesMutex);
        s_messages.append(message);
    }
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

const QString DemoEmail = QString::fromLatin1(FakeBackend::DemoEmail);
const QString DemoTelephone = QString::fromLatin1(FakeBackend::DemoTelephone);
const QString DemoPassword = QString::fromLatin1(FakeBackend::DemoPassword);
const QString NewcomerEmail = QStringLiteral("newcomer@brindlow.example");
const QString NewcomerPassword = QStringLiteral("Newcomer-pass-7");
const QString ResetPassword = QStringLiteral("Fresh-pass-9");
const QString Code = QStringLiteral("123456");
// A text field's echo modes (TextInput.Normal, TextInput.Password).
constexpr int ShownInClear = 0;
constexpr int Masked = 2;

} // namespace

// The sign-in screens inside the real window, through the real account object against the fake
// backend, driven with real clicks and key presses on the views' controls: the shell's menu opens
// the log-in view, then log-in by e-mail and by phone, a registration and a password reset, each
// checked by the session that results and by where the shell leaves the user.
class TestRoadSignIn : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    AuthHandler *auth() const { return AuthHandler::getInstance(); }

    QObject *shell() const { return m_road.find(QStringLiteral("mainContent")); }
    QString authPage() const { return shell()->property("authPage").toString(); }
    bool menuShown() const { return shell()->property("showingMenu").toBool(); }

    // A log-in lands on the connection section with no sign-in view over it.
    bool landedOnConnect() const
    {
        return InterfaceRoad::waitFor([this] {
            return authPage().isEmpty() && shell()->property("currentSection").toInt() == 0
                && m_road.find(QStringLiteral("headerTitle"))->property("text").toString()
                == QLatin1String("Connect");
        });
    }

    bool logOut()
    {
        // The menu slides out of the way of the view's controls.
        return m_road.menuAsks("logoutRequested") && !auth()->isLoggedIn()
            && InterfaceRoad::waitFor([this] { return authPage() == QLatin1String("login"); })
            && m_road.waitForItem(QStringLiteral("loginView"));
    }

    bool insideWindow(const QString &objectName) const
    {
        QQuickItem *item = m_road.find(objectName);
        if (!item || !item->isVisible())
            return false;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRectF(QPointF(0, 0), m_road.window()->size()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box);
    }

    // After a click on a step's button, the step shown has no field with the focus, its caret or a
    // ring: the keyboard waits at the view's start.
    bool shownWithoutFocus(const QString &view, const QString &firstField)
    {
        if (!m_road.waitForItem(firstField))
            return false;
        QQuickItem *field = m_road.find(firstField);
        QQuickItem *start = m_road.find(view);
        if (!InterfaceRoad::waitFor([&] { return m_road.focused() == start; })) {
            qWarning() << "the keyboard is on" << m_road.focused() << "not at the start of" << view;
            return false;
        }
        return !field->hasActiveFocus() && !field->property("cursorVisible").toBool()
            && m_road.ringsShown().isEmpty();
    }

    // Turns the mouse wheel over an item, `notches` notches towards the end of the page.
    void wheelOver(const QString &objectName, int notches)
    {
        QQuickItem *item = m_road.find(objectName);
        QVERIFY(m_road.waitUntilPlaced(item));
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // One notch at a time, some time apart, as a hand turns it (the view's speed follows the
        // time between notches).
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        for (int notch = 0; notch < notches; ++notch) {
            QWheelEvent wheel(at, m_road.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            wheel.setTimestamp(quint64(clock.elapsed()) + 1);
            QCoreApplication::sendEvent(m_road.window(), &wheel);
            QTest::qWait(20);
        }
    }

private slots:
    void initTestCase()
    {
        s_previousHandler = qInstallMessageHandler(keepMessage);
        // Start-up asks for the service's registration methods (telephone sign-up is on).
        QVERIFY(m_road.start());
        QVERIFY(m_road.load());
        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->phoneRegistrationEnabled(); }));
        QCOMPARE(authPage(), QString());
        QVERIFY(!auth()->isLoggedIn());
    }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void menuOpensTheLogInView()
    {
        QVERIFY(m_road.menuAsks("loginRequested"));
        QCOMPARE(authPage(), QStringLiteral("login"));
        QVERIFY(m_road.waitForItem(QStringLiteral("loginView")));
        QVERIFY(!menuShown());
        QCOMPARE(m_road.textOf(QStringLiteral("headerTitle")), QStringLiteral("Login"));
    }

    // What was typed (the password shown in clear) goes once the user has been elsewhere: the menu
    // to the rewards, the menu back to the log-in view.
    void typedFormGoesWhenTheViewShowsAgain()
    {
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), DemoEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), DemoPassword));
        QVERIFY(m_road.click(QStringLiteral("passwordFieldEyeToggle")));
        QCOMPARE(m_road.find(QStringLiteral("passwordField"))->property("echoMode").toInt(), ShownInClear);

        QVERIFY(m_road.openMenu());
        QVERIFY(m_road.click(QStringLiteral("rewardButton")));
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.textOf(QStringLiteral("headerTitle")) == QLatin1String("Rewards"); }));
        QVERIFY(m_road.menuSlidAway());

        QVERIFY(m_road.openMenu());
        QVERIFY(m_road.click(QStringLiteral("profileLoginArea")));
        QVERIFY(InterfaceRoad::waitFor([this] { return authPage() == QLatin1String("login"); }));
        QVERIFY(m_road.waitForItem(QStringLiteral("loginView")));
        QCOMPARE(m_road.textOf(QStringLiteral("emailField")), QString());
        QCOMPARE(m_road.textOf(QStringLiteral("passwordField")), QString());
        QCOMPARE(m_road.find(QStringLiteral("passwordField"))->property("echoMode").toInt(), Masked);
        QVERIFY(m_road.menuSlidAway());
    }

    void logInByEmail()
    {
        // The request is held at the backend long enough to try the menu while it waits: the
        // nested loop takes the click, the disabled button ignores it.
        m_road.backend().delay(QStringLiteral("/v1/auth/login"), 2000, 1);
        bool menuEnabledMidRequest = true;
        bool menuOpenedMidRequest = true;
        const QMetaObject::Connection probe = connect(auth(), &AuthHandler::isLoadingChanged, this, [&] {
            if (!auth()->isLoading())
                return;
            QTimer::singleShot(0, this, [&] {
                QQuickItem *button = m_road.find(QStringLiteral("menuButton"));
                menuEnabledMidRequest = button->isEnabled();
                const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
                QTest::mouseClick(m_road.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
                menuOpenedMidRequest = menuShown();
            });
        });

        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), QStringLiteral(" ") + DemoEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), DemoPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        disconnect(probe);
        QVERIFY(!menuEnabledMidRequest);
        QVERIFY(!menuOpenedMidRequest);

        QCOMPARE(auth()->userEmail(), DemoEmail);
        QVERIFY(!auth()->authToken().isEmpty());
        QVERIFY(landedOnConnect());
        // The demo account's pop-up announcement comes up after the run's first log-in; closed, it
        // makes way.
        QVERIFY(m_road.closeAnnouncementPopup());
        const QList<FakeRequest> logIns = m_road.backend().requestsTo(QStringLiteral("/v1/auth/login"));
        QCOMPARE(logIns.size(), 1);
        QCOMPARE(logIns.first().bodyText(QStringLiteral("email")), DemoEmail);

        QVERIFY(logOut());
        QCOMPARE(m_road.textOf(QStringLiteral("emailField")), QString());
    }

    void refusedLogInKeepsTheForm()
    {
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), DemoEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), QStringLiteral("not-the-password")));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(
            InterfaceRoad::waitFor([this] { return !m_road.textOf(QStringLiteral("errorText")).isEmpty(); }));
        QVERIFY(!auth()->isLoggedIn());
        QCOMPARE(authPage(), QStringLiteral("login"));
        QCOMPARE(m_road.textOf(QStringLiteral("passwordField")), QStringLiteral("not-the-password"));
        QVERIFY(m_road.waitForItem(QStringLiteral("loginButton")));
    }

    void logInByPhone()
    {
        QVERIFY(m_road.click(QStringLiteral("switchLoginMethodButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("phoneField"), DemoTelephone));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), DemoPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));

        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), QStringLiteral("+86 ") + DemoTelephone);
        QVERIFY(landedOnConnect());
        const QList<FakeRequest> logIns
            = m_road.backend().requestsTo(QStringLiteral("/v1/auth/login/telephone"));
        QCOMPARE(logIns.size(), 1);
        QCOMPARE(logIns.first().bodyText(QStringLiteral("telephone")), DemoTelephone);
        QVERIFY(logOut());
    }

    void registerByEmail()
    {
        QVERIFY(m_road.click(QStringLiteral("registerLinkButton")));
        QCOMPARE(authPage(), QStringLiteral("register"));
        QCOMPARE(m_road.textOf(QStringLiteral("headerTitle")), QStringLiteral("Create Account"));
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), NewcomerEmail));
        QVERIFY(m_road.click(QStringLiteral("sendCodeButton")));
        QVERIFY(shownWithoutFocus(QStringLiteral("registerView"), QStringLiteral("codeField")));
        QVERIFY(m_road.typeInto(QStringLiteral("codeField"), Code));
        QCOMPARE(m_road.textOf(QStringLiteral("resendLink")), QStringLiteral("Resend in 60s"));
        QVERIFY(m_road.click(QStringLiteral("verifyButton")));
        QVERIFY(shownWithoutFocus(QStringLiteral("registerView"), QStringLiteral("passwordField")));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), NewcomerPassword));
        QVERIFY(m_road.typeInto(QStringLiteral("confirmPasswordField"), NewcomerPassword));
        QVERIFY(m_road.click(QStringLiteral("createButton")));

        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), NewcomerEmail);
        QVERIFY(landedOnConnect());
        // Leaving the view ended the flow once the request had returned.
        QCOMPARE(auth()->registrationState(), AuthHandler::RegistrationState::Idle);
        QVERIFY(logOut());

        // The account exists on the service: it logs in with its own password.
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), NewcomerEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), NewcomerPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QVERIFY(logOut());
    }

    // Registration by telephone in the lowest window the shell allows: the password step with the
    // mismatch message is taller than the window, so the view scrolls, and the keyboard's focus
    // is kept in sight. The account is made with the typed number, password and invite code.
    void registerByPhoneInALowWindow()
    {
        const QString telephone = QStringLiteral("13912345678");
        const QString password = QStringLiteral("Low-window-7");
        m_road.window()->resize(400, 560);
        QVERIFY(InterfaceRoad::waitFor([this] { return m_road.window()->height() == 560; }));

        QVERIFY(m_road.click(QStringLiteral("registerLinkButton")));
        QCOMPARE(authPage(), QStringLiteral("register"));
        QVERIFY(m_road.click(QStringLiteral("switchRegisterMethodButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("phoneField"), telephone));
        QVERIFY(m_road.click(QStringLiteral("sendCodeButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("codeField"), Code));
        QVERIFY(m_road.click(QStringLiteral("verifyButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), password));
        QVERIFY(m_road.typeInto(QStringLiteral("confirmPasswordField"), password + QLatin1Char('x')));
        QVERIFY(m_road.waitForItem(QStringLiteral("passwordMatchError")));
        QVERIFY(!insideWindow(QStringLiteral("loginLinkButton")));

        // The wheel brings the footer into the window.
        wheelOver(QStringLiteral("confirmPasswordField"), 10);
        QVERIFY2(InterfaceRoad::waitFor([this] { return insideWindow(QStringLiteral("loginLinkButton")); }),
                 "the footer cannot be reached");

        // Corrected, then on by the keyboard alone: past the field's reveal toggle to the invite
        // code, then the create button, each brought into sight as it takes the focus.
        QVERIFY(m_road.typeInto(QStringLiteral("confirmPasswordField"), password));
        QTest::keyClick(m_road.window(), Qt::Key_Tab);
        QVERIFY(InterfaceRoad::waitFor([this] {
            return m_road.find(QStringLiteral("confirmPasswordFieldEyeToggle"))->hasActiveFocus();
        }));
        QTest::keyClick(m_road.window(), Qt::Key_Tab);
        QVERIFY(InterfaceRoad::waitFor(
            [this] { return m_road.find(QStringLiteral("inviteCodeField"))->hasActiveFocus(); }));
        for (const QChar c : QStringLiteral("FRIEND1"))
            QTest::keyClick(m_road.window(), c.toLatin1());
        QTest::keyClick(m_road.window(), Qt::Key_Tab);
        QQuickItem *create = m_road.find(QStringLiteral("createButton"));
        QVERIFY(InterfaceRoad::waitFor([create] { return create->hasActiveFocus(); }));
        QVERIFY2(InterfaceRoad::waitFor([this] { return insideWindow(QStringLiteral("createButton")); }),
                 "the focused button stays out of sight");
        QTest::keyClick(m_road.window(), Qt::Key_Space);

        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), QStringLiteral("+86 ") + telephone);
        const QList<FakeRequest> checks
            = m_road.backend().requestsTo(QStringLiteral("/v1/common/check_verification_code"));
        QVERIFY(!checks.isEmpty());
        QCOMPARE(checks.last().bodyText(QStringLiteral("account")), QStringLiteral("86") + telephone);
        QCOMPARE(checks.last().bodyText(QStringLiteral("code")), Code);
        const QList<FakeRequest> made
            = m_road.backend().requestsTo(QStringLiteral("/v1/auth/register/telephone"));
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().bodyText(QStringLiteral("telephone")), telephone);
        QCOMPARE(made.first().bodyText(QStringLiteral("password")), password);
        QCOMPARE(made.first().bodyText(QStringLiteral("invite")), QStringLiteral("FRIEND1"));
        QVERIFY(landedOnConnect());
        QVERIFY(logOut());
        m_road.window()->resize(400, 900);
    }

    void resetPasswordByEmail()
    {
        QVERIFY(m_road.click(QStringLiteral("forgotLink")));
        QCOMPARE(authPage(), QStringLiteral("reset"));
        QVERIFY(m_road.waitForItem(QStringLiteral("resetPasswordView")));
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), NewcomerEmail));
        QVERIFY(m_road.click(QStringLiteral("sendCodeButton")));
        QVERIFY(shownWithoutFocus(QStringLiteral("resetPasswordView"), QStringLiteral("codeField")));
        QVERIFY(m_road.typeInto(QStringLiteral("codeField"), Code));
        QVERIFY(m_road.click(QStringLiteral("verifyButton")));
        QVERIFY(shownWithoutFocus(QStringLiteral("resetPasswordView"), QStringLiteral("passwordField")));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), ResetPassword));
        QVERIFY(m_road.typeInto(QStringLiteral("confirmPasswordField"), ResetPassword));
        QVERIFY(m_road.click(QStringLiteral("resetButton")));

        QVERIFY(InterfaceRoad::waitFor(
            [this] { return auth()->passwordResetState() == AuthHandler::PasswordResetState::Completed; }));
        QVERIFY(m_road.waitForItem(QStringLiteral("successText")));
        QVERIFY(!auth()->isLoggedIn());
        QVERIFY(m_road.click(QStringLiteral("loginLinkButton")));
        QCOMPARE(authPage(), QStringLiteral("login"));
        QCOMPARE(auth()->passwordResetState(), AuthHandler::PasswordResetState::Idle);

        // The old password no longer opens the account; the new one does.
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), NewcomerEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), NewcomerPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(
            InterfaceRoad::waitFor([this] { return !m_road.textOf(QStringLiteral("errorText")).isEmpty(); }));
        QVERIFY(!auth()->isLoggedIn());
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), ResetPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), NewcomerEmail);
        QVERIFY(landedOnConnect());
    }

    // Passwords and codes went through the interface, the account object and the request layer;
    // none of them may be in the debug output or in log.txt.
    void noSecretsLogged()
    {
        QFile logFile(ensureAppDataDir() + QStringLiteral("/log.txt"));
        QString logText;
        if (logFile.open(QIODevice::ReadOnly))
            logText = QString::fromUtf8(logFile.readAll());
        QStringList messages;
        {
            QMutexLocker lock(&s_messagesMutex);
            messages = s_messages;
        }
        QVERIFY(!messages.isEmpty());
        const QString output = messages.join(QLatin1Char('\n')) + QLatin1Char('\n') + logText;
        for (const QString &secret :
             { DemoPassword, NewcomerPassword, ResetPassword, QStringLiteral("not-the-password"), Code })
            QVERIFY2(!output.contains(secret), qPrintable(QStringLiteral("logged: ") + secret));
    }

    void noQmlWarnings()
    {
        QVERIFY2(m_road.qmlWarnings().isEmpty(), qPrintable(m_road.qmlWarnings().join('\n')));
    }
};

BRINDLOW_TEST_MAIN(TestRoadSignIn)
#include "test_road_signin.moc"
