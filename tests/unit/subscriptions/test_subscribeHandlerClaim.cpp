/*
 * Tests how SubscribeHandler claims the free plan against the fixture's fake backend: a granted
 * claim, refusals that report either a cool-down or a failure message, and a claim made while
 * logged out. Each slot starts from resetState, builds a fresh handler and watches its claim
 * signals with QSignalSpy. The outcome is read from the first argument of whichever signal fired.
 * The fake backend records every request, so the tests can check the claim's headers and that no
 * login request followed a refusal.
 */
#include "subscribeHandlerFixture.h"

#include <QApplication>

using namespace SubscribeTest;

// The free-plan claim and its three outcomes.
class TestSubscribeHandlerClaim : public SubscribeHandlerFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    void claimFreePlan()
    {
        // The demo user without the free plan: the claim grants it and a fetch lists it.
        useDemoSubscriptions(QStringLiteral("-claim"), [](QJsonObject &record) {
            // Reassigning the record whose subscribe_id is 1 to another user id takes it out of
            // the demo user's list before the claim.
            if (record[QLatin1String("subscribe_id")].toInt() == 1)
                record[QStringLiteral("user_id")] = 9999;
        });
        logIn();
        SubscribeHandler handler;
        SignalLog log(handler);
        QSignalSpy claimed(&handler, &SubscribeHandler::freeSubscriptionClaimed);
        QSignalSpy unavailable(&handler, &SubscribeHandler::freeSubscriptionClaimUnavailable);
        QVERIFY(handler.claimFreeSubscription());
        // The spy already holds the granted signal when the call returns, so the claim reply is
        // handled inside claimFreeSubscription; the handler is then loading the follow-up fetch.
        QCOMPARE(claimed.size(), 1);
        QVERIFY(handler.isLoading());
        // The claim request carries the logged-in token, byte for byte, as its Authorization
        // header.
        QCOMPARE(m_backend.requestsTo(claimPath).first().header("Authorization"),
                 auth()->authToken().toUtf8());
        QVERIFY(QTest::qWaitFor([&] { return log.finished(); }));
        QCOMPARE(log.entries.last(), QStringLiteral("nodesFetched"));
        // After the fetch the granted plan is the second subscription, index 1, with tier "free".
        QCOMPARE(handler.subscriptionCount(), 2);
        QCOMPARE(handler.subscriptionTier(1), QStringLiteral("free"));

        // While it runs, the next claim waits for its end.
        QVERIFY(!handler.claimFreeSubscription());
        QCOMPARE(unavailable.size(), 1);
        const qlonglong remaining = unavailable.first().first().toLongLong();
        // The remaining time must be more than six days and at most seven: 518400 < remaining <=
        // 604800 seconds.
        QVERIFY(remaining > 6 * 24 * 3600 && remaining <= 7 * 24 * 3600);
    }

    void claimRefused_data()
    {
        // cooldown is the expected seconds, or -1 when a failure is expected; error is checked
        // only in that -1 case.
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<qlonglong>("cooldown");
        QTest::addColumn<QString>("error");

        // The lambda takes the message first, but FakeResponse::envelope takes the data first.
        const auto reply
            = [](const QString &msg, const QJsonValue &data) { return FakeResponse::envelope(data, msg); };
        // A "success" reply whose data says success:false and holds no remaining_time still counts
        // as a cool-down of 0, not as a failure.
        QTest::newRow("no remaining time")
            << reply("success", QJsonObject { { "success", false } }) << 0LL << "";
        QTest::newRow("cool-down in the message")
            << reply("Try again in 7200 seconds", QJsonValue::Null) << 7200LL << "";
        QTest::newRow("remaining time wins over the message")
            << reply("Try again in 7200 seconds", QJsonObject { { "remaining_time", 60 } }) << 60LL << "";
        QTest::newRow("remaining time as text")
            << reply("refused", QJsonObject { { "remaining_time", "90" } }) << 90LL << "";
        // The unit word is matched in the singular and regardless of case.
        QTest::newRow("one SECOND") << reply("wait 1 SECOND", QJsonValue::Null) << 1LL << "";
        // "90s" has no separate unit word, so the whole message is passed on as the failure text.
        QTest::newRow("no whole word") << reply("wait 90s", QJsonValue::Null) << -1LL << "wait 90s";
        // Twenty digits exceed the range of a 64-bit signed number, so no cool-down is read and
        // the message becomes the failure text.
        QTest::newRow("too many digits") << reply("wait 99999999999999999999 seconds", QJsonValue::Null)
                                         << -1LL << "wait 99999999999999999999 seconds";
        QTest::newRow("message") << reply("feature not enabled", QJsonValue::Null) << -1LL
                                 << "feature not enabled";
        // Bodies that are not JSON, including an empty one, fall back to the generic failure text.
        QTest::newRow("not JSON") << FakeResponse::text("<html/>") << -1LL << "Failed to claim free plan";
        QTest::newRow("empty body") << FakeResponse::text("") << -1LL << "Failed to claim free plan";
        QTest::newRow("HTTP 401") << FakeResponse::failure(401, "Unauthorized") << -1LL
                                  << "Authentication expired, please log in again";
        // A 429 status is a failure even though its text would otherwise be read as a 60-second
        // cool-down.
        QTest::newRow("HTTP 429 is no cool-down")
            << FakeResponse::failure(429, "Try again in 60 seconds") << -1LL << "Try again in 60 seconds";
    }

    // Exactly one outcome signal; a refusal never renews the session nor fetches.
    void claimRefused()
    {
        QFETCH(FakeResponse, reply);
        QFETCH(qlonglong, cooldown);
        QFETCH(QString, error);
        const QString token = logIn();
        m_backend.respond(claimPath, reply, 1);

        SubscribeHandler handler;
        QSignalSpy claimed(&handler, &SubscribeHandler::freeSubscriptionClaimed);
        QSignalSpy unavailable(&handler, &SubscribeHandler::freeSubscriptionClaimUnavailable);
        QSignalSpy failed(&handler, &SubscribeHandler::freeSubscriptionClaimFailed);
        // Every refusal returns false, and the spies are checked straight after the call, so the
        // reply is handled within it.
        QVERIFY(!handler.claimFreeSubscription());
        QCOMPARE(claimed.size(), 0);
        QCOMPARE(unavailable.size(), cooldown >= 0 ? 1 : 0);
        QCOMPARE(failed.size(), cooldown >= 0 ? 0 : 1);
        if (cooldown >= 0)
            QCOMPARE(unavailable.first().first().toLongLong(), cooldown);
        else
            QCOMPARE(failed.first().first().toString(), error);
        QVERIFY(!handler.isLoading());
        // A refusal, even a 401, neither changes the stored token nor sends a login request.
        QCOMPARE(auth()->authToken(), token);
        QCOMPARE(m_backend.requestsTo(loginPath).size(), 0);
    }

    void claimWhileLoggedOut()
    {
        // No logIn here, so the handler fails at once and sends no claim request.
        SubscribeHandler handler;
        QSignalSpy failed(&handler, &SubscribeHandler::freeSubscriptionClaimFailed);
        QVERIFY(!handler.claimFreeSubscription());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Not logged in"));
        QVERIFY(m_backend.requestsTo(claimPath).isEmpty());
    }
};

BRINDLOW_TEST_MAIN(TestSubscribeHandlerClaim)
#include "test_subscribeHandlerClaim.moc"
