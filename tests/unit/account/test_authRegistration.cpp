/*
 * Tests the verification-code, registration and password-reset flows of the auth handler by e-mail
 * and by telephone, checking the exact signal order, state numbers, request paths, JSON bodies and
 * headers. AuthSignalLog records signal names, reported texts and the registration and reset
 * states; the fake backend records requests and can be scripted per path. freshEmail and
 * freshTelephone draw unused accounts from a counter, so registrations never collide with an
 * earlier slot's. Failure and interruption tests script a reply or hook requestReceived, then
 * check which state the flow falls back to and that no session or password was saved.
 */
#include "authTestSupport.h"
#include "requestValues.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {
// Endpoint paths used to match recorded requests and to script replies.
const QString SendCodePath = QStringLiteral("/v1/common/send_code");
const QString SmsPath = QStringLiteral("/v1/common/send_sms_code");
const QString CheckPath = QStringLiteral("/v1/common/check_verification_code");
const QString RegisterPath = QStringLiteral("/v1/auth/register");
const QString RegisterPhonePath = QStringLiteral("/v1/auth/register/telephone");
const QString ResetPath = QStringLiteral("/v1/auth/reset");
const QString ResetPhonePath = QStringLiteral("/v1/auth/reset/telephone");

// Wraps a literal JSON body as a FakeResponse, so a data row can give envelopes such as an empty
// msg or a missing data object.
FakeResponse reply(const QByteArray &body, int status = 200)
{
    return FakeResponse::text(body, status, "application/json");
}
} // namespace

// Needed so FakeResponse can be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(FakeResponse)

// Verification codes, registration and password reset: both state machines in both modes.
class TestAuthRegistration : public QObject
{
    Q_OBJECT

private:
    AuthTestBench m_bench;
    // Never reset by init, so accounts stay unique across the whole run.
    int m_accountSerial = 0;

    QString freshEmail() { return QStringLiteral("new%1@brindlow.example").arg(++m_accountSerial); }
    // With the serial at 1 this gives "139" followed by 10000001, that is 13910000001.
    QString freshTelephone() { return QStringLiteral("139%1").arg(10000000 + ++m_accountSerial); }

    // QVERIFY in a void helper returns only from the helper on failure; the failure is still
    // recorded for the calling test.
    static void verifyNoClientHeaders(const FakeRequest &request)
    {
        QVERIFY(!request.hasHeader("Login-Type"));
        QVERIFY(!request.hasHeader("X-Original-Forwarded-For"));
        QVERIFY(!request.hasHeader("Authorization"));
    }
    // Headers that mark a request as coming from a client log-in, with the expected Login-Type.
    static void verifyClientHeaders(const FakeRequest &request, const QByteArray &loginType)
    {
        QCOMPARE(request.header("User-Agent"), ProgramState::userAgent());
        QCOMPARE(request.header("X-Original-Forwarded-For"), Platform::publicIpAddress().toUtf8());
        QCOMPARE(request.header("Login-Type"), loginType);
    }

private slots:
    void initTestCase() { QVERIFY(m_bench.start()); }

    void init() { m_bench.reset(); }

    void registration_data()
    {
        QTest::addColumn<bool>("byTelephone");
        QTest::newRow("e-mail") << false;
        QTest::newRow("telephone") << true;
    }

