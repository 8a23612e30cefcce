#include "authHandler.h"
#include "fakeBackend.h"
#include "interfaceRoad.h"
#include "log.h"
#include "testEnvironment.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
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

} // namespace

// The sign-in screens through the real account object against the fake backend, driven with real
// clicks and key presses on the views' controls: log-in by e-mail and by phone, a registration and
// a password reset, each checked by the session that results.
class TestRoadSignIn : public QObject
{
    Q_OBJECT

private:
    InterfaceRoad m_road;

    AuthHandler *auth() const { return AuthHandler::getInstance(); }

    QString authPage() const { return m_road.rootObject()->property("authPage").toString(); }

    QString textOf(const QString &objectName) const
    {
        QQuickItem *item = m_road.find(objectName);
        return item ? item->property("text").toString() : QString();
    }

    bool logOut()
    {
        auth()->logout();
        return InterfaceRoad::waitFor([this] { return authPage() == QLatin1String("login"); });
    }

private slots:
    void initTestCase()
    {
        s_previousHandler = qInstallMessageHandler(keepMessage);
        QVERIFY(m_road.start());
        QVERIFY(m_road.load(QUrl::fromLocalFile(QStringLiteral(BRINDLOW_UI_TEST_DIR "/signInRoadHost.qml"))));
        QCOMPARE(authPage(), QStringLiteral("login"));
    }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void logInByEmail()
    {
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), QStringLiteral(" ") + DemoEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), DemoPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));

        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), DemoEmail);
        QVERIFY(!auth()->authToken().isEmpty());
        QCOMPARE(authPage(), QString());
        const QList<FakeRequest> logIns = m_road.backend().requestsTo(QStringLiteral("/v1/auth/login"));
        QCOMPARE(logIns.size(), 1);
        QCOMPARE(logIns.first().bodyText(QStringLiteral("email")), DemoEmail);

        QVERIFY(logOut());
        QCOMPARE(textOf(QStringLiteral("emailField")), QString());
    }

    void refusedLogInKeepsTheForm()
    {
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), DemoEmail));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), QStringLiteral("not-the-password")));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return !textOf(QStringLiteral("errorText")).isEmpty(); }));
        QVERIFY(!auth()->isLoggedIn());
        QCOMPARE(authPage(), QStringLiteral("login"));
        QCOMPARE(textOf(QStringLiteral("passwordField")), QStringLiteral("not-the-password"));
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
        QCOMPARE(authPage(), QString());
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
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), NewcomerEmail));
        QVERIFY(m_road.click(QStringLiteral("sendCodeButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("codeField"), Code));
        QCOMPARE(textOf(QStringLiteral("resendLink")), QStringLiteral("Resend in 60s"));
        QVERIFY(m_road.click(QStringLiteral("verifyButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), NewcomerPassword));
        QVERIFY(m_road.typeInto(QStringLiteral("confirmPasswordField"), NewcomerPassword));
        QVERIFY(m_road.click(QStringLiteral("createButton")));

        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), NewcomerEmail);
        QCOMPARE(authPage(), QString());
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

    void resetPasswordByEmail()
    {
        QVERIFY(m_road.click(QStringLiteral("forgotLink")));
        QCOMPARE(authPage(), QStringLiteral("reset"));
        QVERIFY(m_road.typeInto(QStringLiteral("emailField"), NewcomerEmail));
        QVERIFY(m_road.click(QStringLiteral("sendCodeButton")));
        QVERIFY(m_road.typeInto(QStringLiteral("codeField"), Code));
        QVERIFY(m_road.click(QStringLiteral("verifyButton")));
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
        QVERIFY(InterfaceRoad::waitFor([this] { return !textOf(QStringLiteral("errorText")).isEmpty(); }));
        QVERIFY(!auth()->isLoggedIn());
        QVERIFY(m_road.typeInto(QStringLiteral("passwordField"), ResetPassword));
        QVERIFY(m_road.click(QStringLiteral("loginButton")));
        QVERIFY(InterfaceRoad::waitFor([this] { return auth()->isLoggedIn(); }));
        QCOMPARE(auth()->userEmail(), NewcomerEmail);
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
