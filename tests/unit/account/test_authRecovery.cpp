/*
 * Tests how the auth handler recovers after the backend refuses a token, how it fetches and
 * publishes user information, and how it loads and caches the registration methods. Each slot runs
 * against an AuthTestBench whose fake backend can delay, force a status or script a reply per
 * path, and which records every request so a test can count log-ins and inspect headers.
 * refusedSession builds the common starting point: a restored session whose token the backend
 * rejects. Several tests hook FakeBackend::requestReceived to act while a request is in flight,
 * and each one disconnects the hook before asserting so it cannot fire again.
 */
#include "authTestSupport.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTimer>

namespace {
// Endpoint paths used to script the fake backend and to count its recorded requests per endpoint.
const QString LoginPath = QStringLiteral("/v1/auth/login");
const QString InfoPath = QStringLiteral("/v1/public/user/info");
const QString SubscribePath = QStringLiteral("/v1/public/user/subscribe");
const QString SiteConfigPath = QStringLiteral("/v1/common/site/config");

// Another handler's request with the session token, raw in Authorization, as they send it.
struct HandlerCall
{
    // Set by both callbacks, so a test can wait on it whatever the outcome.
    bool done = false;
    bool succeeded = false;
    // Stays 0 on success; on failure it holds the HTTP status taken from the NetworkError.
    int status = 0;
};

// Sends a GET to the subscribe endpoint through the shared direct NetworkHandler, with the token
// as given in Authorization, and records the outcome in call. Both callbacks write through the
// pointer, so call must stay alive until one of them has run.
void callWithToken(QObject *context, const QString &token, HandlerCall *call)
{
    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(ApiEndpoints::User::Subscribe))
        .header("Authorization", token.toUtf8())
        .getAsync(
            context,
            [call](const QJsonDocument &) {
                call->done = true;
                call->succeeded = true;
            },
            [call](const NetworkError &error) {
                call->done = true;
                // On failure succeeded stays false, so a retry counts as good only through the
                // success callback.
                call->status = error.httpStatusCode();
            });
}
} // namespace

// User information, the recovery that other handlers call after an authentication failure, and
// the registration methods.
class TestAuthRecovery : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and reset before every slot, so each slot begins from the
    // bench's reset state.
    AuthTestBench m_bench;

    // A session whose token the client takes as valid but the backend refuses (its user id is
    // unknown there), with the demo account's saved password.
    std::unique_ptr<AuthHandler> refusedSession(QString *token)
    {
        *token = m_bench.backend.data().issueToken(424242, 3600);
        // The session is written before makeHandler and the password stored before
        // initializeSession, so the restore finds both. The positive lifetime, unlike the -60 used
        // for expired tokens below, lets the client side treat the token as still valid.
        ProgramState::writeSession(*token, Demo::Email);
        auto auth = m_bench.makeHandler();
        m_bench.storePassword(Demo::Password);
        auth->initializeSession();
        // Drops whatever the restore sent, so the caller counts only the requests its own steps
        // cause.
        m_bench.backend.clearRequests();
        return auth;
    }