    // 0 → 1 → 2 → 3 → 4 → 5 → 6, each step's request, and the new account logged in at the end.
    void registration()
    {
        QFETCH(bool, byTelephone);
        const QString account = byTelephone ? freshTelephone() : freshEmail();
        const QString password = QStringLiteral("fresh-pass-1");
        auto auth = m_bench.makeHandler();
        AuthSignalLog log(auth.get());

        // Each step completes synchronously, so the log can be checked right after the call.
        byTelephone ? auth->sendPhoneVerificationCode(account) : auth->sendVerificationCode(account);
        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "registrationStateChanged", "isLoadingChanged",
                               "registrationStateChanged", "verificationCodeSent" }));
        // Sending moves the state to 1 while waiting, then to 2 once the code is sent.
        QCOMPARE(log.registrationStates, QList<int>({ 1, 2 }));
        const FakeRequest send = m_bench.backend.requests().last();
        QCOMPARE(send.path, byTelephone ? SmsPath : SendCodePath);
        // The telephone form adds area code 86; type 1 is used for registration codes.
        QCOMPARE(send.json(),
                 byTelephone ? QJsonObject(
                     { { "telephone", account }, { "telephone_area_code", "86" }, { "type", 1 } })
                             : QJsonObject({ { "email", account }, { "type", 1 } }));
        // Code requests carry no client headers and no token.
        verifyNoClientHeaders(send);

        log.clear();
        byTelephone ? auth->verifyPhoneCode(account, Demo::Code) : auth->verifyCode(account, Demo::Code);
        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "registrationStateChanged", "isLoadingChanged",
                               "registrationStateChanged", "codeVerified" }));
        QCOMPARE(log.registrationStates, QList<int>({ 3, 4 }));
        const FakeRequest check = m_bench.backend.requests().last();
        QCOMPARE(check.path, CheckPath);
        QCOMPARE(check.json(),
                 QJsonObject({ { "method", byTelephone ? "mobile" : "email" },
                               { "account", byTelephone ? "86" + account : account },
                               { "code", Demo::Code },
                               { "type", 1 } }));
        verifyNoClientHeaders(check);

        log.clear();
        byTelephone ? auth->registerPhoneAccount(account, password, QStringLiteral("BRDEMO26"))
                    : auth->registerAccount(account, password);
        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "registrationStateChanged", "isLoadingChanged",
                               "registrationStateChanged", "isLoggedInChanged", "userEmailChanged",
                               "registrationSucceeded" }));
        // Registration moves to 5 while waiting and to 6, Completed, on success.
        QCOMPARE(log.registrationStates, QList<int>({ 5, 6 }));
        const FakeRequest registration = m_bench.backend.requests().last();
        QCOMPARE(registration.path, byTelephone ? RegisterPhonePath : RegisterPath);
        QJsonObject expected = byTelephone ? QJsonObject({ { "telephone", account },
                                                           { "telephone_area_code", "86" },
                                                           { "identifier", account },
                                                           { "invite", "BRDEMO26" } })
                                           : QJsonObject({ { "email", account }, { "identifier", account } });
        // Fields shared by both forms; domain is sent with the registration.
        expected.insert("password", password);
        expected.insert("domain", "Brindlow VPN");
        expected.insert("code", Demo::Code);
        QCOMPARE(registration.json(), expected);
        // Login-Type tells which form the account was registered with.
        verifyClientHeaders(registration, byTelephone ? "mobile" : "email");

        QVERIFY(auth->isLoggedIn());
        QCOMPARE(auth->registrationState(), AuthHandler::RegistrationState::Completed);
        // A telephone account is shown with its +86 prefix.
        QCOMPARE(auth->userEmail(), byTelephone ? "+86 " + account : account);
        const QVariantMap saved = AuthTestBench::authGroup();
        QCOMPARE(saved.value("token").toString(), auth->authToken());
        QCOMPARE(saved.value("loginType").toString(), QString(byTelephone ? "mobile" : "email"));
        // The registration password is kept in the secure store, as after a log-in.
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()), password);

        log.clear();
        auth->resetRegistrationState();
        auth->resetRegistrationState(); // emits even without a change
        // Each reset reports state 0, Idle.
        QCOMPARE(log.registrationStates, QList<int>({ 0, 0 }));
    }

    void registrationFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("step"); // 0 send, 1 verify, 2 register
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("finalState");
        QTest::addColumn<QString>("signalName");
        QTest::addColumn<QString>("text");
        // Failed code sends fall back to 0; a failed check falls back to 2, CodeSent; a failed
        // registration falls back to 4, CodeVerified.
        QTest::newRow("send: status false")
            << SendCodePath << 0 << reply(R"({"msg":"success","data":{"status":false}})") << 0
            << "verificationCodeFailed"
            << "Failed to send code";
        // An empty msg is replaced by the handler's generic text.
        QTest::newRow("send: empty msg")
            << SendCodePath << 0 << reply(R"({"msg":""})") << 0 << "verificationCodeFailed"
            << "Failed to send code";
        QTest::newRow("send: server msg")
            << SendCodePath << 0 << reply(R"({"msg":"Too many requests"})") << 0 << "verificationCodeFailed"
            << "Too many requests";
        // A failure status reports the server's message unchanged.
        QTest::newRow("send: 409") << SendCodePath << 0
                                   << FakeResponse::failure(409, "Email already registered") << 0
                                   << "verificationCodeFailed"
                                   << "Email already registered";
        QTest::newRow("verify: status false")
            << CheckPath << 1 << reply(R"({"msg":"success","data":{"status":false}})") << 2
            << "codeVerificationFailed"
            << "Invalid code";
        QTest::newRow("verify: 401") << CheckPath << 1 << FakeResponse::failure(401, "Code expired") << 2
                                     << "codeVerificationFailed"
                                     << "Code expired";
        QTest::newRow("register: 409")
            << RegisterPath << 2 << FakeResponse::failure(409, "User already exists") << 4
            << "registrationFailed"
            << "User already exists";
        QTest::newRow("register: empty msg")
            << RegisterPath << 2 << reply(R"({"msg":""})") << 4 << "registrationFailed"
            << "Registration failed";
        QTest::newRow("register: success without token")
            << RegisterPath << 2 << reply(R"({"msg":"success"})") << 4 << "registrationFailed"
            << "Registration failed";
    }

    // A failed step goes back to where it can be retried; the session stays as it was.
    void registrationFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, step);
        QFETCH(FakeResponse, answer);
        QFETCH(int, finalState);
        QFETCH(QString, signalName);
        QFETCH(QString, text);
        const QString account = freshEmail();
        // The flow first reaches CodeVerified through the default replies, so every row starts
        // from the same state.
        auto auth = m_bench.makeHandler();
        auth->sendVerificationCode(account);
        auth->verifyCode(account, Demo::Code);
        QCOMPARE(auth->registrationState(), AuthHandler::RegistrationState::CodeVerified);
        // The scripted answer stays in force until clearScripts.
        m_bench.backend.respond(path, answer);
        AuthSignalLog log(auth.get());

        if (step == 0)
            auth->sendVerificationCode(account);
        else if (step == 1)
            auth->verifyCode(account, QStringLiteral("999999"));
        else
            auth->registerAccount(account, QStringLiteral("fresh-pass-1"));

        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "registrationStateChanged", "isLoadingChanged",
                               "registrationStateChanged", signalName }));
        // Exactly one text is reported, with the failure signal.
        QCOMPARE(log.texts, QStringList { text });
        QCOMPARE(log.registrationStates.last(), finalState);
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(AuthTestBench::authGroup().isEmpty());
        if (step == 1) {
            // The code accepted before stays: a registration now sends it.
            m_bench.backend.clearScripts();
            auth->registerAccount(account, QStringLiteral("fresh-pass-1"));
            QCOMPARE(m_bench.backend.requests().last().bodyText("code"), Demo::Code);
            QVERIFY(auth->isLoggedIn());
        }
    }

    // Without a checked code the registration sends an empty one; a reset forgets an accepted one.
    void registrationCodeComesFromTheCheck()
    {
        auto auth = m_bench.makeHandler();
        // No code was checked, so the code field is empty and no invite key is sent.
        auth->registerAccount(freshEmail(), QStringLiteral("fresh-pass-1"));
        QCOMPARE(m_bench.backend.requests().last().bodyText("code"), QString());
        QVERIFY(!m_bench.backend.requests().last().json().contains("invite"));

        const QString account = freshEmail();
        auth->verifyCode(account, Demo::Code);
        // The reset forgets the code the check just accepted.
        auth->resetRegistrationState();
        auth->registerAccount(account, QStringLiteral("fresh-pass-1"));
        QCOMPARE(m_bench.backend.requests().last().bodyText("code"), QString());
        // The state ends at CodeVerified rather than Completed: the registration did not finish.
        QCOMPARE(auth->registrationState(), AuthHandler::RegistrationState::CodeVerified);
    }

    void passwordReset_data()
    {
        QTest::addColumn<bool>("byTelephone");
        QTest::newRow("e-mail") << false;
        QTest::newRow("telephone") << true;
    }

    // 0 → 1 → 2 → 3 → 4 → 5 → 6; a reset never logs in, and the registration flow stays put.
    void passwordReset()
    {
        QFETCH(bool, byTelephone);
        const QString account = byTelephone ? Demo::Telephone : Demo::Email;
        const QString password = QStringLiteral("renewed-pass-9");
        auto auth = m_bench.makeHandler();
        AuthSignalLog log(auth.get());

        byTelephone ? auth->sendPhonePasswordResetCode(account) : auth->sendPasswordResetCode(account);
        byTelephone ? auth->verifyPhonePasswordResetCode(account, Demo::Code)
                    : auth->verifyPasswordResetCode(account, Demo::Code);
        byTelephone ? auth->resetPhonePassword(account, password) : auth->resetPassword(account, password);

        // Every reset state from 1 to 6 is reported, in order.
        QCOMPARE(log.resetStates, QList<int>({ 1, 2, 3, 4, 5, 6 }));
        QCOMPARE(
            log.names.filter(QRegularExpression("^passwordReset(Code|Succeeded|Failed)")),
            QStringList({ "passwordResetCodeSent", "passwordResetCodeVerified", "passwordResetSucceeded" }));
        // The reset flow never touches the registration state.
        QVERIFY(log.registrationStates.isEmpty());
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(!log.names.contains("isLoggedInChanged"));

        const auto sent = m_bench.backend.requests();
        QCOMPARE(sent.size(), 3);
        // Reset codes use type 2, registration codes type 1.
        QCOMPARE(sent[0].json().value("type").toInt(), 2);
        QCOMPARE(sent[1].json().value("type").toInt(), 2);
        // As in registration, the telephone account carries the 86 prefix in the check.
        QCOMPARE(sent[1].bodyText("account"), byTelephone ? "86" + account : account);
        QCOMPARE(sent[2].path, byTelephone ? ResetPhonePath : ResetPath);
        QJsonObject expected = byTelephone
            ? QJsonObject(
                { { "telephone", account }, { "telephone_area_code", "86" }, { "identifier", account } })
            : QJsonObject({ { "email", account }, { "identifier", account } });
        expected.insert("password", password);
        expected.insert("code", Demo::Code);
        QCOMPARE(sent[2].json(), expected);
        // Only the telephone reset carries client headers; the e-mail reset carries none.
        if (byTelephone)
            verifyClientHeaders(sent[2], "mobile");
        else
            verifyNoClientHeaders(sent[2]);

        // The new password works; put the demo one back for the other tests.
        QVERIFY(byTelephone ? auth->loginWithPhonePassword(account, password)
                            : auth->login(account, password));
        const int userId = byTelephone ? m_bench.telephoneUserId() : m_bench.demoUserId();
        // Restores the demo password directly in the fake data, so later slots can log in with it.
        m_bench.backend.data().setPassword(userId, Demo::Password);
    }

    void resetFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty msg") << reply(R"({"msg":""})") << "Failed to reset password";
        QTest::newRow("server msg") << reply(R"({"msg":"Password is too short"})") << "Password is too short";
        QTest::newRow("400 with msg")
            << FakeResponse::failure(400, "Invalid verification code") << "Invalid verification code";
    }

    void resetFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        auto auth = m_bench.makeHandler();
        // Reaches state 4 first, so the reset starts from CodeVerified.
        auth->verifyPasswordResetCode(Demo::Email, Demo::Code);
        m_bench.backend.respond(ResetPath, answer);
        AuthSignalLog log(auth.get());
        auth->resetPassword(Demo::Email, QStringLiteral("renewed-pass-9"));
        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "passwordResetStateChanged", "isLoadingChanged",
                               "passwordResetStateChanged", "passwordResetFailed" }));
        QCOMPARE(log.texts, QStringList { text });
        // The reset goes to 5 while waiting, then falls back to 4 so it can be retried.
        QCOMPARE(log.resetStates, QList<int>({ 5, 4 }));
    }

    // A reset of the logged-in account's password replaces the saved one (e-mail compared
    // without case); a reset of another account, or while logged out, does not.
    void resetUpdatesSavedPassword_data()
    {
        QTest::addColumn<bool>("phoneSession");
        QTest::addColumn<bool>("byTelephone");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("updated");
        // The demo e-mail in upper case still matches the session's account.
        QTest::newRow("same e-mail, other case") << false << false << Demo::Email.toUpper() << true;
        QTest::newRow("other e-mail") << false << false << "someone@brindlow.example" << false;
        // A telephone reset does not match an e-mail session even for the same user.
        QTest::newRow("telephone reset, e-mail session") << false << true << Demo::Telephone << false;
        QTest::newRow("same telephone") << true << true << Demo::Telephone << true;
    }

    void resetUpdatesSavedPassword()
    {
        QFETCH(bool, phoneSession);
        QFETCH(bool, byTelephone);
        QFETCH(QString, account);
        QFETCH(bool, updated);
        auto auth = m_bench.makeHandler();
        QVERIFY(phoneSession ? auth->loginWithPhonePassword(Demo::Telephone, Demo::Password)
                             : auth->login(Demo::Email, Demo::Password));
        // The reset answer is forced to success whatever the account.
        m_bench.backend.respond(byTelephone ? ResetPhonePath : ResetPath, reply(R"({"msg":"success"})"));
        byTelephone ? auth->resetPhonePassword(account, QStringLiteral("renewed-pass-9"))
                    : auth->resetPassword(account, QStringLiteral("renewed-pass-9"));
        QCOMPARE(auth->passwordResetState(), AuthHandler::PasswordResetState::Completed);
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()),
                 updated ? QStringLiteral("renewed-pass-9") : Demo::Password);
        // A reset never ends the current session.
        QVERIFY(auth->isLoggedIn());
    }

    // The page resets the flow (or the user logs out) while a step waits for its answer: the
    // late answer changes nothing and reports nothing.
    void flowResetWhileWaiting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("step"); // 0 send, 1 verify, 2 register, 3 reset password
        QTest::addColumn<bool>("byLogout");
        QTest::newRow("send code, reset") << SendCodePath << 0 << false;
        QTest::newRow("verify, reset") << CheckPath << 1 << false;
        QTest::newRow("register, reset") << RegisterPath << 2 << false;
        QTest::newRow("register, logout") << RegisterPath << 2 << true;
        QTest::newRow("reset password, reset") << ResetPath << 3 << false;
    }

    void flowResetWhileWaiting()
    {
        QFETCH(QString, path);
        QFETCH(int, step);
        QFETCH(bool, byLogout);
        // The password reset uses the demo account; the other steps use a fresh one.
        const QString account = step == 3 ? Demo::Email : freshEmail();
        auto auth = m_bench.makeHandler();
        // Registration needs an accepted code, and the password reset needs its own check, before
        // their step is sent.
        if (step == 2)
            auth->verifyCode(account, Demo::Code);
        if (step == 3)
            auth->verifyPasswordResetCode(account, Demo::Code);
        // The reset answer is forced to success, so only the interruption can stop it.
        if (step == 3)
            m_bench.backend.respond(ResetPath, reply(R"({"msg":"success"})"));
        // The request has reached the server, its answer is on the way: now the page acts.
        connect(&m_bench.backend, &FakeBackend::requestReceived, auth.get(), [&](const FakeRequest &request) {
            if (request.path != path)
                return;
            if (byLogout)
                auth->logout();
            else if (step == 3)
                auth->resetPasswordResetState();
            else
                auth->resetRegistrationState();
        });
        AuthSignalLog log(auth.get());

        if (step == 0)
            auth->sendVerificationCode(account);
        else if (step == 1)
            auth->verifyCode(account, Demo::Code);
        else if (step == 2)
            auth->registerAccount(account, QStringLiteral("fresh-pass-1"));
        else
            auth->resetPassword(account, QStringLiteral("renewed-pass-9"));
        disconnect(&m_bench.backend, &FakeBackend::requestReceived, auth.get(), nullptr);

        // The interrupted step's late answer moved neither flow out of Idle.
        QCOMPARE(auth->registrationState(), AuthHandler::RegistrationState::Idle);
        QCOMPARE(auth->passwordResetState(), AuthHandler::PasswordResetState::Idle);
        QVERIFY(!auth->isLoading());
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(AuthTestBench::authGroup().isEmpty());
        QVERIFY(!m_bench.store->contains(AuthHandler::passwordStoreKey()));
        // No outcome signal of any kind was emitted for the dropped answer.
        for (const QString &name : log.names)
            QVERIFY2(!name.endsWith("Sent") && !name.endsWith("Verified") && !name.endsWith("Succeeded")
                         && !name.endsWith("Failed"),
                     qPrintable(name));
        // The code accepted by a dropped check is not kept either.
        if (step == 1) {
            // The registration sends an empty code, so the dropped check left nothing behind.
            auth->registerAccount(account, QStringLiteral("fresh-pass-1"));
            QCOMPARE(m_bench.backend.requests().last().bodyText("code"), QString());
        }
    }

    void phoneLoginVerificationCode()
    {
        auto auth = m_bench.makeHandler();
        AuthSignalLog log(auth.get());
        auth->sendPhoneLoginVerificationCode(Demo::Telephone);
        // A log-in code only toggles loading and reports; it changes no flow state.
        QCOMPARE(log.names, QStringList({ "isLoadingChanged", "isLoadingChanged", "phoneLoginCodeSent" }));
        // Log-in codes use type 2, like reset codes.
        QCOMPARE(m_bench.backend.requests().last().json(),
                 QJsonObject(
                     { { "telephone", Demo::Telephone }, { "telephone_area_code", "86" }, { "type", 2 } }));

        log.clear();
        auth->sendPhoneLoginVerificationCode(QStringLiteral("13900000000")); // no such account
        QCOMPARE(log.names, QStringList({ "isLoadingChanged", "isLoadingChanged", "phoneLoginCodeFailed" }));
        // The server's text for the unknown number is passed on as it is.
        QCOMPARE(log.texts, QStringList { "User does not exist" });
    }
};

BRINDLOW_TEST_MAIN(TestAuthRegistration)
#include "test_authRegistration.moc"
