/*
 * Exercises the authentication handler's session handling across simulated restarts, using
 * AuthTestBench as the backend, credential store and demo account. A typical test writes a session
 * into the settings file through ProgramState, builds a handler, calls initializeSession or
 * login/logout, then compares recorded signals, backend requests, the Auth settings group and the
 * credential store. AuthSignalLog keeps signal names in emission order, so tests can assert exact
 * sequences of state changes. The bench is reset before every test and data row, so stored tokens,
 * passwords and recorded requests never carry over. Token expiry parsing is checked on its own
 * through the static jwtExpiresAt with hand-built tokens.
 */
#include "authTestSupport.h"
#include "contentBounds.h"
#include "log.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

// Uses the URL-safe alphabet without padding, as in the middle part of a JWT: 7 bytes encode to 8
// characters for two full groups plus 2 for the last byte, giving 10 instead of 12 with "==".
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Builds a three-part token from a fixed header part, the encoded payload and a dummy signature,
// so only the payload differs between rows of jwtExpiry.
QString tokenWithPayload(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJub25lIn0.") + base64Url(payload) + QStringLiteral(".sig");
}

} // namespace

// The session across restarts: the Auth group, the saved password in the credential store, the
// start-up decision and log-out.
class TestAuthSession : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and reset in init, so every test uses the same fake backend,
    // credential store and demo user but begins from a clean state.
    AuthTestBench m_bench;

    // Asks the fake backend for a demo-user token that expires lifetime seconds from now; a
    // negative value such as -60 yields a token already expired by a minute, which is how the
    // tests set up expired sessions.
    QString liveToken(qint64 lifetime = 3600) const
    {
        return m_bench.backend.data().issueToken(m_bench.demoUserId(), lifetime);
    }