private slots:
    // The whole test case fails here if the bench cannot start.
    void initTestCase() { QVERIFY(m_bench.start()); }

    void init() { m_bench.reset(); }

    // A handler with no account has nothing to log in with and returns false. Once logged in, a
    // refusal of a token other than the current one returns true without any request, because the
    // current token has already replaced it.
    void recoveryWithoutRelogin()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(!auth->recoverFromAuthFailure()); // nobody to log in again
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        m_bench.backend.clearRequests();
        QVERIFY(auth->recoverFromAuthFailure(QStringLiteral("an.older.token")));
        QVERIFY(m_bench.backend.requests().isEmpty());
    }

    // Logged out but with the account still in memory: the re-login is tried.
    void recoveryWithAccountButNoToken()
    {
        ProgramState::writeSession(QString(), Demo::Email);
        auto auth = m_bench.makeHandler();
        // The count of 1 applies the 502 to the first log-in only: the restore's re-login fails,
        // while the later recovery's log-in goes through.
        m_bench.backend.forceStatus(LoginPath, 502, 1);
        m_bench.storePassword(Demo::Password);
        auth->initializeSession(); // the re-login fails: logged out, account kept
        QVERIFY(!auth->isLoggedIn());
        // Recovery works from the remembered account and stored password even though no token is
        // held.
        QVERIFY(auth->recoverFromAuthFailure());
        QVERIFY(auth->isLoggedIn());
    }

    // Three handlers refused with the same token, one after the other: one re-login, and each
    // retries with the renewed token.
    void threeHandlersOneRelogin()
    {
        QString refused;
        auto auth = refusedSession(&refused);
        // The re-login answers late, so the other handlers' refusals arrive while it waits.
        m_bench.backend.delay(LoginPath, 200, 1);
        HandlerCall first, second, third;
        // Recovery results in the order the refusals arrive; retried is indexed by each request's
        // slot instead.
        QList<bool> recovered;
        HandlerCall retried[3];
        // Each error callback captures its own slot through slot = index++, so the three retries
        // write to separate entries of retried.
        int index = 0;
        for (HandlerCall *call : { &first, &second, &third }) {
            NetworkHandler::getDirectInstance()
                ->request()
                .url(QUrl(ApiEndpoints::User::Subscribe))
                .header("Authorization", refused.toUtf8())
                .getAsync(
                    this, [call](const QJsonDocument &) { call->done = true; },
                    [&, call, slot = index++](const NetworkError &error) {
                        call->done = true;
                        call->status = error.httpStatusCode();
                        // Each refusal passes the token it was refused with, so the handler can
                        // see that all three refer to the token it is already renewing.
                        const bool renewed = auth->recoverFromAuthFailure(refused);
                        recovered << renewed;
                        // A retry goes out only when recovery reports success and actually left a
                        // token to send.
                        if (renewed && !auth->authToken().isEmpty())
                            callWithToken(this, auth->authToken(), &retried[slot]);
                    });
        }
        // QTRY_COMPARE spins the event loop until the condition holds or times out, which lets the
        // asynchronous replies and retries arrive.
        QTRY_COMPARE(recovered.size(), 3);
        QTRY_VERIFY(retried[0].done && retried[1].done && retried[2].done);

        QCOMPARE(recovered, QList<bool>({ true, true, true }));
        QCOMPARE(first.status, 401);
        // The core rule: three refusals of one token share a single log-in request.
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
        for (const HandlerCall &call : retried)
            QVERIFY(call.succeeded);
        // The retries above succeeded with this renewed token, not the refused one.
        QVERIFY(auth->authToken() != refused);
    }

    // A handler that fails while another one's re-login is still waiting for its answer joins
    // that re-login instead of starting a second one.
    void nestedRecoveryJoinsRunningRelogin()
    {
        QString refused;
        auto auth = refusedSession(&refused);
        m_bench.backend.delay(LoginPath, 200, 1);
        QList<bool> nested;
        // Fires when the fake backend receives any request; only the log-in request matters here.
        connect(&m_bench.backend, &FakeBackend::requestReceived, this, [&](const FakeRequest &request) {
            if (request.path != LoginPath)
                return;
            // Outside the server's own handler, but inside the first caller's wait.
            QTimer::singleShot(0, this, [&] {
                nested << auth->recoverFromAuthFailure(refused);
                nested << auth->recoverFromAuthFailure(refused);
            });
        });
        // Collects debug output, so the handler's message about joining a running re-login can be
        // checked.
        DebugCapture capture;
        // The call does not return until the delayed log-in is answered, but the event loop keeps
        // running meanwhile, so the zero-delay timer's two nested calls run during that wait.
        const bool outer = auth->recoverFromAuthFailure(refused);
        disconnect(&m_bench.backend, &FakeBackend::requestReceived, this, nullptr);

        QVERIFY(outer);
        // Both nested calls share the outer re-login's success without sending a log-in of their
        // own.
        QCOMPARE(nested, QList<bool>({ true, true }));
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
        QVERIFY(capture.contains(QStringLiteral("joining the re-login under way")));
    }

    // Logged out while the silent re-login waited: its late token must not bring the session back.
    void logoutDuringRelogin()
    {
        QString refused;
        auto auth = refusedSession(&refused);
        // Logs out at the moment the re-login request reaches the backend, before its answer comes
        // back.
        connect(&m_bench.backend, &FakeBackend::requestReceived, auth.get(), [&](const FakeRequest &request) {
            if (request.path == LoginPath)
                auth->logout();
        });
        AuthSignalLog log(auth.get());
        // Recovery reports failure because the session ended while it waited.
        QVERIFY(!auth->recoverFromAuthFailure(refused));
        disconnect(&m_bench.backend, &FakeBackend::requestReceived, auth.get(), nullptr);

        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(auth->authToken().isEmpty());
        // The log-out cleared the saved session group and the stored password, and the late token
        // wrote neither back.
        QVERIFY(AuthTestBench::authGroup().isEmpty());
        QVERIFY(!m_bench.store->contains(AuthHandler::passwordStoreKey()));
        QCOMPARE(log.names.count("isLoggedInChanged"), 1); // the log-out's own
    }

    // The same at start-up: the restore stops without touching what the log-out left.
    void logoutDuringStartupRelogin()
    {
        // A lifetime of -60 gives an already expired token, so initializeSession has to log in
        // again with the stored password.
        ProgramState::writeSession(m_bench.backend.data().issueToken(m_bench.demoUserId(), -60), Demo::Email);
        auto auth = m_bench.makeHandler();
        m_bench.storePassword(Demo::Password);
        connect(&m_bench.backend, &FakeBackend::requestReceived, auth.get(), [&](const FakeRequest &request) {
            if (request.path == LoginPath)
                auth->logout();
        });
        AuthSignalLog log(auth.get());
        auth->initializeSession();
        disconnect(&m_bench.backend, &FakeBackend::requestReceived, auth.get(), nullptr);

        QVERIFY(!auth->isLoggedIn());
        QVERIFY(!auth->isInitializing());
        QVERIFY(AuthTestBench::authGroup().isEmpty());
        QVERIFY(!log.names.contains("sessionRestored"));
        // The restore ends by announcing that initialization is over, without emitting
        // sessionRestored.
        QCOMPARE(log.names.last(), QStringLiteral("isInitializingChanged"));
    }

    void recoveryRefused()
    {
        QString refused;
        auto auth = refusedSession(&refused);
        // The saved password is refused once, so the re-login fails with 401.
        m_bench.backend.forceStatus(LoginPath, 401, 1);
        AuthSignalLog log(auth.get());
        QVERIFY(!auth->recoverFromAuthFailure(refused));
        QVERIFY(log.names.isEmpty()); // the calling handler reports; the session stays
        // The refused token stays both in memory and in the saved group.
        QCOMPARE(auth->authToken(), refused);
        QCOMPARE(AuthTestBench::authGroup().value("token").toString(), refused);
    }

    void userInfo()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        m_bench.backend.clearRequests();
        // One spy per published field, to count change signals separately.
        QSignalSpy balance(auth.get(), &AuthHandler::userBalanceChanged);
        QSignalSpy gift(auth.get(), &AuthHandler::userGiftAmountChanged);
        QSignalSpy referCode(auth.get(), &AuthHandler::userReferCodeChanged);

        auth->refreshUserInfo();
        auth->refreshUserInfo(); // one request per token at a time
        // The refer-code signal marks that the first reply has been handled.
        QTRY_COMPARE(referCode.count(), 1);
        QCOMPARE(m_bench.backend.requestsTo(InfoPath).size(), 1);
        // The info request carries the current token raw in Authorization.
        QCOMPARE(QString::fromUtf8(m_bench.backend.requestsTo(InfoPath)[0].header("Authorization")),
                 auth->authToken());
        // Values from the fake backend's default user information.
        QCOMPARE(auth->userBalance(), 128.0);
        QCOMPARE(auth->userGiftAmount(), 5.0);
        QCOMPARE(auth->userReferCode(), QStringLiteral("BRDEMO26"));
        QCOMPARE(balance.count(), 1);
        QCOMPARE(gift.count(), 1);

        // A balance of 12345 hundredths, then the same reply again: one change signal.
        m_bench.backend.respond(
            InfoPath,
            FakeResponse::envelope(
                QJsonObject { { "balance", 12345 }, { "gift_amount", 500 }, { "refer_code", "BRDEMO26" } }));
        // The scripted reply replaces the default one for the requests that follow.
        auth->refreshUserInfo();
        QTRY_COMPARE(balance.count(), 2);
        // 12345 hundredths divided by 100 gives 123.45.
        QCOMPARE(auth->userBalance(), 123.45);
        // A fourth request goes out only once the third has been answered.
        QTRY_VERIFY((auth->refreshUserInfo(), m_bench.backend.requestsTo(InfoPath).size() == 4));
        QCOMPARE(balance.count(), 2);
        // gift_amount 500 is 5.0 after the division, the value already held, so no second gift
        // signal is emitted; the refer code is also unchanged.
        QCOMPARE(gift.count(), 1);
        QCOMPARE(referCode.count(), 1);
    }

    // A balance out of range is unknown (NaN), published once however often it comes; the reward
    // page shows its placeholder for it.
    void userInfoBalanceOutOfRange()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        // -1e308 and 1e308 are out of range for both fields, so each becomes NaN.
        m_bench.backend.respond(
            InfoPath,
            FakeResponse::envelope(
                QJsonObject { { "balance", -1e308 }, { "gift_amount", 1e308 }, { "refer_code", "R" } }));
        QSignalSpy balance(auth.get(), &AuthHandler::userBalanceChanged);
        QSignalSpy gift(auth.get(), &AuthHandler::userGiftAmountChanged);
        auth->refreshUserInfo();
        QTRY_COMPARE(balance.count(), 1);
        QVERIFY(qIsNaN(auth->userBalance()));
        QVERIFY(qIsNaN(auth->userGiftAmount()));
        // The comma expression refreshes on every poll until a third info request is recorded, so
        // the same out-of-range reply is handled again.
        QTRY_VERIFY((auth->refreshUserInfo(), m_bench.backend.requestsTo(InfoPath).size() == 3));
        QCOMPARE(balance.count(), 1);
        // NaN never compares equal to itself, yet each field still signals only once.
        QCOMPARE(gift.count(), 1);
    }

    void userInfoSuccessWithoutData()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        // A success message with no data object.
        m_bench.backend.respond(InfoPath, FakeResponse::json(QJsonObject { { "msg", "success" } }));
        AuthSignalLog log(auth.get());
        QTRY_VERIFY((auth->refreshUserInfo(), m_bench.backend.requestsTo(InfoPath).size() == 2));
        // Nothing is published when the reply has no data.
        QVERIFY(log.names.isEmpty());
        // Only the test's own log-in: the empty reply is not handled as an authentication failure.
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
    }

    void logoutWhileUserInfoOutstanding()
    {
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        int finished = 0;
        // Counts replies finished by the shared network manager, so the test knows when the info
        // answer has been processed.
        connect(NetworkHandler::getDirectInstance()->networkManager(), &QNetworkAccessManager::finished, this,
                [&] { ++finished; });
        AuthSignalLog log(auth.get());
        auth->refreshUserInfo();
        auth->logout();
        QTRY_COMPARE(finished, 1); // the answer has been handled: it belonged to a session now gone
        disconnect(NetworkHandler::getDirectInstance()->networkManager(), &QNetworkAccessManager::finished,
                   this, nullptr);
        // The late answer did not overwrite the values the log-out cleared.
        QCOMPARE(auth->userBalance(), 0.0);
        QCOMPARE(auth->userReferCode(), QString());
        QCOMPARE(log.names.count("userBalanceChanged"), 1); // the log-out's own
        QCOMPARE(log.names.count("userReferCodeChanged"), 1);
    }

    // The user-information request refused: renewed once and fetched again, or, when the saved
    // password is refused too, the session ends.
    void userInfoRefused_data()
    {
        QTest::addColumn<int>("loginStatus");
        // 0 forces no status, so the saved password's log-in succeeds.
        QTest::newRow("renewed") << 0;
        QTest::newRow("password refused") << 401;
        QTest::newRow("backend down") << 502;
    }

    void userInfoRefused()
    {
        QFETCH(int, loginStatus);
        QString refused;
        auto auth = refusedSession(&refused);
        // The forced status applies to one log-in only.
        if (loginStatus)
            m_bench.backend.forceStatus(LoginPath, loginStatus, 1);
        AuthSignalLog log(auth.get());
        auth->refreshUserInfo();
        // The refused info request leads to a log-in attempt with the saved password.
        QTRY_VERIFY(!m_bench.backend.requestsTo(LoginPath).isEmpty());
        if (loginStatus == 0) {
            QTRY_COMPARE(auth->userReferCode(), QStringLiteral("BRDEMO26"));
            // The info request is sent again once, with the renewed token.
            QCOMPARE(m_bench.backend.requestsTo(InfoPath).size(), 2);
            QCOMPARE(QString::fromUtf8(m_bench.backend.requestsTo(InfoPath)[1].header("Authorization")),
                     auth->authToken());
            // The renewal is silent: the logged-in state never changes.
            QVERIFY(!log.names.contains("isLoggedInChanged"));
        } else if (loginStatus == 502) {
            // An unreachable backend reports a validation failure but keeps the session and its
            // token.
            QTRY_VERIFY(log.names.contains("tokenValidationFailed"));
            QCOMPARE(auth->authToken(), refused);
            QCOMPARE(AuthTestBench::authGroup().value("token").toString(), refused);
        } else {
            QTRY_VERIFY(log.names.contains("sessionExpired"));
            // A refused saved password ends the session: the log-in flag drops, each user field is
            // cleared in turn, then sessionExpired is emitted.
            QCOMPARE(log.names,
                     QStringList({ "isLoggedInChanged", "userEmailChanged", "userBalanceChanged",
                                   "userGiftAmountChanged", "userReferCodeChanged", "sessionExpired" }));
            QVERIFY(!auth->isLoggedIn());
            QVERIFY(AuthTestBench::authGroup().isEmpty());
            QVERIFY(!m_bench.store->contains(AuthHandler::passwordStoreKey()));
        }
    }

    // A refresh that finds the token expired logs in again first, or ends the session when no
    // password is saved (after a log-in by SMS code).
    void refreshWithExpiredToken_data()
    {
        QTest::addColumn<bool>("withPassword");
        QTest::newRow("password saved") << true;
        QTest::newRow("SMS log-in") << false;
    }

    void refreshWithExpiredToken()
    {
        QFETCH(bool, withPassword);
        // Expired at issue, so the token the log-in hands out is already stale.
        const QString expired = m_bench.backend.data().issueToken(m_bench.demoUserId(), -60);
        const FakeResponse answer = FakeResponse::envelope(QJsonObject { { "token", expired } });
        auto auth = m_bench.makeHandler();
        if (withPassword) {
            // Only the next log-in gets this answer; the following one gets a normal token.
            m_bench.backend.respond(LoginPath, answer, 1);
            QVERIFY(auth->login(Demo::Email, Demo::Password));
        } else {
            // The phone-code log-in stores no password, which is what the SMS row checks.
            m_bench.backend.respond(QStringLiteral("/v1/auth/login/telephone"), answer, 1);
            QVERIFY(auth->loginWithPhoneCode(Demo::Telephone, QString(), FakeData::verificationCode()));
        }
        m_bench.backend.clearRequests();
        AuthSignalLog log(auth.get());

        // The later checks use plain QCOMPARE, so the re-login has already happened by the time
        // refreshUserInfo returns.
        auth->refreshUserInfo();

        if (withPassword) {
            QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
            QVERIFY(auth->authToken() != expired);
            QTRY_COMPARE(auth->userReferCode(), QStringLiteral("BRDEMO26"));
            QVERIFY(!log.names.contains("isLoggedInChanged"));
        } else {
            // Without a saved password the session ends without sending a single request.
            QVERIFY(m_bench.backend.requests().isEmpty());
            QCOMPARE(log.names,
                     QStringList({ "isLoggedInChanged", "userEmailChanged", "userBalanceChanged",
                                   "userGiftAmountChanged", "userReferCodeChanged", "sessionExpired" }));
            QVERIFY(AuthTestBench::authGroup().isEmpty());
        }
    }

    void registrationMethods_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("phoneEnabled");
        QTest::addColumn<bool>("cached");
        // Columns are the forced status, then the expected phone-registration flag and whether the
        // answer ends up cached.
        QTest::newRow("enabled") << 0 << true << true;
        QTest::newRow("unreachable") << 502 << false << false;
    }

    void registrationMethods()
    {
        QFETCH(int, status);
        QFETCH(bool, phoneEnabled);
        QFETCH(bool, cached);
        // The status is forced without a count.
        if (status)
            m_bench.backend.forceStatus(SiteConfigPath, status);
        auto auth = m_bench.makeHandler();
        QVERIFY(!auth->registrationMethodsLoaded());
        QSignalSpy changed(auth.get(), &AuthHandler::registrationMethodsChanged);
        auth->ensureRegistrationMethodsLoaded();
        // The second call while the first request is outstanding sends nothing.
        auth->ensureRegistrationMethodsLoaded(); // one request while it runs
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(m_bench.backend.requestsTo(SiteConfigPath).size(), 1);
        // The site configuration is fetched without any token.
        QVERIFY(!m_bench.backend.requestsTo(SiteConfigPath)[0].hasHeader("Authorization"));
        QVERIFY(auth->registrationMethodsLoaded());
        QCOMPARE(auth->phoneRegistrationEnabled(), phoneEnabled);
        QSettings settings = AppSettings::create();
        // Only an answered request writes the cache; a failed one leaves no key.
        QCOMPARE(settings.contains("RegistrationMethods/phoneRegistrationEnabled"), cached);

        // The next run: the cached answer, no request, no signal.
        auto next = m_bench.makeHandler();
        QSignalSpy nextChanged(next.get(), &AuthHandler::registrationMethodsChanged);
        next->ensureRegistrationMethodsLoaded();
        // With nothing cached the new handler is not loaded and has to send its own request, which
        // then signals.
        QCOMPARE(next->registrationMethodsLoaded(), cached);
        QCOMPARE(next->phoneRegistrationEnabled(), phoneEnabled);
        if (cached) {
            QCOMPARE(nextChanged.count(), 0);
            QCOMPARE(m_bench.backend.requestsTo(SiteConfigPath).size(), 1);
        } else {
            QTRY_COMPARE(nextChanged.count(), 1);
        }
    }
};

BRINDLOW_TEST_MAIN(TestAuthRecovery)
#include "test_authRecovery.moc"
