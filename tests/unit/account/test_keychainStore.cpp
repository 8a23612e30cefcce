/*
 * Checks the credential store against a real Secret Service, and how the account object uses it.
 * initTestCase skips the whole class unless the environment variable says the private service is
 * running. roundTrip writes, overwrites, reads and removes one key. sessionAcrossRestart logs in
 * and reads the saved password through a second store under the program's package id. It then has
 * a fresh account object renew a forged, expired session with that password.
 */
#include "appIdentity.h"
#include "authTestSupport.h"
#include "keychainCredentialStore.h"
#include "testEnvironment.h"

#include <QApplication>

namespace {
const QString Service = QStringLiteral("com.brindlow.app.test");
} // namespace

// The saved password through a real Secret Service. Run by withSecretService.sh, which starts a
// private D-Bus session with an unlocked gnome-keyring.
class TestKeychainStore : public QObject
{
    Q_OBJECT

private:
    AuthTestBench m_bench;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("BRINDLOW_SECRET_SERVICE"))
            QSKIP("needs the private Secret Service of withSecretService.sh");
        QVERIFY(m_bench.start());
    }

    void roundTrip()
    {
        KeychainCredentialStore store(Service);
        const QString key = QStringLiteral("round-trip");
        QString secret;
        QCOMPARE(store.read(key, &secret), CredentialStore::Result::NotFound);
        QCOMPARE(store.write(key, QStringLiteral("first secret")), CredentialStore::Result::Ok);
        QCOMPARE(store.read(key, &secret), CredentialStore::Result::Ok);
        QCOMPARE(secret, QStringLiteral("first secret"));
        // A second write replaces the first, and non-ASCII text comes back unchanged.
        QCOMPARE(store.write(key, QStringLiteral("second: ünïcödé")), CredentialStore::Result::Ok);
        QCOMPARE(store.read(key, &secret), CredentialStore::Result::Ok);
        QCOMPARE(secret, QStringLiteral("second: ünïcödé"));
        QCOMPARE(store.remove(key), CredentialStore::Result::Ok);
        QCOMPARE(store.read(key, &secret), CredentialStore::Result::NotFound);
        // Removing a key that is already gone still reports Ok.
        QCOMPARE(store.remove(key), CredentialStore::Result::Ok);
    }

    // A log-in saves the password in the store; the next start renews an expired session with
    // it; a log-out removes it.
    void sessionAcrossRestart()
    {
        ProgramState::clearSettings();
        KeychainCredentialStore probe(QString::fromLatin1(AppIdentity::PackageId));
        QString secret;
        {
            // The account object is destroyed at the end of the block, before the store is read,
            // so the saved password must outlive it.
            AuthHandler auth;
            QVERIFY(auth.login(Demo::Email, Demo::Password));
        }
        QCOMPARE(probe.read(AuthHandler::passwordStoreKey(), &secret), CredentialStore::Result::Ok);
        QCOMPARE(secret, Demo::Password);
        QVERIFY(!ProgramState::settingsFileBytes().contains(Demo::Password.toUtf8()));

        // The token is issued already expired and its expiry is zeroed, so the restarted object
        // must log in again rather than reuse the session.
        QSettings(AppSettings::create())
            .setValue(QStringLiteral("Auth/token"),
                      m_bench.backend.data().issueToken(m_bench.demoUserId(), -60));
        QSettings(AppSettings::create()).setValue(QStringLiteral("Auth/tokenExpiresAt"), 0);
        // Cleared so that the count below sees only the restart's log-in.
        m_bench.backend.clearRequests();
        AuthHandler restarted;
        restarted.initializeSession();
        QVERIFY(restarted.isLoggedIn());
        const auto logins = m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login"));
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].bodyText(QStringLiteral("password")), Demo::Password);

        restarted.logout();
        // Log-out deletes the entry that the log-in saved.
        QCOMPARE(probe.read(AuthHandler::passwordStoreKey(), &secret), CredentialStore::Result::NotFound);
    }
};

BRINDLOW_TEST_MAIN(TestKeychainStore)
#include "test_keychainStore.moc"