private slots:
    // A bench that fails to start fails the whole test case here instead of in every test.
    void initTestCase() { QVERIFY(m_bench.start()); }

    // Runs before each test function and each data row, so rows of the same test do not see each
    // other's settings or requests.
    void init() { m_bench.reset(); }

    // Any token or payload that cannot yield an expiry expects 0; numeric exp is truncated toward
    // zero (12.9 gives 12), a string of plain digits is accepted, but "1e3" and booleans are not.
    void jwtExpiry_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<qint64>("expiry");
        QTest::newRow("no dot") << QStringLiteral("abc") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("payload not json") << tokenWithPayload("not json") << qint64(0);
        QTest::newRow("payload an array") << tokenWithPayload("[1]") << qint64(0);
        QTest::newRow("no exp") << tokenWithPayload(R"({"iat":5})") << qint64(0);
        QTest::newRow("number truncated") << tokenWithPayload(R"({"exp":12.9})") << qint64(12);
        QTest::newRow("digits as text") << tokenWithPayload(R"({"exp":"12"})") << qint64(12);
        QTest::newRow("exponent text") << tokenWithPayload(R"({"exp":"1e3"})") << qint64(0);
        QTest::newRow("boolean") << tokenWithPayload(R"({"exp":true})") << qint64(0);
        // 4102444800 is larger than 2147483647, so this row fails if the expiry passes through a
        // 32-bit integer anywhere.
        QTest::newRow("beyond 32 bits") << tokenWithPayload(R"({"exp":4102444800})") << qint64(4102444800);
        // 7 bytes give 10 base64url characters (two "=" added); 9 bytes give 12 (none).
        QTest::newRow("10 characters") << tokenWithPayload(R"({"exp":1})") << qint64(1);
        QTest::newRow("12 characters") << tokenWithPayload(R"({"exp":12})") << qint64(12);
        // Inserts "*" and "!", which are outside the base64url alphabet, at position 3 of the
        // encoded payload; expecting 77 means such characters are skipped rather than making the
        // whole token unreadable.
        QTest::newRow("stray characters skipped") << QStringLiteral("h.")
                + base64Url(R"({"exp":77})").insert(3, QStringLiteral("*!"))
                + QStringLiteral(".s") << qint64(77);
        // There is no signature part at all, yet the expiry is still read from the second part.
        QTest::newRow("only two parts") << QStringLiteral("h.") + base64Url(R"({"exp":5})") << qint64(5);
    }

    void jwtExpiry()
    {
        QFETCH(QString, token);
        QFETCH(qint64, expiry);
        // jwtExpiresAt is static, so no handler or bench state is involved in this test.
        QCOMPARE(AuthHandler::jwtExpiresAt(token), expiry);
    }

    // Start-up with a stored token that has not expired: restored without asking the server.
    void restoresValidSessionWithoutRequest()
    {
        const QString token = liveToken();
        ProgramState::writeSession(token, Demo::Email);
        auto auth = m_bench.makeHandler();
        QVERIFY(!auth->isLoggedIn()); // nothing is read before initializeSession
        AuthSignalLog log(auth.get());
        QList<bool> initializing;
        // Records the flag's value at every change, so the test checks it goes true then false,
        // not only the final state.
        connect(auth.get(), &AuthHandler::isInitializingChanged, this,
                [&] { initializing << auth->isInitializing(); });

        auth->initializeSession();

        // Both isInitializingChanged signals come before the login-state signals, so the restored
        // state is announced after initialization has ended.
        QCOMPARE(log.names,
                 QStringList({ "isInitializingChanged", "isInitializingChanged", "isLoggedInChanged",
                               "userEmailChanged", "sessionRestored" }));
        QCOMPARE(initializing, QList<bool>({ true, false }));
        QVERIFY(auth->isLoggedIn());
        QCOMPARE(auth->authToken(), token);
        QCOMPARE(auth->userEmail(), Demo::Email);
        // A token not yet expired is accepted without any round trip to the backend.
        QVERIFY(m_bench.backend.requests().isEmpty());
    }

    // The menu shows the stored address: a hand-edited one comes as one line of an address's
    // length, without marks that turn it round.
    void storedAddressIsOneCleanLine()
    {
        // The stored address begins with a right-to-left override mark, contains a newline and is
        // followed by 100000 "x" characters.
        ProgramState::writeSession(
            liveToken(), QStringLiteral("\u202emoc.elpmaxe@omed\n") + QString(100000, QLatin1Char('x')));
        auto auth = m_bench.makeHandler();
        auth->initializeSession();
        QVERIFY(auth->isLoggedIn());
        const QString shown = auth->userEmail();
        // The override mark is gone and the newline has become a space; the rest is filled by "x"
        // characters up to the length limit checked next.
        QVERIFY(shown.startsWith(QStringLiteral("moc.elpmaxe@omed x")));
        QCOMPARE(shown.size(), ContentBounds::MaxEmailChars);
    }

    // A positive stored expiry wins over the token's; 0 or less is read from the token.
    void storedExpiry_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<bool>("restored");
        // 1000 seconds after the epoch is long past, so the stored value marks the session expired
        // even though the token itself is live.
        QTest::newRow("past stored expiry wins") << qint64(1000) << false;
        QTest::newRow("zero: from the token") << qint64(0) << true;
        QTest::newRow("negative: from the token") << qint64(-5) << true;
    }

    void storedExpiry()
    {
        QFETCH(qint64, stored);
        QFETCH(bool, restored);
        ProgramState::writeSession(liveToken(), Demo::Email);
        // Overwrites the expiry key directly after writeSession, so the row's value is the one
        // initializeSession reads.
        QSettings(AppSettings::create()).setValue(QStringLiteral("Auth/tokenExpiresAt"), stored);
        auto auth = m_bench.makeHandler();
        QSignalSpy restoredSpy(auth.get(), &AuthHandler::sessionRestored);
        auth->initializeSession(); // no saved password: an expired session cannot be renewed
        QCOMPARE(restoredSpy.count(), restored ? 1 : 0);
        QCOMPARE(auth->isLoggedIn(), restored);
    }

    // An expired token with a saved password: one silent re-login, then the session continues.
    void expiredTokenRenewedWithSavedPassword()
    {
        const QString expired = liveToken(-60);
        ProgramState::writeSession(expired, Demo::Email);
        auto auth = m_bench.makeHandler();
        m_bench.storePassword(Demo::Password);
        AuthSignalLog log(auth.get());

        auth->initializeSession();

        // Exactly one request in total, and it is the login: renewal does not first try the
        // expired token against the backend.
        const auto logins = m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login"));
        QCOMPARE(logins.size(), 1);
        QCOMPARE(m_bench.backend.requests().size(), 1);
        QCOMPARE(logins[0].bodyText(QStringLiteral("email")), Demo::Email);
        QCOMPARE(logins[0].bodyText(QStringLiteral("password")), Demo::Password);
        QCOMPARE(logins[0].header("Login-Type"), QByteArray("email"));
        // The signal sequence is the same as for a restore without renewal, so listeners cannot
        // tell the two apart.
        QCOMPARE(log.names,
                 QStringList({ "isInitializingChanged", "isInitializingChanged", "isLoggedInChanged",
                               "userEmailChanged", "sessionRestored" }));
        QVERIFY(auth->authToken() != expired);
        QVERIFY(AuthHandler::jwtExpiresAt(auth->authToken()) > QDateTime::currentSecsSinceEpoch());
        // The Auth group holds the new token and an expiry read from that token, while the
        // password stays only in the credential store.
        const QVariantMap saved = AuthTestBench::authGroup();
        QCOMPARE(saved.value(QStringLiteral("token")).toString(), auth->authToken());
        QCOMPARE(saved.value(QStringLiteral("tokenExpiresAt")).toLongLong(),
                 AuthHandler::jwtExpiresAt(auth->authToken()));
        QVERIFY(!saved.contains(QStringLiteral("password")));
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()), Demo::Password);
    }

    // An expired token whose renewal fails: what is kept depends on why it failed.
    void expiredTokenNotRenewed_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("loginStatus"); // 0: the backend answers normally
        QTest::addColumn<bool>("credentialsKept");
        // Number of tokenValidationFailed signals expected; only the failing-backend row has one.
        QTest::addColumn<int>("validationFailures");
        QTest::newRow("password refused") << QStringLiteral("wrong-password") << 0 << false << 0;
        QTest::newRow("refused with 403") << Demo::Password << 403 << false << 0;
        QTest::newRow("no saved password (SMS log-in)") << QString() << 0 << false << 0;
        // A 502 is a server failure rather than a refusal, so token and password are kept for a
        // later attempt; the wrong password, the 403 and the missing password all clear both.
        QTest::newRow("backend failing") << Demo::Password << 502 << true << 1;
    }

    void expiredTokenNotRenewed()
    {
        QFETCH(QString, password);
        QFETCH(int, loginStatus);
        QFETCH(bool, credentialsKept);
        QFETCH(int, validationFailures);
        ProgramState::writeSession(liveToken(-60), Demo::Email);
        auto auth = m_bench.makeHandler();
        if (!password.isEmpty())
            m_bench.storePassword(password);
        // With loginStatus 0 the backend answers as usual, so the "password refused" row relies on
        // the wrong stored password itself being refused.
        if (loginStatus)
            m_bench.backend.forceStatus(QStringLiteral("/v1/auth/login"), loginStatus);
        AuthSignalLog log(auth.get());

        auth->initializeSession();

        // Unlike a restore, expiry also resets balance, gift amount and refer code before
        // sessionExpired is emitted.
        QStringList expected { "isInitializingChanged", "isInitializingChanged", "isLoggedInChanged",
                               "userEmailChanged",      "userBalanceChanged",    "userGiftAmountChanged",
                               "userReferCodeChanged",  "sessionExpired" };
        // Index 1 puts tokenValidationFailed between the two isInitializingChanged signals, that
        // is, while initialization is still running.
        for (int i = 0; i < validationFailures; ++i)
            expected.insert(1, QStringLiteral("tokenValidationFailed"));
        QCOMPARE(log.names, expected);
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(auth->userEmail().isEmpty());
        // An empty authGroup means the whole Auth group was removed from the settings file.
        QCOMPARE(!AuthTestBench::authGroup().isEmpty(), credentialsKept);
        QCOMPARE(m_bench.store->contains(AuthHandler::passwordStoreKey()), credentialsKept);
    }

    // No token, but an account and its password: a fresh log-in restores the session.
    void missingTokenLogsInWithSavedPassword()
    {
        // An empty token with an address stored: the saved password alone must be enough to log in
        // again.
        ProgramState::writeSession(QString(), Demo::Email);
        auto auth = m_bench.makeHandler();
        m_bench.storePassword(Demo::Password);
        AuthSignalLog log(auth.get());
        auth->initializeSession();
        QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login")).size(), 1);
        QCOMPARE(log.names.last(), QStringLiteral("sessionRestored"));
        QVERIFY(auth->isLoggedIn());
    }

    // A fresh token that this machine's clock already counts as expired (a clock ahead of the
    // server's) is used as it comes: one log-in per start, whether the token was missing or old.
    void renewedTokenUsedAsItComes_data()
    {
        QTest::addColumn<bool>("tokenStored");
        QTest::newRow("no token") << false;
        QTest::newRow("expired token") << true;
    }

    void renewedTokenUsedAsItComes()
    {
        QFETCH(bool, tokenStored);
        ProgramState::writeSession(tokenStored ? liveToken(-60) : QString(), Demo::Email);
        auto auth = m_bench.makeHandler();
        m_bench.storePassword(Demo::Password);
        // Expired 30 seconds ago by this machine's clock, the shape of token a server with a
        // lagging clock would issue.
        const QString skewed = liveToken(-30);
        m_bench.backend.respond(QStringLiteral("/v1/auth/login"),
                                FakeResponse::envelope(QJsonObject { { QStringLiteral("token"), skewed } }));
        QSignalSpy restored(auth.get(), &AuthHandler::sessionRestored);

        auth->initializeSession();

        // Only one login even though the returned token already reads as expired here: it is
        // stored and used as returned, not renewed again.
        QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login")).size(), 1);
        QCOMPARE(restored.count(), 1);
        QCOMPARE(auth->authToken(), skewed);
        QCOMPARE(AuthTestBench::authGroup().value(QStringLiteral("token")).toString(), skewed);
    }

    void missingTokenWithoutAccount()
    {
        auto auth = m_bench.makeHandler();
        AuthSignalLog log(auth.get());
        auth->initializeSession();
        // Nothing was stored, so no login-state signals are emitted and no request is made; only
        // the initializing toggles and sessionExpired appear.
        QCOMPARE(log.names,
                 QStringList({ "isInitializingChanged", "isInitializingChanged", "sessionExpired" }));
        QVERIFY(m_bench.backend.requests().isEmpty());
    }

    // A telephone session without its number is not renewed through the e-mail log-in.
    void mobileSessionWithoutTelephoneIsNotRenewed()
    {
        // The account is only a country prefix and a space under the mobile login type, so even a
        // stored password leads to no request.
        ProgramState::writeSession(liveToken(-60), QStringLiteral("+86 "), QStringLiteral("mobile"));
        auto auth = m_bench.makeHandler();
        m_bench.storePassword(Demo::Password);
        QSignalSpy expired(auth.get(), &AuthHandler::sessionExpired);
        auth->initializeSession();
        QCOMPARE(expired.count(), 1);
        QVERIFY(m_bench.backend.requests().isEmpty());
    }

    void logoutClearsEverything_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("logged in") << true;
        QTest::newRow("nobody logged in") << false;
    }

    void logoutClearsEverything()
    {
        QFETCH(bool, loggedIn);
        auto auth = m_bench.makeHandler();
        if (loggedIn) {
            QVERIFY(auth->login(Demo::Email, Demo::Password));
            QVERIFY(!AuthTestBench::authGroup().isEmpty());
            QVERIFY(m_bench.store->contains(AuthHandler::passwordStoreKey()));
        }
        AuthSignalLog log(auth.get());
        auth->logout();
        // The same six signals whether or not anyone was logged in, so logout announces every
        // reset unconditionally.
        QCOMPARE(
            log.names,
            QStringList({ "isLoggedInChanged", "userEmailChanged", "userBalanceChanged",
                          "userGiftAmountChanged", "userReferCodeChanged", "registrationStateChanged" }));
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(auth->userEmail().isEmpty());
        QVERIFY(AuthTestBench::authGroup().isEmpty());
        QVERIFY(!m_bench.store->contains(AuthHandler::passwordStoreKey()));

        // Nothing is left to renew the session with at the next start.
        auto restarted = m_bench.makeHandler();
        // Drops the login request from above so the check below counts only what the restarted
        // handler sends.
        m_bench.backend.clearRequests();
        restarted->initializeSession();
        QVERIFY(!restarted->isLoggedIn());
        QVERIFY(m_bench.backend.requests().isEmpty());
    }

    // The plain-text password of older versions moves into the store and leaves the file in
    // every case; without a store it still serves this run.
    void legacyPlainTextPassword_data()
    {
        QTest::addColumn<bool>("storeAvailable");
        QTest::newRow("store available") << true;
        QTest::newRow("no store") << false;
    }

    void legacyPlainTextPassword()
    {
        QFETCH(bool, storeAvailable);
        ProgramState::writeSession(liveToken(-60), Demo::Email);
        // Plants the password as plain text under Auth/password in the settings file.
        QSettings(AppSettings::create()).setValue(QStringLiteral("Auth/password"), Demo::Password);
        auto auth = m_bench.makeHandler();
        // Availability is set after the handler exists but before initializeSession, which is when
        // the plain-text value is read and moved.
        m_bench.store->setAvailable(storeAvailable);
        DebugCapture capture;

        auth->initializeSession();

        // Checks the raw file bytes, so any copy of the password left anywhere in the file fails
        // the test, not just one under the Auth key.
        QVERIFY(!ProgramState::settingsFileBytes().contains(Demo::Password.toUtf8()));
        QVERIFY(!AuthTestBench::authGroup().contains(QStringLiteral("password")));
        // The moved password renewed the expired session.
        QVERIFY(auth->isLoggedIn());
        QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login")).size(), 1);
        // Made available again only to read back the stored value; with no store during the run
        // nothing was written, so the value is empty.
        m_bench.store->setAvailable(true);
        QCOMPARE(m_bench.store->value(AuthHandler::passwordStoreKey()),
                 storeAvailable ? Demo::Password : QString());
        QCOMPARE(capture.contains(QStringLiteral("kept in memory for this run only")), !storeAvailable);
    }

    // Without a store the password of a log-in still renews the session within the run.
    void noStoreKeepsPasswordForTheRun()
    {
        auto auth = m_bench.makeHandler();
        m_bench.store->setAvailable(false);
        DebugCapture capture;
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        QVERIFY(!ProgramState::settingsFileBytes().contains(Demo::Password.toUtf8()));

        m_bench.backend.clearRequests();
        // Recovering from an auth failure with the current token triggers a fresh login that must
        // use the password kept in memory.
        QVERIFY(auth->recoverFromAuthFailure(auth->authToken()));
        QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login")).size(), 1);
        QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login"))[0].bodyText(
                     QStringLiteral("password")),
                 Demo::Password);
        // The memory-only note is counted across the login and the recovery and must appear
        // exactly once, not once per use of the password.
        int notes = 0;
        for (const QString &message : capture.messages())
            notes += message.contains(QStringLiteral("kept in memory for this run only")) ? 1 : 0;
        QCOMPARE(notes, 1);
        QVERIFY(!capture.contains(Demo::Password));
    }

    // Copies of the session under the older organisation name lose their Auth group; a missing
    // file of that name is never created.
    void legacyOrganisationCopies()
    {
        // INI settings under the older organisation name in the user scope; the file is removed
        // first so the first login can show it is never created.
        QSettings legacy(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("com.brindlow.app"),
                         QCoreApplication::applicationName());
        QFile::remove(legacy.fileName());
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        QVERIFY(!QFile::exists(legacy.fileName()));

        legacy.setValue(QStringLiteral("Auth/token"), QStringLiteral("old"));
        legacy.setValue(QStringLiteral("Auth/password"), QStringLiteral("old-plain-text"));
        // A key outside the Auth group, used to show that only Auth keys are removed.
        legacy.setValue(QStringLiteral("Other/kept"), 1);
        legacy.sync();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        // Syncs again so the object reloads the file as the handler left it before the checks.
        legacy.sync();
        QVERIFY(!legacy.contains(QStringLiteral("Auth/token")));
        QVERIFY(!legacy.contains(QStringLiteral("Auth/password")));
        QCOMPARE(legacy.value(QStringLiteral("Other/kept")).toInt(), 1);
        QFile::remove(legacy.fileName());
    }

    // The settings file holds the token: user-only permissions, also when a log-in creates it.
    void settingsFileStaysPrivate()
    {
        // Removes the settings file so the login must create it, the case where permissions are
        // set at creation.
        const QString path = AppSettings::create().fileName();
        QFile::remove(path);
        auto auth = m_bench.makeHandler();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        QVERIFY(QFile::exists(path));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        // No group or other permission bit may be set, while the owner must still be able to read
        // the file.
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);

        // Logging out and in again rewrites the file; its permissions must stay private
        // afterwards.
        auth->logout();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    }

    // The password reaches neither the settings file, nor log.txt, nor the debug output.
    void passwordNeverWrittenOrLogged()
    {
        // A value unlikely to occur anywhere else, so any match in logs or files points to this
        // password.
        const QString password = QStringLiteral("Unique-Secret-4711");
        m_bench.backend.data().setPassword(m_bench.demoUserId(), password);
        DebugCapture capture;
        {
            auto auth = m_bench.makeHandler();
            QVERIFY(auth->login(Demo::Email, password));
            // An expired token at the next start: a silent re-login with the stored password.
            QSettings(AppSettings::create()).setValue(QStringLiteral("Auth/token"), liveToken(-60));
            QSettings(AppSettings::create()).setValue(QStringLiteral("Auth/tokenExpiresAt"), 0);
            // Built by hand with a store made from the bench's store, so it sees the password the
            // first login saved, like a handler at the next start.
            auto restarted = std::make_unique<AuthHandler>();
            restarted->setCredentialStore(std::make_unique<MemoryCredentialStore>(*m_bench.store));
            restarted->initializeSession();
            QVERIFY(restarted->isLoggedIn());
            // Two logins: the explicit one and the silent re-login made with the stored password.
            QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login")).size(), 2);
            // Another path that uses the stored password, so its logging is covered by the checks
            // below.
            QVERIFY(restarted->recoverFromAuthFailure(restarted->authToken()));
            QVERIFY(!ProgramState::settingsFileBytes().contains(password.toUtf8()));
            restarted->logout();
        }
        // Puts the demo password back on the backend account that was changed at the start.
        m_bench.backend.data().setPassword(m_bench.demoUserId(), Demo::Password);

        // More than five captured messages shows that debug output was produced at all, so the
        // absence checks below cannot pass on an empty capture.
        QVERIFY(capture.messages().size() > 5);
        QVERIFY(!capture.contains(password));
        QVERIFY(!ProgramState::settingsFileBytes().contains(password.toUtf8()));
        QFile log(QDir(ensureAppDataDir()).filePath(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // The login path appearing in log.txt shows the login request was logged, making the
        // missing password meaningful.
        QVERIFY(logged.contains("/v1/auth/login"));
        QVERIFY(!logged.contains(password.toUtf8()));
    }
};

BRINDLOW_TEST_MAIN(TestAuthSession)
#include "test_authSession.moc"
