#pragma once

#include "apiEndpoints.h"
#include "authHandler.h"
#include "backendBench.h"
#include "databaseHandler.h"
#include "demoAccount.h"
#include "subscribeHandler.h"
#include "subscription.h"
#include "testEnvironment.h"

#include <QRandomGenerator>
#include <QSignalSpy>

Q_DECLARE_METATYPE(FakeResponse)

namespace SubscribeTest {

inline const QString listPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::UserSubscribe);
inline const QString nodeListPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::SubscribeConfig);
inline const QString claimPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::SubscribeClaimFree);
inline const QString loginPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::AuthLogin);

// The fetch-cycle signals in the order they came, each with the isLoading seen by its receivers.
class SignalLog : public SignalRecorder
{
public:
    explicit SignalLog(SubscribeHandler &handler)
        : SignalRecorder([&handler] { return handler.isLoading(); })
    {
        record(&handler, &SubscribeHandler::isLoadingChanged, QStringLiteral("isLoadingChanged"));
        record(&handler, &SubscribeHandler::subscriptionsChanged, QStringLiteral("subscriptionsChanged"));
        record(&handler, &SubscribeHandler::nodesFetched, QStringLiteral("nodesFetched"));
        recordWith(&handler, &SubscribeHandler::fetchFailed,
                   [](const QString &error) { return QStringLiteral("fetchFailed: ") + error; });
    }

    bool finished() const
    {
        return !entries.isEmpty()
            && (entries.last().startsWith(QLatin1String("nodesFetched"))
                || entries.last().startsWith(QLatin1String("fetchFailed")));
    }
};

inline QList<QString> storedTags(const QString &url)
{
    return SubscriptionHandler::getInstance()->getSubscription(url).tags;
}

// The share links of the fixture's node sets that carry these tags.
inline QJsonArray linksTagged(const QJsonValue &nodeLists, const QStringList &tags)
{
    QJsonArray links;
    for (const QString &tag : tags) {
        for (const QString &set : { QStringLiteral("vip"), QStringLiteral("free") }) {
            for (const QJsonValue &link : nodeLists[set].toArray()) {
                if (link.toString().endsWith(QLatin1Char('#') + tag))
                    links.append(link);
            }
        }
    }
    return links;
}

} // namespace SubscribeTest

// What the tests of the subscription handler stand on: the fake backend in-process with the
// demo data, an empty settings file and nobody logged in before each test.
class SubscribeHandlerFixture : public QObject
{
protected:
    BackendBench m_bench;
    FakeBackend &m_backend = m_bench.backend;
    QJsonValue m_fixtureSubscriptions;
    QJsonValue m_fixtureNodeLists;
    QRandomGenerator m_random { 2026 };
    AuthHandler *auth() const { return AuthHandler::getInstance(); }

    // A restored session of `userId`, as start-up restores one: no request goes out.
    QString logIn(int userId = Demo::UserId) { return m_bench.restoreSession(userId, Demo::Email); }

    // The demo user's subscriptions with tokens of their own, so that each test stores fresh
    // configurations; `change` edits each record.
    template<typename Change> void useDemoSubscriptions(const QString &suffix, Change change)
    {
        QJsonArray subscriptions;
        for (const QJsonValue &value : m_fixtureSubscriptions.toArray()) {
            QJsonObject record = value.toObject();
            if (record[QLatin1String("user_id")].toInt() == Demo::UserId) {
                record[QStringLiteral("token")] = record[QLatin1String("token")].toString() + suffix;
                change(record);
            }
            subscriptions.append(record);
        }
        m_backend.replaceData(QStringLiteral("subscriptions"), subscriptions);
    }
    void useDemoSubscriptions(const QString &suffix)
    {
        useDemoSubscriptions(suffix, [](QJsonObject &) {});
    }

    bool fetchAndWait(SubscribeHandler &handler, SubscribeTest::SignalLog &log)
    {
        if (!handler.fetchNodes())
            return false;
        return QTest::qWaitFor([&] { return log.finished(); });
    }

    void startBackend()
    {
        BackendBench::useMemoryCredentials();
        QVERIFY(m_bench.start({ QStringLiteral("subscriptions"), QStringLiteral("node_lists") }));
        QVERIFY(DatabaseHandler::getInstance()->initializeDatabase());
        m_fixtureSubscriptions = m_bench.kept(QStringLiteral("subscriptions"));
        m_fixtureNodeLists = m_bench.kept(QStringLiteral("node_lists"));
    }

    void resetState()
    {
        auth()->logout();
        m_bench.reset();
    }
};
