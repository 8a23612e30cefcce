/*
 * Tests the store's catalogue against the fake backend: loading the site configuration, plans and
 * payment methods, the signals this emits and in what loading state, and which requests go out
 * with which token. Cached data is reused for the same user and dropped on any log-in change;
 * refused sessions are renewed once; replies that outlive a log-out or their handler change
 * nothing. Later tests feed oversized or malformed catalogues and check that names, counts, prices
 * and icon addresses come out bounded and normalised.
 */
#include "contentBounds.h"
#include "storeHandlerFixture.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

using namespace StoreTest;

// The catalogue: loading the three data sets, their caches per user, session renewal, failures,
// and replies that arrive for a load that is over.
class TestStoreCatalogue : public StoreHandlerFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    void loadConvertsAndCaches()
    {
        // The currency is replaced so the symbol read back can only come from this load.
        QJsonObject site = m_fixtures.value("site_config").toObject();
        site["currency"] = QJsonObject { { "currency_unit", "EUR" }, { "currency_symbol", "€" } };
        m_backend.replaceData("site_config", site);
        const QString token = restoreSession();

        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.ensureStoreData());
        QVERIFY(store.isLoading());
        // Returns true without sending anything more: the total below stays at three requests.
        QVERIFY(store.refreshStoreData()); // answered by the running load
        QVERIFY(QTest::qWaitFor([&] { return log.loadEnded(); }));

        // The first signal already sees isLoading set.
        QCOMPARE(log.entries.first(), QStringLiteral("isLoadingChanged loading"));
        for (const char *name : { "siteConfigChanged", "subscriptionsChanged", "paymentMethodsChanged" })
            QVERIFY2(log.contains(QString(name) + " loading"), qPrintable(log.entries.join(", ")));
        QCOMPARE(log.entries.mid(log.entries.size() - 2),
                 QStringList({ "isLoadingChanged", "storeDataChanged" }));
        // Six in all: the loading start, the three data sets, the loading end and the end signal.
        QCOMPARE(log.entries.size(), 6);

        const FakeRequest siteRequest = m_backend.requestsTo(siteConfigPath).value(0);
        // The site configuration is fetched without a session token; plans and payment methods
        // carry it.
        QVERIFY(!siteRequest.hasHeader("Authorization"));
        const QList<FakeRequest> plans = m_backend.requestsTo(plansPath);
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans[0].header("Authorization"), token.toUtf8());
        // The plans are asked for in zh-CN although the settings hold English.
        QCOMPARE(plans[0].query.queryItemValue("language"), QStringLiteral("zh-CN"));
        QCOMPARE(m_backend.requestsTo(methodsPath).value(0).header("Authorization"), token.toUtf8());
        QCOMPARE(m_backend.requests().size(), 3);

        QCOMPARE(store.currencySymbol(), QStringLiteral("€"));
        QVERIFY(store.hasStoreData());
        QCOMPARE(store.subscriptionNames(),
                 QStringList({ "VIP Monthly", "Family Sharing", "VIP Annual", "VIP Trial" }));
        const QVariantMap monthly = store.getSubscription(0);
        // 12.99 comes from a price in cents, as outOfRangePricesAreNotOffered shows with 1299.
        QCOMPARE(monthly.value("unit_price").toDouble(), 12.99);
        QCOMPARE(monthly.value("replacement").toDouble(), 9.9);
        QCOMPARE(monthly.value("traffic").toLongLong(), 214748364800);
        QCOMPARE(monthly.value("discount").toList().size(), 3);
        // Indices outside the list give an empty map rather than a failure.
        QVERIFY(store.getSubscription(-1).isEmpty());
        QVERIFY(store.getSubscription(4).isEmpty());

        // The balance method pays redemptions and is not listed.
        QCOMPARE(store.paymentMethodNames(), QStringList({ "Alipay", "WeChat Pay", "Credit Card" }));
        QVERIFY(store.hasBalancePaymentMethod());
        QCOMPARE(store.balancePaymentId(), 4);
        QVERIFY(store.getPaymentMethod(0).value("icon_url").toString().startsWith("data:image/png;base64,"));
        const QVariantMap card = store.getPaymentMethod(2);
        // Seven fields per converted method; an icon that is missing becomes an empty address.
        QCOMPARE(card.size(), 7);
        QCOMPARE(card.value("icon_url").toString(), QString());
        QCOMPARE(card.value("fee_percent").toDouble(), 2.5); // fees pass unchanged
        QVERIFY(store.getPaymentMethod(3).isEmpty());

        // Names follow the language at the moment they are read, with no new load.
        AppSettings::create().setValue("Language/language", "zh");
        QCOMPARE(store.paymentMethodNames(), QStringList({ "支付宝", "微信支付", "Credit Card" }));

        // Fresh for the same user: one signal, no request, no loading state.
        log.clear();
        QVERIFY(store.ensureStoreData());
        // Data still fresh for the same user: the end signal alone, with no loading state.
        QCOMPARE(log.entries, QStringList({ "storeDataChanged" }));
        QCOMPARE(m_backend.requests().size(), 3);

        // Forced, once the load is over: all three again.
        QVERIFY(loadAndWait(store, log, true));
        QCOMPARE(m_backend.requests().size(), 6);
    }

    void loggedOutCallsSendNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("expected");

        // Every call in this list answers a missing session with the same failure text.
        const QStringList refused { "operationFailed: Not logged in" };
        for (const char *call : { "ensureStoreData", "refreshStoreData", "fetchSubscriptions",
                                  "fetchPaymentMethods", "preCreateOrder", "createOrder",
                                  "createBalanceOrder", "createResetTrafficOrder", "checkoutOrder" })
            QTest::newRow(call) << call << refused;
        // An order status failure names its order number; the preview fails silently.
        QTest::newRow("fetchOrderStatus")
            << "fetchOrderStatus" << QStringList { "orderStatusFailed: 20261214001 Not logged in" };
        QTest::newRow("fetchOrderPreview") << "fetchOrderPreview" << QStringList();
    }

    void loggedOutCallsSendNothing()
    {
        QFETCH(QString, call);
        QFETCH(QStringList, expected);
        StoreHandler store;
        const QHash<QString, std::function<bool()>> calls {
            { "ensureStoreData", [&] { return store.ensureStoreData(); } },
            { "refreshStoreData", [&] { return store.refreshStoreData(); } },
            { "fetchSubscriptions", [&] { return store.fetchSubscriptions(); } },
            { "fetchPaymentMethods", [&] { return store.fetchPaymentMethods(); } },
            { "preCreateOrder", [&] { return store.preCreateOrder(3, 1, 1); } },
            { "createOrder", [&] { return store.createOrder(3, 1, 1); } },
            { "createBalanceOrder", [&] { return store.createBalanceOrder(3, 1); } },
            { "createResetTrafficOrder", [&] { return store.createResetTrafficOrder(5101, 1); } },
            { "checkoutOrder", [&] { return store.checkoutOrder("20261214001"); } },
            { "fetchOrderStatus", [&] { return store.fetchOrderStatus("20261214001"); } },
            { "fetchOrderPreview", [&] { return store.fetchOrderPreview(3, 1, 1); } },
        };
        SignalLog log(store);
        // Each call returns false, emits only the expected entries, and leaves the backend without
        // a single request.
        QVERIFY(!calls.value(call)());
        QCOMPARE(log.entries, expected);
        QVERIFY(!store.isLoading());
        QVERIFY(m_backend.requests().isEmpty());
    }

    void siteConfigNeedsNoSession_data()
    {
        QTest::addColumn<QJsonValue>("currency");
        QTest::addColumn<QString>("symbol");

        QTest::newRow("yuan") << QJsonValue(QJsonObject { { "currency_symbol", "¥" } }) << "¥";
        // An empty symbol replaces the default "$" rather than falling back to it.
        QTest::newRow("empty symbol is kept") << QJsonValue(QJsonObject { { "currency_symbol", "" } }) << "";
        // A null currency gives an empty symbol as well.
        QTest::newRow("missing currency") << QJsonValue(QJsonValue::Null) << "";
    }

    // Logged out, the site configuration is still fetched; whatever symbol it holds is taken.
    void siteConfigNeedsNoSession()
    {
        QFETCH(QJsonValue, currency);
        QFETCH(QString, symbol);
        QJsonObject site = m_fixtures.value("site_config").toObject();
        site["currency"] = currency;
        m_backend.replaceData("site_config", site);

        StoreHandler store;
        SignalLog log(store);
        // Before any fetch the store shows "$".
        QCOMPARE(store.currencySymbol(), QStringLiteral("$"));
        // The fetch returns only once the reply is in: the symbol is checked right after it.
        QVERIFY(store.fetchSiteConfig());
        QCOMPARE(store.currencySymbol(), symbol);
        // In this path loading ends before siteConfigChanged arrives.
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "siteConfigChanged",
                               "storeDataChanged" }));
        QVERIFY(store.ensureSiteConfig()); // fresh: nothing sent
        QCOMPARE(m_backend.requestsTo(siteConfigPath).size(), 1);
    }

    // Every change of the log-in state drops the plans and the payment methods, not the site
    // configuration; another account fetches its own.
    void logInChangeDropsUserData()
    {
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(loadAndWait(store, log));
        log.clear();

        auth()->logout();
        // No isLoadingChanged: no load was running when the log-in state changed.
        QCOMPARE(log.entries,
                 QStringList({ "subscriptionsChanged", "paymentMethodsChanged", "storeDataChanged" }));
        QVERIFY(store.subscriptionNames().isEmpty());
        QVERIFY(store.paymentMethodNames().isEmpty());
        QVERIFY(!store.hasBalancePaymentMethod());
        QVERIFY(store.hasSiteConfig());
        QVERIFY(!store.hasStoreData());

        // With nothing left to drop, only the end signal.
        log.clear();
        store.invalidateUserCache();
        QCOMPARE(log.entries, QStringList({ "storeDataChanged" }));

        restoreSession(telephoneUser);
        m_backend.clearRequests();
        QVERIFY(loadAndWait(store, log));
        // The site configuration is kept across accounts; the new user's plans and methods are
        // fetched once each.
        QCOMPARE(m_backend.requestsTo(siteConfigPath).size(), 0);
        QCOMPARE(m_backend.requestsTo(plansPath).size(), 1);
        QCOMPARE(m_backend.requestsTo(methodsPath).size(), 1);
        QVERIFY(store.hasStoreData());
    }

    void sessionRenewal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // How many replies are refused, -1 meaning every one.
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("synchronous");
        // Requests expected on the refused path, including the one resent after renewal.
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("logins");
        QTest::addColumn<QString>("failure");

        QTest::newRow("load: plans refused once by msg") << plansPath << 200 << 1 << false << 2 << 1 << "";
        // Renewed once, refused again: the second refusal is reported, with no third attempt.
        QTest::newRow("load: plans refused twice")
            << plansPath << 200 << -1 << false << 2 << 1 << "Unauthorized";
        QTest::newRow("load: methods refused by HTTP 401")
            << methodsPath << 401 << 1 << false << 2 << 1 << "";
        QTest::newRow("fetch: plans refused once by msg") << plansPath << 200 << 1 << true << 2 << 1 << "";
        QTest::newRow("fetch: methods refused by HTTP 401")
            << methodsPath << 401 << 1 << true << 1 << 0 << "Authentication expired, please log in again";
    }

    // A refused session is renewed once with the saved password and the request sent again with
    // the new token; a second refusal is reported. The synchronous fetches renew only on a msg.
    void sessionRenewal()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, refusals);
        QFETCH(bool, synchronous);
        QFETCH(int, requests);
        QFETCH(int, logins);
        QFETCH(QString, failure);
        logInWithPassword();
        const QString firstToken = auth()->authToken();
        // The refusal is an envelope with the message "Unauthorized", sent with `status` as its
        // HTTP status.
        m_backend.respond(path, FakeResponse::envelope(QJsonValue::Null, "Unauthorized", status), refusals);

        StoreHandler store;
        SignalLog log(store);
        const bool plans = path == plansPath;
        if (synchronous) {
            // A synchronous fetch returns true exactly when no failure is expected.
            QCOMPARE(plans ? store.fetchSubscriptions() : store.fetchPaymentMethods(), failure.isEmpty());
        } else {
            QVERIFY(loadAndWait(store, log));
        }

        QCOMPARE(log.named("operationFailed"),
                 failure.isEmpty()
                     ? QStringList()
                     : QStringList { "operationFailed: " + failure + (synchronous ? "" : " loading") });
        QCOMPARE(m_backend.requestsTo(loginPath).size(), logins);
        const QList<FakeRequest> sent = m_backend.requestsTo(path);
        QCOMPARE(sent.size(), requests);
        // The first attempt always carries the token from before the renewal; after one, the last
        // attempt carries the new token.
        QCOMPARE(sent.first().header("Authorization"), firstToken.toUtf8());
        if (logins > 0) {
            QVERIFY(auth()->authToken() != firstToken);
            QCOMPARE(sent.last().header("Authorization"), auth()->authToken().toUtf8());
        }
        QCOMPARE(plans ? store.hasStoreSubscriptions() : store.hasPaymentMethods(), failure.isEmpty());
        QVERIFY(!store.isLoading());
    }

    // A failed data set is reported as it fails; the load ends once the others have answered.
    void failedPartReportedAtOnce()
    {
        restoreSession();
        // The payment methods fail once with 502 while the plans answer 300 ms late.
        m_backend.forceStatus(methodsPath, 502, 1);
        m_backend.delay(plansPath, 300, 1);
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(loadAndWait(store, log));

        const qsizetype failed
            = log.entries.indexOf("operationFailed: Server error, please try again later loading");
        QVERIFY2(failed >= 0, qPrintable(log.entries.join(", ")));
        // The failure appears before the delayed plans arrive: it does not wait for the load to
        // end.
        QVERIFY(failed < log.entries.indexOf("subscriptionsChanged loading"));
        QCOMPARE(log.named("storeDataChanged").size(), 1);
        QVERIFY(store.hasStoreSubscriptions());
        QVERIFY(!store.hasPaymentMethods());

        // The next load asks only for what failed.
        m_backend.clearRequests();
        QVERIFY(loadAndWait(store, log));
        // Site configuration and plans are cached, so only the payment methods are requested
        // again.
        QCOMPARE(m_backend.requests().size(), 1);
        QCOMPARE(m_backend.requests().first().path, methodsPath);
    }

    // A log-out ends the load at once; its replies that come later change nothing.
    void logOutEndsLoad()
    {
        restoreSession();
        m_backend.delay(plansPath, 300, 1);
        m_backend.delay(methodsPath, 300, 1);
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.ensureStoreData());
        // The site configuration is not delayed; once it is in, the load is mid-way, with both
        // other replies pending.
        QTRY_VERIFY(log.contains("siteConfigChanged loading"));
        log.clear();

        auth()->logout();
        // The log-out ends loading at once and sends the end signal.
        QCOMPARE(log.entries, QStringList({ "isLoadingChanged", "storeDataChanged" }));
        // 700 ms outlasts both 300 ms delays, so the late replies have been received by now.
        waitPastReplies(700);
        // Still two entries: the late replies emitted nothing and filled no list.
        QCOMPARE(log.entries.size(), 2);
        QVERIFY(store.subscriptionNames().isEmpty());
        QVERIFY(!store.hasPaymentMethods());
        QVERIFY(!store.isLoading());
    }

    // The same reply held back past a change of account: a synchronous fetch drops it rather than
    // keep the previous account's list under the new one's name.
    void fetchOutlivedByLogOut()
    {
        restoreSession();
        m_backend.delay(methodsPath, 400, 1);
        StoreHandler store;
        SignalLog log(store);
        // The log-out fires while the synchronous fetch is still waiting for its 400 ms reply.
        QTimer::singleShot(100, auth(), [this] { auth()->logout(); });
        QVERIFY(!store.fetchPaymentMethods());
        // The dropped reply is reported as a missing session.
        QCOMPARE(log.named("operationFailed"), QStringList({ "operationFailed: Not logged in" }));
        QVERIFY(store.paymentMethodNames().isEmpty());
        QVERIFY(!store.hasPaymentMethods());
        QVERIFY(!store.isLoading());
    }

    // A handler that is gone gets no reply, whichever of its requests was still on its way.
    void destroyedHandlerGetsNoReply()
    {
        restoreSession();
        for (const QString &path : { plansPath, methodsPath, prePath, detailPath })
            m_backend.delay(path, 250, 1);
        auto store = std::make_unique<StoreHandler>();
        QVERIFY(store->ensureStoreData());
        QVERIFY(store->fetchOrderPreview(3, 1, 1));
        QVERIFY(store->fetchOrderStatus("20261214001"));
        // Both requests must have reached the backend before the handler is destroyed.
        QTRY_COMPARE(m_backend.requestsTo(prePath).size(), 1);
        QTRY_COMPARE(m_backend.requestsTo(detailPath).size(), 1);
        store.reset();
        // Replies arrive after the handler is gone; the test passes if nothing handles them.
        waitPastReplies(600);
    }

    void balanceMethod_data()
    {
        QTest::addColumn<QStringList>("platforms");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("balanceId");

        // Platform names are matched without regard to case; balance methods are left out of the
        // list and the last one's id, 4, is kept.
        QTest::newRow("two balance methods, the later wins")
            << QStringList { "alipay", "Balance", "stripe", "BALANCE" } << QStringList { "m1", "m3" } << 4;
        QTest::newRow("no balance method")
            << QStringList { "alipay", "stripe" } << QStringList { "m1", "m2" } << 0;
    }

    void balanceMethod()
    {
        QFETCH(QStringList, platforms);
        QFETCH(QStringList, listed);
        QFETCH(int, balanceId);
        QJsonArray methods;
        for (int i = 0; i < platforms.size(); ++i)
            methods.append(QJsonObject { { "id", i + 1 },
                                         { "name", QStringLiteral("m%1").arg(i + 1) },
                                         { "platform", platforms[i] } });
        m_backend.replaceData("store", QJsonObject { { "payment_methods", methods } });
        restoreSession();

        StoreHandler store;
        QVERIFY(store.fetchPaymentMethods());
        QCOMPARE(store.paymentMethodNames(), listed);
        QCOMPARE(store.balancePaymentId(), balanceId);
        QCOMPARE(store.hasBalancePaymentMethod(), balanceId != 0);
    }

    // The icon hosts follow the API base in force: methods loaded from the fake backend, then the
    // base moved elsewhere, as a developer's or a test's override moves it.
    void iconHostsFollowTheApiBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("apiHost");
        QTest::addColumn<QString>("adminHost");
        QTest::addColumn<QString>("adminBase");

        QTest::newRow("https") << "https://api.brindlow.example"
                               << "api.brindlow.example"
                               << "admin.api.brindlow.example"
                               << "https://admin.api.brindlow.example";
        // Host names lose their port and are lowered.
        QTest::newRow("https with a port, capitals: host name alone, lower case")
            << "https://API.Brindlow.example:8443"
            << "api.brindlow.example"
            << "admin.api.brindlow.example"
            << "https://admin.api.brindlow.example";
        // The admin asset base is https even when the API base is http.
        QTest::newRow("the demo: http to a loopback port") << "http://127.0.0.1:18787"
                                                           << "127.0.0.1"
                                                           << "admin.127.0.0.1"
                                                           << "https://admin.127.0.0.1";
    }

    void iconHostsFollowTheApiBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, apiHost);
        QFETCH(QString, adminHost);
        QFETCH(QString, adminBase);
        // Before any override the host is the fake backend's.
        QCOMPARE(StoreHandler::kApiHost(), QUrl(m_backend.baseUrl()).host());

        QJsonArray methods;
        // Five icon forms: relative with assets/, absolute path, admin host in capitals, API host,
        // and relative without assets/.
        for (const QString &icon :
             { QStringLiteral("assets/pay/card.png"), QStringLiteral("/assets/pay/card.png"),
               adminHost.toUpper() + "/pay/card.png", apiHost + "/pay/card.png",
               QStringLiteral("pay/card.png") })
            methods.append(QJsonObject { { "id", methods.size() + 1 },
                                         { "name", QStringLiteral("m%1").arg(methods.size() + 1) },
                                         { "platform", "stripe" },
                                         { "icon", icon } });
        m_backend.replaceData("store", QJsonObject { { "payment_methods", methods } });
        restoreSession();
        StoreHandler store;
        QVERIFY(store.fetchPaymentMethods());

        const QString backendBase = m_backend.baseUrl();
        // The guard puts the backend's base back even when a comparison below fails and returns
        // early.
        const auto restoreBase = qScopeGuard([backendBase] { ApiEndpoints::setBaseUrl(backendBase); });
        // Set after the fetch: the addresses are built from the base in force when they are read.
        ApiEndpoints::setBaseUrl(base);
        QCOMPARE(StoreHandler::kApiHost(), apiHost);
        QCOMPARE(StoreHandler::kAdminAssetHost(), adminHost);
        QCOMPARE(StoreHandler::kAdminAssetBaseUrl(), adminBase);
        // Both assets forms resolve under the admin base; host-led icons get https with their case
        // kept; the other relative path goes under the update address.
        const QStringList expected { adminBase + "/assets/pay/card.png", adminBase + "/assets/pay/card.png",
                                     "https://" + adminHost.toUpper() + "/pay/card.png",
                                     "https://" + apiHost + "/pay/card.png", updateUrl + "/pay/card.png" };
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(store.getPaymentMethod(i).value("icon_url").toString(), expected[i]);
    }

    // A catalogue far beyond any real one: the store page receives what it can lay out, the
    // first plans with their first terms and names cut, not tens of thousands of rows.
    void oversizedCatalogueIsBounded_data()
    {
        QTest::addColumn<int>("plans");
        QTest::addColumn<bool>("tiny");
        // Enough plans to pass the bound without making the test slow.
        QTest::newRow("10,000 plans") << 10000 << false;
        // Empty objects, the cheapest records a reply can hold.
        QTest::newRow("921,600 tiny records") << 921600 << true;
        // Just one plan past the bound checks the cut-off at its edge.
        QTest::newRow("one plan past the bound") << ContentBounds::MaxCataloguePlans + 1 << false;
    }

    void oversizedCatalogueIsBounded()
    {
        QFETCH(int, plans);
        QFETCH(bool, tiny);
        QJsonArray discounts;
        // Five terms past the bound, so cutting them is visible.
        for (int i = 1; i <= ContentBounds::MaxPlanTerms + 5; ++i)
            discounts.append(QJsonObject { { "quantity", i }, { "discount", 90 } });
        QJsonArray list;
        // Ten times the title bound, so it must be shortened.
        const QString longName = QString(ContentBounds::MaxTitleChars * 10, QLatin1Char('N'));
        for (int i = 0; i < plans; ++i) {
            if (tiny)
                list.append(QJsonObject {});
            else
                list.append(QJsonObject { { "id", i + 1 },
                                          { "name",
                                            i == 0       ? longName
                                                : i == 1 ? QStringLiteral("\u202eKU\u0007")
                                                         : QStringLiteral("p%1").arg(i) },
                                          { "unit_price", 100 },
                                          { "unit_time", "Month" },
                                          { "discount", discounts } });
        }
        m_backend.respond(plansPath, FakeResponse::envelope(QJsonObject { { "list", list } }));
        restoreSession();

        StoreHandler store;
        QVERIFY(store.fetchSubscriptions());
        // Tiny records have no price, which reads as 0: they are offered, up to the bound.
        QCOMPARE(store.subscriptionNames().size(), ContentBounds::MaxCataloguePlans);
        if (tiny)
            return;
        const QString name = store.subscriptionNames().first();
        QCOMPARE(name.size(), ContentBounds::MaxTitleChars);
        // Shortened names end in an ellipsis, counted within the bound.
        QVERIFY(name.endsWith(QChar(0x2026)));
        QCOMPARE(store.subscriptionNames().at(1), QStringLiteral("KU"));
        // The plans kept are the first ones, in order: the last is numbered bound minus one.
        QCOMPARE(store.subscriptionNames().last(),
                 QStringLiteral("p%1").arg(ContentBounds::MaxCataloguePlans - 1));
        // Each plan keeps only the first MaxPlanTerms discount terms.
        QCOMPARE(store.getSubscription(0).value("discount").toList().size(), ContentBounds::MaxPlanTerms);
    }

    // A unit price is read as a number, missing (or of another kind) as 0, and the catalogue's
    // previews price such a plan; only a price below 0 or past the money range leaves the plan
    // out. Its traffic out of range shows as unknown.
    void outOfRangePricesAreNotOffered()
    {
        QJsonArray list;
        const QList<QPair<QString, QJsonValue>> prices {
            { "ok", 1299 },
            { "huge", 1e308 },
            { "negative", -1299 },
            { "text", QStringLiteral("1299") },
            { "past 2^53", 9007199254740992.0 },
            { "missing", QJsonValue(QJsonValue::Undefined) },
            { "free", 0 },
        };
        for (const auto &[name, price] : prices) {
            QJsonObject plan { { "id", list.size() + 1 }, { "name", name }, { "unit_time", "Month" } };
            // Undefined leaves the key out, so "missing" has no unit_price at all.
            if (!price.isUndefined())
                plan.insert("unit_price", price);
            list.append(plan);
        }
        // A copy of the "ok" plan, priced 1299, with traffic far beyond any integer range.
        QJsonObject unknownTraffic = list.at(0).toObject();
        unknownTraffic["name"] = "unknown traffic";
        unknownTraffic["traffic"] = 1e308;
        list.append(unknownTraffic);
        m_backend.respond(plansPath, FakeResponse::envelope(QJsonObject { { "list", list } }));
        restoreSession();

        StoreHandler store;
        QVERIFY(store.fetchSubscriptions());
        // The plans priced huge, negative and at 2^53 are dropped; text and missing prices are
        // kept as free.
        QCOMPARE(store.subscriptionNames(),
                 QStringList({ "ok", "text", "missing", "free", "unknown traffic" }));
        // 1299 reads as 12.99; text, missing and zero read as 0.
        const QList<double> unitPrices { 12.99, 0.0, 0.0, 0.0, 12.99 };
        for (int index = 0; index < unitPrices.size(); ++index)
            QCOMPARE(store.getSubscription(index).value("unit_price").toDouble(), unitPrices.at(index));
        // The traffic out of range is NaN, which the store shows as unknown.
        QVERIFY(qIsNaN(store.getSubscription(4).value("traffic").toDouble()));
    }

    void paymentMethodsAreBounded()
    {
        QJsonArray methods;
        // Five times the bound, with a name of 5000 characters and a JSON-looking name holding a
        // bidi override and a newline.
        for (int i = 0; i < ContentBounds::MaxPaymentMethods * 5; ++i)
            methods.append(QJsonObject { { "id", i + 1 },
                                         { "name",
                                           i == 0       ? QString(5000, QLatin1Char('M'))
                                               : i == 1 ? QStringLiteral("{\"en-US\":\"\u202eCard\\nPay\"}")
                                                        : QStringLiteral("m%1").arg(i) },
                                         { "platform", "stripe" } });
        m_backend.replaceData("store", QJsonObject { { "payment_methods", methods } });
        restoreSession();

        StoreHandler store;
        QVERIFY(store.fetchPaymentMethods());
        // Capped at the bound, with the long name shortened to the title bound.
        QCOMPARE(store.paymentMethodNames().size(), ContentBounds::MaxPaymentMethods);
        QCOMPARE(store.paymentMethodNames().first().size(), ContentBounds::MaxTitleChars);
        // The JSON text is read as a map of names by language; its newline becomes a space and the
        // override is removed.
        QCOMPARE(store.paymentMethodNames().at(1), QStringLiteral("Card Pay"));
    }
};

BRINDLOW_TEST_MAIN(TestStoreCatalogue)
#include "test_storeCatalogue.moc"
