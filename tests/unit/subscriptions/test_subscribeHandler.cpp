/*
 * Drives SubscribeHandler's fetch cycle against the fixture's fake backend. The handler asks the
 * list endpoint for the user's subscriptions, downloads each node list, stores tags and tiers per
 * subscription URL, and signals progress. startBackend runs once for the class and resetState
 * before every slot. SignalLog records the handler's signals as text, so tests compare exact
 * sequences. useDemoSubscriptions seeds the backend with demo records, and its suffix makes each
 * slot's tokens, URLs and settings keys distinct.
 */
#include "log.h"
#include "subscribeHandlerFixture.h"
#include "subscriptionListReply.h"
#include "subscriptionSettings.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

using namespace SubscribeTest;

// The fetch cycle: what it shows, stores and writes, and how it fails.
class TestSubscribeHandler : public SubscribeHandlerFixture
{
    Q_OBJECT

private slots:
    // The fake backend is started once for the whole class.
    void initTestCase() { startBackend(); }
    // Before every slot the state is reset, so no slot inherits another slot's login or settings.
    void init() { resetState(); }

    void fetchListsVipFirstAndStoresConfigurations()
    {
        useDemoSubscriptions(QStringLiteral("-fetch"));
        const QString token = logIn();
        // A subscription that an earlier fetch listed and this one no longer does.
        const QString gone
            = subscriptionTierSettingsKey(QStringLiteral("https://gone.example/api/subscribe?token=x"));
        // Stores a tier for a URL this fetch won't list, to prove that the fetch prunes it.
        AppSettings::create().setValue(gone, QStringLiteral("vip"));

        SubscribeHandler handler;
        SignalLog log(handler);
        // fetchNodes returns true on starting, and isLoading is already true when it returns.
        QVERIFY(handler.fetchNodes());
        QVERIFY(handler.isLoading());
        // While a cycle runs, a second call also returns true but sends no new request: the list
        // endpoint is asked only once.
        QVERIFY(handler.fetchNodes()); // joins the running cycle
        // qWaitFor spins the event loop until the cycle's final signal is logged or the wait times
        // out.
        QVERIFY(QTest::qWaitFor([&] { return log.finished(); }));

        // A successful cycle emits isLoadingChanged at its start and end, subscriptionsChanged
        // once while loading, and finishes with nodesFetched.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "subscriptionsChanged loading", "isLoadingChanged",
                               "nodesFetched" }));
        QCOMPARE(m_backend.requestsTo(listPath).size(), 1);
        // The session token goes out as the bare Authorization value, with no scheme in front.
        QCOMPARE(m_backend.requestsTo(listPath).first().header("Authorization"), token.toUtf8());

        // The VIP subscription is listed before the free one.
        QCOMPARE(handler.subscriptionCount(), 2);
        QVERIFY(handler.hasFetchedNodes());
        QCOMPARE(handler.getSubscription(0).value("name").toString(), QStringLiteral("VIP Monthly"));
        QCOMPARE(handler.subscriptionTier(0), QStringLiteral("vip"));
        QCOMPARE(handler.subscriptionTier(1), QStringLiteral("free"));
        QCOMPARE(handler.currentTier(), QStringLiteral("vip"));
        QVERIFY(!handler.currentTierIsFree());
        QVERIFY(handler.subscriptionTierIsFree(1));

        const QString vipUrl = handler.getSubscriptionUrl(0);
        const QString freeUrl = handler.getSubscriptionUrl(1);
        // The subscription URL is the config endpoint plus the record's token, and the token
        // carries this slot's suffix.
        QCOMPARE(vipUrl, ApiEndpoints::Subscribe::Config + "?token=" + Demo::VipSubscriptionToken + "-fetch");
        QCOMPARE(handler.getSubscription(0).value("url").toString(), vipUrl);
        // The tags from each downloaded node list are stored under that subscription's URL.
        QVERIFY(storedTags(vipUrl).contains("JP-VIP-1"));
        QVERIFY(storedTags(freeUrl).contains("HK-FREE-1"));
        // Tiers are stored as lower-case text under a key derived from each URL.
        QCOMPARE(ProgramState::setting(subscriptionTierSettingsKey(vipUrl)), QStringLiteral("vip"));
        QCOMPARE(ProgramState::setting(subscriptionTierSettingsKey(freeUrl)), QStringLiteral("free"));
        QVERIFY(!AppSettings::create().contains(gone));

        // The node lists go out without the session token, with the client's User-Agent.
        const QList<FakeRequest> downloads = m_backend.requestsTo(nodeListPath);
        QCOMPARE(downloads.size(), 2);
        for (const FakeRequest &download : downloads) {
            QVERIFY(!download.hasHeader("Authorization"));
            QCOMPARE(download.header("User-Agent"), ProgramState::userAgent());
        }

        // The backend sends seconds; the page gets milliseconds.
        const QVariantMap vip = handler.getSubscription(0);
        // A time still in seconds would be far below the current milliseconds, so this check fails
        // unless the value was converted.
        QVERIFY(vip.value("expire_time").toDouble() > QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(vip.value("replacement").toDouble(), 9.9);
        QVERIFY(vip.value("can_reset_traffic").toBool());
        QVERIFY(vip.value("node_count").toInt() > 0);
        QCOMPARE(handler.connectionUsabilityIssueForSubscription(vipUrl), QString());
        QCOMPARE(handler.connectionUsabilityIssueForSubscription(freeUrl),
                 QStringLiteral("subscription_changed"));

        // Loaded once: no second request.
        QVERIFY(handler.ensureNodesLoaded());
        QCOMPARE(m_backend.requestsTo(listPath).size(), 1);
    }

    void emptyListPrunesEveryKey()
    {
        useDemoSubscriptions(QStringLiteral("-empty"));
        logIn();
        SubscribeHandler handler;
        SignalLog first(handler);
        QVERIFY(fetchAndWait(handler, first));
        QCOMPARE(handler.subscriptionCount(), 2);
        // A remembered selection adds one more per-URL key for the prune to remove.
        handler.rememberAutoSelection(handler.getSubscriptionUrl(0));

        // From now on the backend lists no subscriptions.
        m_backend.replaceData(QStringLiteral("subscriptions"), QJsonArray());
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        // An empty list counts as a successful fetch and gives the same signal sequence as a full
        // one.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "subscriptionsChanged loading", "isLoadingChanged",
                               "nodesFetched" }));
        QCOMPARE(handler.subscriptionCount(), 0);
        QVERIFY(handler.hasFetchedNodes());
        QCOMPARE(handler.currentTier(), QString());
        // Every per-subscription key lives under "Service/", and none may survive an empty list.
        for (const QString &key : AppSettings::create().allKeys())
            QVERIFY2(!key.startsWith(QLatin1String("Service/")), qPrintable(key));
        // Once an empty list has been fetched, any URL fails verification; before any fetch, the
        // same query reports no issue.
        QCOMPARE(
            handler.connectionUsabilityIssueForSubscription(QStringLiteral("https://x.example/?token=1")),
            QStringLiteral("subscription_verify_failed"));
    }

    // refusals is how many list replies the backend answers with "Unauthorized", with -1 meaning
    // every one; listRequests is the number of list requests expected, and outcome the last logged
    // signal.
    void authFailureInReply_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("listRequests");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("renewed session is accepted") << 1 << 2 << "nodesFetched";
        // Even when the renewed token is refused, renewal happens only once: two list requests and
        // one login.
        QTest::newRow("refused again")
            << -1 << 2 << "fetchFailed: Authentication expired, please log in again";
    }

    // "Unauthorized" in the reply's msg: the session is renewed once by logging in again with the
    // saved password, and the list asked for once more with the new token.
    void authFailureInReply()
    {
        QFETCH(int, refusals);
        QFETCH(int, listRequests);
        QFETCH(QString, outcome);
        useDemoSubscriptions(QStringLiteral("-renew"));
        // Logs in through auth() so the first token can be kept before the fetch.
        QVERIFY(auth()->login(Demo::Email, Demo::Password));
        const QString firstToken = auth()->authToken();
        // Clears the first login's request, so the login count covers only the renewal.
        m_backend.clearRequests();
        // The refusal comes inside a successful HTTP reply, as null data with msg "Unauthorized",
        // unlike the 401 and 403 rows in failedListRequest.
        m_backend.respond(listPath, FakeResponse::envelope(QJsonValue::Null, QStringLiteral("Unauthorized")),
                          refusals);

        SubscribeHandler handler;
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        QCOMPARE(log.entries.last(), outcome);
        QCOMPARE(m_backend.requestsTo(loginPath).size(), 1);
        const QList<FakeRequest> lists = m_backend.requestsTo(listPath);
        QCOMPARE(lists.size(), listRequests);
        // The first list request used the old token and the last one the renewed token.
        QCOMPARE(lists.first().header("Authorization"), firstToken.toUtf8());
        QVERIFY(auth()->authToken() != firstToken);
        QCOMPARE(lists.last().header("Authorization"), auth()->authToken().toUtf8());
        // The renewal keeps the user logged in, even when its token is refused again.
        QVERIFY(auth()->isLoggedIn());
    }

    // Each row gives the list reply's status and body, and the error text the handler reports for
    // it.
    void failedListRequest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        const QByteArray refused = R"({"msg":"Unauthorized, please log in again","data":null})";
        // A 401 or 403 reports the expired-session text without a new login.
        QTest::newRow("HTTP 401") << 401 << refused << "Authentication expired, please log in again";
        QTest::newRow("HTTP 403") << 403 << refused << "Authentication expired, please log in again";
        QTest::newRow("server error")
            << 502 << QByteArray("bad gateway") << "Server error, please try again later";
        // A 200 reply that isn't JSON gets the generic text.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>maintenance</html>")
                                  << "Failed to fetch subscriptions";
        // A JSON reply whose msg is not a success reports that msg verbatim.
        QTest::newRow("backend message")
            << 200 << QByteArray(R"({"msg":"Too many requests","data":null})") << "Too many requests";
    }

    // No renewal for a refusal at the HTTP level nor for other failures; the list stays as it was.
    void failedListRequest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        logIn();
        const QString token = auth()->authToken();
        m_backend.respond(listPath, FakeResponse::text(body, status, "application/json"));

        SubscribeHandler handler;
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        // A failure emits no subscriptionsChanged: only the two loading changes and fetchFailed.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "fetchFailed: " + error }));
        QCOMPARE(m_backend.requestsTo(listPath).size(), 1);
        QCOMPARE(m_backend.requestsTo(loginPath).size(), 0);
        QCOMPARE(auth()->authToken(), token);
        QVERIFY(!handler.hasFetchedNodes());
        // Before any successful fetch there is no list to check a URL against, so no issue is
        // reported.
        QCOMPARE(
            handler.connectionUsabilityIssueForSubscription(QStringLiteral("https://x.example/?token=1")),
            QString());
    }

    void loggedOutFetchIsRefused()
    {
        SubscribeHandler handler;
        SignalLog log(handler);
        // The fetch is refused at once: fetchFailed is emitted before fetchNodes returns,
        // isLoading stays false, and no request goes out.
        QVERIFY(!handler.fetchNodes());
        QCOMPARE(log.entries, QStringList({ "fetchFailed: Not logged in" }));
        QVERIFY(!handler.isLoading());
        QVERIFY(!handler.ensureNodesLoaded());
        QVERIFY(m_backend.requests().isEmpty());
    }

    // heldPath is the endpoint whose replies the backend holds back, heldReplies how many of them,
    // and signalsAtLogOut what the log-out alone emits.
    void staleReplyAfterLogOut_data()
    {
        QTest::addColumn<QString>("heldPath");
        QTest::addColumn<int>("heldReplies");
        QTest::addColumn<QStringList>("signalsAtLogOut");

        QTest::newRow("list reply") << listPath << 1 << QStringList({ "isLoadingChanged" });
        // The list had arrived: the log-out also forgets it.
        QTest::newRow("node lists") << nodeListPath << 2
                                    << QStringList({ "isLoadingChanged", "subscriptionsChanged" });
    }

    // A reply that arrives after the user logged out changes nothing and emits nothing; node
    // lists are still stored, as they belong to the subscription.
    void staleReplyAfterLogOut()
    {
        QFETCH(QString, heldPath);
        QFETCH(int, heldReplies);
        QFETCH(QStringList, signalsAtLogOut);
        // Each row gets its own suffix, so the rows' URLs and stored tags don't clash.
        const QString suffix = QStringLiteral("-stale-%1").arg(heldReplies);
        useDemoSubscriptions(suffix);
        logIn();
        // Holds back the replies on heldPath, so the log-out lands while they are still pending.
        m_backend.delay(heldPath, 300, heldReplies);
        // The held replies as the client receives them.
        int heldArrived = 0;
        QNetworkAccessManager *manager = NetworkHandler::getDirectInstance()->networkManager();
        // Counts the held replies as they reach the network manager, so the test knows they were
        // delivered, whatever the handler does with them.
        const QMetaObject::Connection arrivals
            = connect(manager, &QNetworkAccessManager::finished, this, [&](QNetworkReply *reply) {
                  if (reply->url().path() == heldPath)
                      ++heldArrived;
              });

        SubscribeHandler handler;
        SignalLog log(handler);
        QVERIFY(handler.fetchNodes());
        // Waits until every held request has reached the backend, so all of them are in flight at
        // log-out.
        QVERIFY(QTest::qWaitFor([&] { return m_backend.requestsTo(heldPath).size() == heldReplies; }));
        log.entries.clear();
        // The log-out ends loading, and in the node-list row it also drops the list already
        // received.
        auth()->logout();
        QCOMPARE(log.entries, signalsAtLogOut);

        // The lambda captures locals by reference, so it is disconnected before QVERIFY can return
        // early.
        const bool arrived = QTest::qWaitFor([&] { return heldArrived == heldReplies; });
        disconnect(arrivals);
        QVERIFY(arrived);
        // Lets any handling queued by the late replies run before the final checks.
        QCoreApplication::processEvents();
        // The late replies added no signal.
        QCOMPARE(log.entries, signalsAtLogOut);
        QCOMPARE(handler.subscriptionCount(), 0);
        QVERIFY(!handler.hasFetchedNodes());
        QVERIFY(!handler.isLoading());
        // Nothing of the former session's list is kept to judge a connection by.
        QCOMPARE(
            handler.connectionUsabilityIssueForSubscription(QStringLiteral("https://x.example/?token=1")),
            QString());
        // Node lists that arrive after the log-out still store their tags.
        if (heldPath == nodeListPath) {
            const QString url
                = ApiEndpoints::Subscribe::Config + "?token=" + Demo::VipSubscriptionToken + suffix;
            QVERIFY(storedTags(url).contains("JP-VIP-1"));
        }
        // No tier key of the former session remains.
        for (const QString &key : AppSettings::create().allKeys())
            QVERIFY2(!key.startsWith(QLatin1String("Service/SubscriptionTier/")), qPrintable(key));
    }

    void invalidateCacheSignals()
    {
        SubscribeHandler handler;
        SignalLog log(handler);
        // With nothing loaded, invalidation emits nothing.
        handler.invalidateCache();
        QVERIFY(log.entries.isEmpty());

        useDemoSubscriptions(QStringLiteral("-invalidate"));
        logIn();
        QVERIFY(fetchAndWait(handler, log));
        // One remembered selection brings the revision to 1.
        handler.rememberAutoSelection(handler.getSubscriptionUrl(0));
        QCOMPARE(handler.rememberedSelectionRevision(), 1);
        log.entries.clear();
        // Invalidation drops the list and emits subscriptionsChanged, but leaves the revision
        // unchanged.
        handler.invalidateCache();
        QCOMPARE(log.entries, QStringList({ "subscriptionsChanged" }));
        QCOMPARE(handler.subscriptionCount(), 0);
        QCOMPARE(handler.rememberedSelectionRevision(), 1);
    }

    void oneBadNodeList_data()
    {
        QTest::addColumn<FakeResponse>("reply");

        // Covers a download that fails outright and one that succeeds but holds no usable link.
        QTest::newRow("download fails") << FakeResponse::text("subscription not found", 404);
        // The body is base64 text whose lines hold no supported link, so it yields no
        // configuration.
        QTest::newRow("no usable link")
            << FakeResponse::text(QByteArray("vmess://unsupported\nnothing").toBase64());
    }

    // One subscription whose node list can't be had doesn't hide the others: every subscription is
    // shown, the one without a configuration has no routes, and the failure is reported once.
    void oneBadNodeList()
    {
        QFETCH(FakeResponse, reply);
        // Spaces in the data tag become hyphens, giving each row its own token suffix.
        const QString suffix = QStringLiteral("-bad-%1").arg(QTest::currentDataTag()).replace(' ', '-');
        useDemoSubscriptions(suffix);
        logIn();
        // Only the first node-list request gets the bad reply.
        m_backend.respond(nodeListPath, reply, 1);

        SubscribeHandler handler;
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        // The list is still shown, yet the cycle ends with a single fetchFailed instead of
        // nodesFetched.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "subscriptionsChanged loading", "isLoadingChanged",
                               "fetchFailed: Failed to fetch subscription config" }));
        QCOMPARE(handler.subscriptionCount(), 2);
        // Exactly one of the two URLs has stored tags, whichever list was downloaded first.
        const int configured = int(!storedTags(handler.getSubscriptionUrl(0)).isEmpty())
            + int(!storedTags(handler.getSubscriptionUrl(1)).isEmpty());
        QCOMPARE(configured, 1);
        // The free subscription's tier is stored whether or not its node list was the one that
        // failed.
        QCOMPARE(ProgramState::setting(subscriptionTierSettingsKey(handler.getSubscriptionUrl(1))),
                 QStringLiteral("free"));
        // The fetch failed, so the nodes don't count as fetched: the next ensureNodesLoaded()
        // fetches again instead of leaving that subscription without routes.
        QVERIFY(!handler.hasFetchedNodes());
        SignalLog next(handler);
        // The bad reply was used up, so the retry downloads both lists.
        QVERIFY(handler.ensureNodesLoaded());
        QVERIFY(QTest::qWaitFor([&] { return next.finished(); }));
        QCOMPARE(m_backend.requestsTo(listPath).size(), 2);
        QCOMPARE(next.entries.last(), QStringLiteral("nodesFetched"));
        QVERIFY(handler.hasFetchedNodes());
        QVERIFY(!storedTags(handler.getSubscriptionUrl(0)).isEmpty());
        QVERIFY(!storedTags(handler.getSubscriptionUrl(1)).isEmpty());
    }

    void malformedSuccessKeepsEverything_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Each row is a "success" whose data, records or fields have the wrong JSON type; no value
        // is coerced.
        QTest::newRow("list is text") << QByteArray(R"({"msg":"success","data":{"list":"none"}})");
        QTest::newRow("data is a list") << QByteArray(R"({"msg":"success","data":[{"token":"a"}]})");
        QTest::newRow("record is a number") << QByteArray(R"({"msg":"success","data":{"list":[5]}})");
        QTest::newRow("token is a number")
            << QByteArray(R"({"msg":"success","data":{"list":[{"token":12345,"status":1}]}})");
        QTest::newRow("status is text")
            << QByteArray(R"({"msg":"success","data":{"list":[{"token":"abc","status":"1"}]}})");
    }

    // A "success" that doesn't read as a subscription list is a failed fetch: taken as an empty
    // list it would drop every subscription and forget every tier and remembered route.
    void malformedSuccessKeepsEverything()
    {
        QFETCH(QByteArray, reply);
        useDemoSubscriptions(QStringLiteral("-malformed-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        logIn();
        SubscribeHandler handler;
        SignalLog first(handler);
        QVERIFY(fetchAndWait(handler, first));
        const QString vipUrl = handler.getSubscriptionUrl(0);
        handler.rememberAutoSelection(vipUrl);
        // Snapshots every settings key to compare after the refused reply.
        const QStringList keysBefore = AppSettings::create().allKeys();

        m_backend.respond(listPath, FakeResponse::text(reply, 200, "application/json"), 1);
        // The refusal must log this warning; ignoreMessage also fails the test if no such warning
        // appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Subscription list refused")));
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        // There is no subscriptionsChanged, because the list already shown is left untouched.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged",
                               "fetchFailed: Failed to fetch subscriptions" }));
        QCOMPARE(handler.subscriptionCount(), 2);
        // hasFetchedNodes stays true from the first fetch.
        QVERIFY(handler.hasFetchedNodes());
        QCOMPARE(AppSettings::create().allKeys(), keysBefore);
        QVERIFY(handler.rememberedAutoForSubscription(vipUrl));
        QCOMPARE(ProgramState::setting(subscriptionTierSettingsKey(vipUrl)), QStringLiteral("vip"));
    }

    // Subscriptions that share a token share one node list, downloaded once.
    void sharedNodeListIsDownloadedOnce()
    {
        // Every record gets the same token, so both share a URL's node list.
        useDemoSubscriptions(QString(), [](QJsonObject &record) {
            record[QStringLiteral("token")] = QStringLiteral("shared-token-0001");
        });
        logIn();
        SubscribeHandler handler;
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        QCOMPARE(log.entries.last(), QStringLiteral("nodesFetched"));
        QCOMPARE(handler.subscriptionCount(), 2);
        // One download serves both subscriptions.
        QCOMPARE(m_backend.requestsTo(nodeListPath).size(), 1);
        QVERIFY(!storedTags(handler.getSubscriptionUrl(1)).isEmpty());
    }

    // More node lists than one fetch may download: refused before any is, nothing pruned.
    void tooManyNodeListsAreRefused()
    {
        QJsonArray subscriptions;
        QJsonObject vip;
        // Takes the first record that belongs to the demo user as the template.
        for (const QJsonValue &value : m_fixtureSubscriptions.toArray()) {
            if (value[QLatin1String("user_id")].toInt() == Demo::UserId && vip.isEmpty())
                vip = value.toObject();
        }
        // The <= builds MaxNodeLists + 1 records, one above the limit, each with its own id and
        // token so that no list is shared.
        for (int i = 0; i <= SubscriptionListLimits::MaxNodeLists; ++i) {
            vip[QStringLiteral("id")] = 7000 + i;
            vip[QStringLiteral("token")] = QStringLiteral("many-%1").arg(i);
            subscriptions.append(vip);
        }
        m_backend.replaceData(QStringLiteral("subscriptions"), subscriptions);
        logIn();
        SubscribeHandler handler;
        SignalLog log(handler);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Subscription list refused")));
        QVERIFY(fetchAndWait(handler, log));
        QCOMPARE(log.entries.last(), QStringLiteral("fetchFailed: Failed to fetch subscriptions"));
        // The limit is checked on the list itself, before any node list is downloaded.
        QVERIFY(m_backend.requestsTo(nodeListPath).isEmpty());
        QCOMPARE(handler.subscriptionCount(), 0);
    }

    // A used-up paid plan is shown so its traffic can be reset, but not one without a token: it
    // has no node list to fetch.
    void tokenlessFallbackIsLeftOut()
    {
        // Setting download equal to traffic uses up every plan, and every record except the one
        // with subscribe_id 1 loses its token.
        useDemoSubscriptions(QStringLiteral("-fallback"), [](QJsonObject &record) {
            record[QStringLiteral("download")] = record[QLatin1String("traffic")];
            if (record[QLatin1String("subscribe_id")].toInt() != 1)
                record[QStringLiteral("token")] = QString();
        });
        logIn();
        SubscribeHandler handler;
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        QCOMPARE(log.entries.last(), QStringLiteral("nodesFetched"));
        // Nothing is listed and no node list is requested.
        QCOMPARE(handler.subscriptionCount(), 0);
        QVERIFY(m_backend.requestsTo(nodeListPath).isEmpty());
    }

    // Subscription URLs carry the subscription's token: neither the debug output nor log.txt may
    // show one, also when a node list fails.
    void subscriptionTokensAreNeverLogged()
    {
        useDemoSubscriptions(QStringLiteral("-secret"));
        logIn();
        // Without a body the failure's text is the transport's, which quotes the whole URL.
        m_backend.respond(nodeListPath, FakeResponse::text(QByteArray(), 404), 1);
        // The handler must be a lambda without captures, so the messages live in a static; it is
        // cleared first in case the slot runs again.
        static QStringList messages;
        messages.clear();
        // Every Qt message during the fetch is captured, and the previous handler is restored
        // before any QVERIFY can return early.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { messages.append(message); });

        SubscribeHandler handler;
        SignalLog log(handler);
        const bool finished = fetchAndWait(handler, log);
        qInstallMessageHandler(previous);
        QVERIFY(finished);

        QFile logFile(ensureAppDataDir() + QStringLiteral("/log.txt"));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(logFile.readAll());
        // The log must mention the subscription endpoint, so the absence check below can't pass on
        // an empty log.
        QVERIFY(written.contains(QLatin1String("/api/subscribe")));
        // Likewise, the failure must actually be logged.
        QVERIFY(messages.join('\n').contains(QLatin1String("Node list download failed")));
        // Both tokens carry this slot's suffix, and neither may appear in log.txt or in the
        // captured messages.
        for (const QString &token : { QStringLiteral("b3c1f0e2a9d84e57a1c6d0f4e2b7a915-secret"),
                                      QStringLiteral("f7e2d9c4b1a04c3e8d5f6a7b8c9d0e1f-secret") }) {
            QVERIFY2(!written.contains(token), "log.txt shows a subscription token");
            QVERIFY2(!messages.join('\n').contains(token), "the debug output shows a subscription token");
        }
    }
};

// Provides main() for this test class.
BRINDLOW_TEST_MAIN(TestSubscribeHandler)
#include "test_subscribeHandler.moc"
