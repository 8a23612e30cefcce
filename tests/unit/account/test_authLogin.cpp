/*
 * Drives AuthHandler's e-mail and telephone log-ins, the SMS code request, token validation and
 * the silent re-login against the fake backend. Each test checks the request bodies and headers,
 * the order of emitted signals, and what ends up in the Auth settings group and the credential
 * store. Every test function and data row builds a fresh handler from the shared bench after init
 * has reset it. The checks run straight after each handler call returns, so those calls finish
 * their requests before returning. The data-driven slots pair a _data table of scripted replies
 * with the texts the handler must report.
 */
#include "authTestSupport.h"
#include "requestValues.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {
// The paths under which the fake backend records requests and accepts scripted replies; requestsTo
// filters on these exact strings.
const QString LoginPath = QStringLiteral("/v1/auth/login");
const QString PhoneLoginPath = QStringLiteral("/v1/auth/login/telephone");
const QString SmsPath = QStringLiteral("/v1/common/send_sms_code");
const QString InfoPath = QStringLiteral("/v1/public/user/info");
} // namespace

// Log-in by e-mail and telephone, the silent re-login and token validation, against the fake
// backend.
class TestAuthLogin : public QObject
{
    Q_OBJECT

private:
    AuthTestBench m_bench;

    // Each log-in request carries the user agent, the public address and the login type ("email"
    // or "mobile"), but no Authorization header, even once a session exists, as telephoneRelogin
    // shows. A QCOMPARE here returns only from this helper, so the calling test goes on but is
    // still marked failed.
    static void verifyClientHeaders(const FakeRequest &request, const QByteArray &loginType)
    {
        QCOMPARE(request.header("User-Agent"), ProgramState::userAgent());
        QCOMPARE(request.header("X-Original-Forwarded-For"), Platform::publicIpAddress().toUtf8());
        QCOMPARE(request.header("Login-Type"), loginType);
        QVERIFY(!request.hasHeader("Authorization"));
    }

private slots:
    // The fake backend is started once for the whole class; the bench lives in the test object
    // across all functions.
    void initTestCase() { QVERIFY(m_bench.start()); }

    // Runs before every test function and every data row, so each starts from the bench's reset
    // state.
    void init() { m_bench.reset(); }

