#include "backendBench.h"
#include "demoAccount.h"
#include "storeHandler.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"
#include "ticketHandler.h"

#include <QApplication>
#include <QSignalSpy>

#include <functional>

namespace {
const QString LoginPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::AuthLogin);
} // namespace

// A backend that accepts the log-in and then refuses every token it issued, at every handler
// that renews a refused session: the first refusal gets one silent re-login, and a refusal of
// the renewed token ends the session as expired instead of logging in again and again.
class TestAuthRefusedCallers : public QObject
{
    Q_OBJECT

private:
    BackendBench m_bench;

    struct Caller
    {
        QString refusedPath;
        FakeResponse refusal;
        // Starts one use of the handler; `finished` tells when it has run its course.
        std::function<void()> call;
        std::function<bool()> finished;
    };

    // Each caller with the handler it drives; the handlers live as long as the test function.
    Caller caller(const QString &name, std::unique_ptr<QObject> &owner)
    {
        const FakeResponse unauthorized = FakeResponse::failure(401, QStringLiteral("token is invalid"));
        const FakeResponse refusedMsg = FakeResponse::failure(200, QStringLiteral("Unauthorized"));
        AuthHandler *auth = AuthHandler::getInstance();
        if (name == QLatin1String("user information")) {
            auto done = std::make_shared<int>(0);
            const int before
                = m_bench.backend.requestsTo(ApiEndpoints::pathOf(ApiEndpoints::Internal::UserInfo)).size();
            return { ApiEndpoints::pathOf(ApiEndpoints::Internal::UserInfo), unauthorized,
                     [auth] { auth->refreshUserInfo(); },
                     [this, before] {
                         // Until the refusal of the renewed token is handled, or the session ends.
                         return !AuthHandler::getInstance()->isLoggedIn()
                             || m_bench.backend
                                    .requestsTo(ApiEndpoints::pathOf(ApiEndpoints::Internal::UserInfo))
                                    .size()
                             >= before + 2;
                     } };
        }
        if (name == QLatin1String("subscriptions")) {
            auto *handler = new SubscribeHandler;
            owner.reset(handler);
            auto spy = std::make_shared<QSignalSpy>(handler, &SubscribeHandler::fetchFailed);
            return { ApiEndpoints::pathOf(ApiEndpoints::Internal::UserSubscribe), refusedMsg,
                     [handler, spy] {
                         spy->clear();
                         handler->fetchNodes();
                     },
                     [handler, spy] { return !spy->isEmpty() || !handler->isLoading(); } };
        }
        if (name == QLatin1String("store load") || name == QLatin1String("store fetch")) {
            auto *store = new StoreHandler;
            owner.reset(store);
            const bool load = name == QLatin1String("store load");
            auto spy = std::make_shared<QSignalSpy>(store, &StoreHandler::storeDataChanged);
            return { ApiEndpoints::pathOf(ApiEndpoints::Internal::SubscribeList),
                     load ? unauthorized : refusedMsg,
                     [store, spy, load] {
                         spy->clear();
                         if (load)
                             store->refreshStoreData();
                         else
                             store->fetchSubscriptions();
                     },
                     [store, spy, load] { return !load || (!spy->isEmpty() && !store->isLoading()); } };
        }
        auto *tickets = new TicketHandler;
        owner.reset(tickets);
        return { ApiEndpoints::pathOf(ApiEndpoints::Internal::TicketList), refusedMsg,
                 [tickets] { tickets->fetchTickets(1, 50, -1); }, [] { return true; } };
    }

private slots:
    void initTestCase()
    {
        BackendBench::useMemoryCredentials();
        QVERIFY(m_bench.start());
    }

    void init()
    {
        m_bench.reset();
        AuthHandler::getInstance()->logout();
    }

    void renewedTokenRefusedEndsTheSession_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             { "user information", "subscriptions", "store load", "store fetch", "tickets" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void renewedTokenRefusedEndsTheSession()
    {
        QFETCH(QString, name);
        AuthHandler *auth = AuthHandler::getInstance();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        std::unique_ptr<QObject> owner;
        const Caller use = caller(name, owner);
        m_bench.backend.respond(use.refusedPath, use.refusal);
        QSignalSpy expired(auth, &AuthHandler::sessionExpired);

        // The first refusal: one silent re-login and one more request, refused as well.
        use.call();
        QTRY_VERIFY(use.finished());
        QTRY_COMPARE(m_bench.backend.requestsTo(LoginPath).size(), 2);
        // The renewed token refused again, at once or at the next use: the session is over
        // and nobody logs in for it any more.
        if (auth->isLoggedIn())
            use.call();
        QTRY_VERIFY(!auth->isLoggedIn());
        QCOMPARE(expired.size(), 1);
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 2);
        use.call();
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 2);
    }

    // Another account's log-in after an expired session starts afresh: its first refusal is
    // renewed again.
    void freshLoginRenewsAgain()
    {
        AuthHandler *auth = AuthHandler::getInstance();
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        const QString first = auth->authToken();
        QVERIFY(auth->recoverFromAuthFailure(first));
        QVERIFY(!auth->recoverFromAuthFailure(auth->authToken()));
        QVERIFY(!auth->isLoggedIn());
        QVERIFY(auth->login(Demo::Email, Demo::Password));
        m_bench.backend.clearRequests();
        QVERIFY(auth->recoverFromAuthFailure(auth->authToken()));
        QCOMPARE(m_bench.backend.requestsTo(LoginPath).size(), 1);
    }
};

BRINDLOW_TEST_MAIN(TestAuthRefusedCallers)
#include "test_authRefusedCallers.moc"
