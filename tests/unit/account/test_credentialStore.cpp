#include "authTestSupport.h"
#include "keychainCredentialStore.h"
#include "testEnvironment.h"

#include <QApplication>

// The credential store on a machine that has none: the system store fails at once, and the
// account object keeps the password in memory for the run.
class TestCredentialStore : public QObject
{
    Q_OBJECT

private:
    AuthTestBench m_bench;

private slots:
    // The test environment points the session bus at a socket that is not there.
    void initTestCase() { QVERIFY(m_bench.start()); }

    void memoryStore()
    {
        MemoryCredentialStore store;
        QString secret = QStringLiteral("untouched");
        QCOMPARE(store.read(QStringLiteral("k"), &secret), CredentialStore::Result::NotFound);
        QCOMPARE(secret, QStringLiteral("untouched"));
        QCOMPARE(store.write(QStringLiteral("k"), QStringLiteral("v")), CredentialStore::Result::Ok);
        QCOMPARE(store.read(QStringLiteral("k"), &secret), CredentialStore::Result::Ok);
        QCOMPARE(secret, QStringLiteral("v"));
        store.setAvailable(false);
        QCOMPARE(store.read(QStringLiteral("k"), &secret), CredentialStore::Result::Unavailable);
        QCOMPARE(store.remove(QStringLiteral("k")), CredentialStore::Result::Unavailable);
        store.setAvailable(true);
        QCOMPARE(store.remove(QStringLiteral("k")), CredentialStore::Result::Ok);
        QCOMPARE(store.remove(QStringLiteral("k")), CredentialStore::Result::Ok);
        QCOMPARE(store.read(QStringLiteral("k"), &secret), CredentialStore::Result::NotFound);
    }

    void keychainWithoutSessionBus()
    {
        KeychainCredentialStore store(QStringLiteral("com.brindlow.app.test"));
        QString secret;
        QCOMPARE(store.write(QStringLiteral("k"), QStringLiteral("v")), CredentialStore::Result::Unavailable);
        QCOMPARE(store.read(QStringLiteral("k"), &secret), CredentialStore::Result::Unavailable);
        QCOMPARE(store.remove(QStringLiteral("k")), CredentialStore::Result::Unavailable);
        QVERIFY(secret.isEmpty());
    }

    // The account object with the system store it opens itself: log-in and silent re-login work,
    // the password stays out of the file and out of the output, and the fallback is logged once.
    void authHandlerWithoutStore()
    {
        ProgramState::clearSettings();
        DebugCapture capture;
        AuthHandler auth;
        QVERIFY(auth.login(Demo::Email, Demo::Password));
        m_bench.backend.clearRequests();
        QVERIFY(auth.recoverFromAuthFailure(auth.authToken()));
        QCOMPARE(m_bench.backend.requestsTo(QStringLiteral("/v1/auth/login")).size(), 1);
        auth.logout();
        QVERIFY(auth.login(Demo::Email, Demo::Password));

        QVERIFY(!ProgramState::settingsFileBytes().contains(Demo::Password.toUtf8()));
        QVERIFY(!capture.contains(Demo::Password));
        int notes = 0;
        for (const QString &message : capture.messages())
            notes += message.contains(QStringLiteral("kept in memory for this run only")) ? 1 : 0;
        QCOMPARE(notes, 1);
    }
};

BRINDLOW_TEST_MAIN(TestCredentialStore)
#include "test_credentialStore.moc"