    void emailLogin()
    {
        auto auth = m_bench.makeHandler();
        AuthSignalLog log(auth.get());
        QList<bool> loading;
        // isLoading is read inside the slot, so the list holds the value after each change, and
        // true followed by false shows one loading span around the request.
        connect(auth.get(), &AuthHandler::isLoadingChanged, this, [&] { loading << auth->isLoading(); });

        QVERIFY(auth->login(Demo::Email, Demo::Password));

        // The session signals follow the two loading changes, so the log-in is completed only
        // after loading has ended.
        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "isLoadingChanged", "isLoggedInChanged",
                               "userEmailChanged", "loginSucceeded" }));
        QCOMPARE(loading, QList<bool>({ true, false }));
        const auto sent = m_bench.backend.requestsTo(LoginPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        QCOMPARE(
            sent[0].json(),
            QJsonObject(
                { { "email", Demo::Email }, { "identifier", Demo::Email }, { "password", Demo::Password } }));
        QVERIFY(!sent[0].body.contains(' ')); // compact JSON
        verifyClientHeaders(sent[0], "email");

        QVERIFY(auth->isLoggedIn());
        QCOMPARE(auth->userEmail(), Demo::Email);
        // The whole group is compared, so any extra saved key fails. tokenExpiresAt is saved as
        // text, the decimal form of jwtExpiresAt of the saved token.
        QCOMPARE(AuthTestBench::authGroup(),
                 QVariantMap({ { "token", auth->authToken() },
                               { "email", Demo::Email },
                               { "loginType", "email" },
                               { "tokenExpiresAt",
                                 QString::number(AuthHandler::jwtExpiresAt(auth->authToken())) } }));
        QVERIFY(AuthHandler::jwtExpiresAt(auth->authToken()) > 0);
        // The password is kept in the credential store, not in the settings group compared above.
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()), Demo::Password);
    }

    void telephoneLogin()
    {
        auto auth = m_bench.makeHandler();
        AuthSignalLog log(auth.get());
        QVERIFY(auth->loginWithPhonePassword(Demo::Telephone, Demo::Password));

        QCOMPARE(log.names,
                 QStringList({ "isLoadingChanged", "isLoadingChanged", "isLoggedInChanged",
                               "userEmailChanged", "loginSucceeded" }));
        const auto sent = m_bench.backend.requestsTo(PhoneLoginPath);
        QCOMPARE(sent.size(), 1);
        // A password log-in by telephone sends area code 86 and an empty telephone_code member.
        QCOMPARE(sent[0].json(),
                 QJsonObject({ { "telephone", Demo::Telephone },
                               { "telephone_area_code", "86" },
                               { "identifier", Demo::Telephone },
                               { "telephone_code", "" },
                               { "password", Demo::Password } }));
        verifyClientHeaders(sent[0], "mobile");
        // The displayed user name is the number with the "+86 " prefix, and it is saved as the
        // email value too.
        QCOMPARE(auth->userEmail(), QStringLiteral("+86 ") + Demo::Telephone);
        const QVariantMap saved = AuthTestBench::authGroup();
        QCOMPARE(saved.value("loginType").toString(), QStringLiteral("mobile"));
        QCOMPARE(saved.value("telephone").toString(), Demo::Telephone);
        QCOMPARE(saved.value("email").toString(), QStringLiteral("+86 ") + Demo::Telephone);

        // A later e-mail log-in forgets the telephone.
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        // authGroup reads the settings afresh, so this shows the telephone key was removed from
        // storage.
        QVERIFY(!AuthTestBench::authGroup().contains("telephone"));
    }

    // A log-in by SMS code alone: no password member, and none saved.
    void codeOnlyTelephoneLogin()
    {
        auto auth = m_bench.makeHandler();
        // A password saved by an earlier session must be removed by a code-only log-in, not just
        // left unused.
        m_bench.storePassword(QStringLiteral("earlier"));
        QVERIFY(auth->loginWithPhoneCode(Demo::Telephone, QString(), FakeData::verificationCode()));
        const QJsonObject body = m_bench.backend.requestsTo(PhoneLoginPath).first().json();
        QVERIFY(!body.contains("password"));
        QCOMPARE(body.value("telephone_code").toString(), FakeData::verificationCode());
        QVERIFY(!m_bench.store->contains(AuthHandler::passwordStoreKey()));
    }

    // In these rows, status 0 leaves the fake to answer by itself, so the "wrong password" and
    // telephone refusal rows rely on the fake refusing bad credentials. The other rows show how
    // replies map to texts: an empty or missing msg, non-JSON, or "success" without a token all
    // give "Login failed.". Any other msg is shown as sent, even "Success" in capitals. 403 and
    // 500 get fixed texts.
    void loginFailures_data()
    {
        QTest::addColumn<bool>("byTelephone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status"); // 0: no scripted reply
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password")
            << false << QString() << "nope" << 0 << QByteArray() << "Invalid email or password";
        QTest::newRow("403") << false << QString() << Demo::Password << 403 << QByteArray()
                             << "Invalid email or password";
        QTest::newRow("empty msg") << false << QString() << Demo::Password << 200
                                   << QByteArray(R"({"msg":""})") << "Login failed.";
        QTest::newRow("not json") << false << QString() << Demo::Password << 200 << QByteArray("<html>")
                                  << "Login failed.";
        QTest::newRow("no msg") << false << QString() << Demo::Password << 200
                                << QByteArray(R"({"data":{"token":"x"}})") << "Login failed.";
        QTest::newRow("capital Success")
            << false << QString() << Demo::Password << 200
            << QByteArray(R"({"msg":"Success","data":{"token":"a.b.c"}})") << "Success";
        QTest::newRow("success without token")
            << false << QString() << Demo::Password << 200 << QByteArray(R"({"msg":"success","data":{}})")
            << "Login failed.";
        QTest::newRow("server's own msg")
            << false << QString() << Demo::Password << 200 << QByteArray(R"({"msg":"Account disabled"})")
            << "Account disabled";
        QTest::newRow("server error") << false << QString() << Demo::Password << 500 << QByteArray("oops")
                                      << "Server error, please try again later";
        // Telephone refusals use their own texts, distinct from the e-mail ones.
        QTest::newRow("telephone password refused")
            << true << QString() << "nope" << 0 << QByteArray() << "Invalid phone number or password";
        QTest::newRow("telephone code refused")
            << true << "000000" << QString() << 0 << QByteArray() << "Invalid verification code";
        QTest::newRow("telephone success without token")
            << true << QString() << Demo::Password << 200 << QByteArray(R"({"msg":"success"})")
            << "Login failed.";
    }

    // A failed log-in reports its text and leaves the earlier session as it was.
    void loginFailures()
    {
        QFETCH(bool, byTelephone);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        auto auth = m_bench.makeHandler();
        // A successful log-in first sets up a session whose token, saved group and stored password
        // must all survive the failure.
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        const QString token = auth->authToken();
        const QVariantMap saved = AuthTestBench::authGroup();
        // The reply is scripted only after the first log-in, so it cannot spoil that log-in.
        if (status)
            m_bench.backend.respond(byTelephone ? PhoneLoginPath : LoginPath,
                                    FakeResponse::text(body, status, "application/json"));
        // The log is attached only now, so it holds just the failed attempt's signals.
        AuthSignalLog log(auth.get());

        // Telephone rows go through loginWithPhoneCode with either the password or the code filled
        // in, and the other one empty.
        const bool result = byTelephone ? auth->loginWithPhoneCode(Demo::Telephone, password, code)
                                        : auth->login(Demo::Email, password);

        QVERIFY(!result);
        // No isLoggedInChanged or userEmailChanged: a failure changes nothing about the session.
        QCOMPARE(log.names, QStringList({ "isLoadingChanged", "isLoadingChanged", "loginFailed" }));
        QCOMPARE(log.texts, QStringList({ error }));
        QVERIFY(!auth->isLoading());
        QCOMPARE(auth->authToken(), token);
        QCOMPARE(auth->userEmail(), Demo::Email);
        QCOMPARE(AuthTestBench::authGroup(), saved);
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()), Demo::Password);
    }

    // checkReply scripts the answer to the credential check on the telephone log-in path, and
    // smsReply the answer to the code request. In the rows, "Telephone login is not enabled" is
    // kept as sent while "nope" becomes the generic phone-number text. An SMS reply with
    // data.status false fails even though its msg is "success".
    void phoneLoginCode_data()
    {
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("checkReply"); // empty: the fake's own answer
        QTest::addColumn<QByteArray>("smsReply");
        QTest::addColumn<QStringList>("signalNames");
        QTest::addColumn<QString>("text");
        QTest::newRow("sent") << Demo::Telephone << Demo::Password << QByteArray() << QByteArray()
                              << QStringList { "phoneLoginCodeSent" } << QString();
        QTest::newRow("refused: server text kept")
            << Demo::Telephone << Demo::Password << QByteArray(R"({"msg":"Telephone login is not enabled"})")
            << QByteArray() << QStringList { "loginFailed" } << "Telephone login is not enabled";
        QTest::newRow("refused: other text")
            << Demo::Telephone << Demo::Password << QByteArray(R"({"msg":"nope"})") << QByteArray()
            << QStringList { "loginFailed" } << "Invalid phone number or password";
        QTest::newRow("refused with 401")
            << Demo::Telephone << "wrong" << QByteArray() << QByteArray() << QStringList { "loginFailed" }
            << "Invalid phone number or password";
        QTest::newRow("sms status false") << Demo::Telephone << Demo::Password << QByteArray()
                                          << QByteArray(R"({"msg":"success","data":{"status":false}})")
                                          << QStringList { "phoneLoginCodeFailed" } << "Failed to send code";
        QTest::newRow("sms refused") << Demo::Telephone << Demo::Password << QByteArray()
                                     << QByteArray(R"({"msg":"Too many requests"})")
                                     << QStringList { "phoneLoginCodeFailed" } << "Too many requests";
    }

    // Checks the telephone and password, then asks for an SMS code; the session is untouched.
    void phoneLoginCode()
    {
        QFETCH(QString, telephone);
        QFETCH(QString, password);
        QFETCH(QByteArray, checkReply);
        QFETCH(QByteArray, smsReply);
        QFETCH(QStringList, signalNames);
        QFETCH(QString, text);
        auto auth = m_bench.makeHandler();
        if (!checkReply.isEmpty())
            m_bench.backend.respond(PhoneLoginPath, FakeResponse::text(checkReply, 200, "application/json"));
        if (!smsReply.isEmpty())
            m_bench.backend.respond(SmsPath, FakeResponse::text(smsReply, 200, "application/json"));
        AuthSignalLog log(auth.get());

        auth->requestPhoneLoginCode(telephone, password);

        // The two loading changes come first and the outcome signal last, whether the check or the
        // SMS request decided the outcome.
        QCOMPARE(log.names, QStringList({ "isLoadingChanged", "isLoadingChanged" }) + signalNames);
        QCOMPARE(log.texts, text.isEmpty() ? QStringList() : QStringList { text });
        // Either way no session starts and nothing is saved; the call only asks for a code.
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(AuthTestBench::authGroup().isEmpty());
        const auto checks = m_bench.backend.requestsTo(PhoneLoginPath);
        QCOMPARE(checks.size(), 1);
        // The check sends the password but no telephone_code, unlike the code log-in in
        // codeOnlyTelephoneLogin.
        QCOMPARE(checks[0].json().value("password").toString(), password);
        QVERIFY(!checks[0].json().contains("telephone_code"));
        verifyClientHeaders(checks[0], "mobile");
        const auto sms = m_bench.backend.requestsTo(SmsPath);
        // The SMS body is checked only when a code request was made.
        if (!sms.isEmpty()) {
            QCOMPARE(
                sms[0].json(),
                QJsonObject({ { "telephone", telephone }, { "telephone_area_code", "86" }, { "type", 2 } }));
            // The code request has no Login-Type header, unlike the check.
            QVERIFY(!sms[0].hasHeader("Login-Type"));
        }
    }

    // With no token, validateToken returns false and sends nothing. With a token it calls the info
    // path with the raw token as Authorization and fills the balance and refer code from the
    // reply. A 401 there triggers a log-in with the stored password and succeeds with a new token.
    // A 502 fails, emits tokenValidationFailed once and sends no log-in.
    void validateToken()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(!auth->validateToken()); // no token: no request
        QVERIFY(m_bench.backend.requests().isEmpty());

        QVERIFY(auth->login(Demo::Email, Demo::Password));
        // Cleared so the log-in count below covers only re-logins: one after the 401, and still
        // one after the 502.
        m_bench.backend.clearRequests();
        QVERIFY(auth->validateToken());
        const auto info = m_bench.backend.requestsTo(InfoPath);
        QCOMPARE(info.size(), 1);
        QCOMPARE(QString::fromUtf8(info[0].header("Authorization")), auth->authToken()); // raw, no scheme
        QCOMPARE(auth->userBalance(), 128.0);
        QCOMPARE(auth->userReferCode(), QStringLiteral("BRDEMO26"));

        // Refused: renewed with the saved password.
        const QString old = auth->authToken();
        m_bench.backend.forceStatus(InfoPath, 401, 1);
        QVERIFY(auth->validateToken());
        QVERIFY(auth->authToken() != old);
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);

        // A backend failure is not a refusal: no re-login, and the reason is reported.
        m_bench.backend.forceStatus(InfoPath, 502, 1);
        // The spy is created just before the call, so its count covers this validation alone.
        QSignalSpy failed(auth.get(), &AuthHandler::tokenValidationFailed);
        QVERIFY(!auth->validateToken());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
    }

    // Re-login refused with 403 reports nothing; with 502 it reports the failure and keeps the
    // session's saved credentials.
    void silentReloginOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("validationFailures");
        // Status 0 forces nothing on the log-in path, so the re-login succeeds and the token
        // changes.
        QTest::newRow("renewed") << 0 << true << 0;
        QTest::newRow("403") << 403 << false << 0;
        QTest::newRow("502") << 502 << false << 1;
    }

    void silentReloginOutcomes()
    {
        QFETCH(int, status);
        QFETCH(bool, result);
        QFETCH(int, validationFailures);
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        const QString token = auth->authToken();
        if (status)
            m_bench.backend.forceStatus(LoginPath, status);
        // Attached after the first log-in, so only the recovery's signals are counted.
        AuthSignalLog log(auth.get());

        // The failed token is passed in, and the result tells whether a new token was obtained.
        QCOMPARE(auth->recoverFromAuthFailure(token), result);

        QCOMPARE(log.names.count(QStringLiteral("tokenValidationFailed")), validationFailures);
        // A renewal is silent: the other handlers' caches follow isLoggedInChanged.
        QVERIFY(!log.names.contains(QStringLiteral("isLoggedInChanged")));
        QVERIFY(!log.names.contains(QStringLiteral("isLoadingChanged")));
        QVERIFY(auth->isLoggedIn()); // the recovery never ends the session itself
        // The token changes exactly when the result is true, so a refused or failed re-login keeps
        // the old token.
        QCOMPARE(auth->authToken() != token, result);
        // The saved token follows the current one in every row.
        QCOMPARE(AuthTestBench::authGroup().value("token").toString(), auth->authToken());
        // The stored password survives even a 403 refusal.
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()), Demo::Password);
    }

    // A re-login after a telephone session uses the telephone path with the stored password and,
    // unlike the first password log-in, no telephone_code member. The "+86 " display name stays
    // the same.
    void telephoneRelogin()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->loginWithPhonePassword(Demo::Telephone, Demo::Password));
        // Cleared so only the re-login's request is counted.
        m_bench.backend.clearRequests();
        QVERIFY(auth->recoverFromAuthFailure(auth->authToken()));
        const auto sent = m_bench.backend.requestsTo(PhoneLoginPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].json(),
                 QJsonObject({ { "telephone", Demo::Telephone },
                               { "telephone_area_code", "86" },
                               { "identifier", Demo::Telephone },
                               { "password", Demo::Password } }));
        verifyClientHeaders(sent[0], "mobile");
        QCOMPARE(auth->userEmail(), QStringLiteral("+86 ") + Demo::Telephone);
    }
};

// The moc include that follows is needed because this Q_OBJECT class is declared in a .cpp file.
BRINDLOW_TEST_MAIN(TestAuthLogin)
#include "test_authLogin.moc"
