#include "storeHandlerFixture.h"

#include <QApplication>
#include <QTimer>

using namespace StoreTest;

namespace {

// A subscription of the demo user to plan 3 (VIP Monthly), expiring at `expireTime` (seconds).
QJsonObject heldPlan(int id, const QString &token, qint64 expireTime, int planId = 3)
{
    return QJsonObject { { "id", id },
                         { "user_id", demoUser },
                         { "subscribe_id", planId },
                         { "subscribe", QJsonObject { { "id", planId }, { "name", "VIP Monthly" } } },
                         { "token", token },
                         { "expire_time", expireTime },
                         { "traffic", qint64(214748364800) },
                         { "status", 1 } };
}

} // namespace

// Previews, the catalogue's prefetched prices, and the orders: purchase or renewal, traffic
// reset, and the balance order of a points redemption.
class TestStoreOrders : public StoreHandlerFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    void preview_data()
    {
        QTest::addColumn<QString>("coupon");
        QTest::addColumn<FakeResponse>("scripted");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("couponDiscount");

        FakeResponse none;
        none.status = 0;
        const QStringList loading { "isLoadingChanged loading" };
        // Three months of VIP Monthly: 38.97 less 5 %, with Alipay (no fee).
        QTest::newRow("no coupon: also cached")
            << "" << none
            << loading + QStringList { "orderPreviewChanged loading", "isLoadingChanged", "preOrderChanged" }
            << 37.02 << 0.0;
        QTest::newRow("valid coupon: not cached")
            << "WELCOME10" << none << loading + QStringList { "isLoadingChanged", "preOrderChanged" } << 33.32
            << 3.70;
        QTest::newRow("unknown coupon")
            << "NOPE" << none
            << loading + QStringList { "isLoadingChanged", "operationFailed: Coupon does not exist" } << 0.0
            << 0.0;
        QTest::newRow("lapsed coupon")
            << "SPRING2025" << none
            << loading + QStringList { "isLoadingChanged", "operationFailed: Invalid coupon" } << 0.0 << 0.0;
        QTest::newRow("reply not JSON")
            << "" << FakeResponse::text("<html>busy</html>")
            << loading + QStringList { "isLoadingChanged", "operationFailed: Failed to calculate order" }
            << 0.0 << 0.0;
        // Amounts out of range are no price: neither shown in the drawer nor cached.
        QTest::newRow("amount past the range")
            << "" << FakeResponse::envelope(QJsonObject { { "price", 1e308 }, { "amount", 1e308 } })
            << loading + QStringList { "isLoadingChanged", "operationFailed: Failed to calculate order" }
            << 0.0 << 0.0;
        QTest::newRow("negative amount")
            << "" << FakeResponse::envelope(QJsonObject { { "price", 3897 }, { "amount", -1299 } })
            << loading + QStringList { "isLoadingChanged", "operationFailed: Failed to calculate order" }
            << 0.0 << 0.0;
        QTest::newRow("amount as text")
            << "" << FakeResponse::envelope(QJsonObject { { "price", 3897 }, { "amount", "3702" } })
            << loading + QStringList { "isLoadingChanged", "operationFailed: Failed to calculate order" }
            << 0.0 << 0.0;
    }

    void preview()
    {
        QFETCH(QString, coupon);
        QFETCH(FakeResponse, scripted);
        QFETCH(QStringList, entries);
        QFETCH(double, amount);
        QFETCH(double, couponDiscount);
        restoreSession();
        if (scripted.status != 0)
            m_backend.respond(prePath, scripted, 1);

        StoreHandler store;
        SignalLog log(store);
        QCOMPARE(store.preCreateOrder(3, 3, 1, coupon), entries.last() == "preOrderChanged");
        QCOMPARE(log.entries, entries);
        QCOMPARE(store.calculatedAmount(), amount);
        QCOMPARE(store.couponDiscount(), couponDiscount);
        QCOMPARE(store.calculatedPrice(), amount > 0 ? 38.97 : 0.0);

        const QJsonObject body = requestBody(prePath);
        QCOMPARE(body.value("subscribe_id").toInt(), 3);
        QCOMPARE(body.contains("coupon"), !coupon.isEmpty());
        const bool cached = entries.contains("orderPreviewChanged loading");
        QCOMPARE(store.orderPreviewRevision(), cached ? 1 : 0);
        const QVariantMap preview = store.getOrderPreview(3, 3, 1);
        QCOMPARE(preview.isEmpty(), !cached);
        if (cached) {
            QCOMPARE(preview.value("price").toDouble(), 38.97);
            QCOMPARE(preview.value("discount").toDouble(), 1.95);
        }
    }

    // A coupon price changes what the drawer shows, never the catalogue's cached price.
    void couponLeavesCatalogPrice()
    {
        restoreSession();
        StoreHandler store;
        QVERIFY(store.preCreateOrder(3, 3, 1));
        QVERIFY(store.preCreateOrder(3, 3, 1, "WELCOME10"));
        QCOMPARE(store.calculatedAmount(), 33.32);
        QCOMPARE(store.orderPreviewRevision(), 1);
        QCOMPARE(store.getOrderPreview(3, 3, 1).value("amount").toDouble(), 37.02);
    }

    void prefetch()
    {
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(!store.fetchOrderPreview(3, 1, 0));
        QVERIFY(!store.fetchOrderPreview(0, 1, 1));
        QVERIFY(store.fetchOrderPreview(3, 1, 1));
        QVERIFY(store.fetchOrderPreview(3, 1, 1)); // in flight: not sent again
        QTRY_COMPARE(store.orderPreviewRevision(), 1);
        QCOMPARE(log.entries, QStringList({ "orderPreviewChanged" }));
        QCOMPARE(m_backend.requestsTo(prePath).size(), 1);
        QVERIFY(!requestBody(prePath).contains("coupon"));
        QCOMPARE(store.getOrderPreview(3, 1, 1).value("price").toDouble(), 12.99);
        QVERIFY(store.fetchOrderPreview(3, 1, 1)); // cached
        QCOMPARE(m_backend.requestsTo(prePath).size(), 1);
        QVERIFY(!store.isLoading());

        // A failed prefetch says nothing and leaves its key free for the next ask.
        m_backend.forceStatus(prePath, 500, 1);
        QVERIFY(store.fetchOrderPreview(5, 1, 1));
        waitPastReplies(100);
        QCOMPARE(store.orderPreviewRevision(), 1);
        QCOMPARE(log.entries.size(), 1);
        QVERIFY(store.fetchOrderPreview(5, 1, 1));
        QTRY_COMPARE(store.orderPreviewRevision(), 2);
        QCOMPARE(store.getOrderPreview(5, 1, 1).value("amount").toDouble(), 24.99);
    }

    // A catalogue price out of range is not cached: the row keeps its list price.
    void outOfRangePrefetchIsNotCached()
    {
        restoreSession();
        m_backend.respond(prePath,
                          FakeResponse::envelope(QJsonObject { { "price", 1e308 }, { "amount", 1e308 } }), 1);
        StoreHandler store;
        QVERIFY(store.fetchOrderPreview(3, 1, 1));
        QTRY_COMPARE(m_backend.requestsTo(prePath).size(), 1);
        waitPastReplies(100);
        QCOMPARE(store.orderPreviewRevision(), 0);
        QVERIFY(store.getOrderPreview(3, 1, 1).isEmpty());
        // Asked for again next time, and a good answer is kept.
        QVERIFY(store.fetchOrderPreview(3, 1, 1));
        QTRY_COMPARE(store.orderPreviewRevision(), 1);
        QCOMPARE(store.getOrderPreview(3, 1, 1).value("amount").toDouble(), 12.99);
    }

    // A price asked for by the previous account never lands in the next one's cache.
    void prefetchOutlivedByAccountChange()
    {
        restoreSession();
        m_backend.delay(prePath, 300, 1);
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.fetchOrderPreview(3, 1, 1));
        QTRY_COMPARE(m_backend.requestsTo(prePath).size(), 1);
        auth()->logout();
        restoreSession(telephoneUser);
        waitPastReplies(600);
        QVERIFY(store.getOrderPreview(3, 1, 1).isEmpty());
        QVERIFY(log.named("orderPreviewChanged").isEmpty());

        // The key is free: the new account asks for its own price.
        QVERIFY(store.fetchOrderPreview(3, 1, 1));
        QTRY_COMPARE(store.orderPreviewRevision(), 1);
        QCOMPARE(m_backend.requestsTo(prePath).size(), 2);
    }

    void previewOutlivedByLogOut()
    {
        restoreSession();
        m_backend.delay(prePath, 400, 1);
        StoreHandler store;
        SignalLog log(store);
        QTimer::singleShot(100, auth(), [this] { auth()->logout(); });
        QVERIFY(!store.preCreateOrder(3, 3, 1));
        QCOMPARE(log.named("operationFailed"), QStringList({ "operationFailed: Not logged in" }));
        QCOMPARE(store.calculatedAmount(), 0.0);
        QVERIFY(store.getOrderPreview(3, 3, 1).isEmpty());
        QVERIFY(!store.isLoading());
    }

    void purchaseOrRenewal_data()
    {
        QTest::addColumn<QJsonArray>("held");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");

        const qint64 expired = FakeData::nowSeconds() - 3600;
        QTest::newRow("expired, then never expiring: renews the second")
            << QJsonArray { heldPlan(7, "t7", expired), heldPlan(9, "t9", 0) } << renewalPath
            << QJsonObject { { "user_subscribe_id", 9 }, { "quantity", 3 }, { "payment", 1 } };
        QTest::newRow("only expired: renews it")
            << QJsonArray { heldPlan(7, "t7", expired) } << renewalPath
            << QJsonObject { { "user_subscribe_id", 7 }, { "quantity", 3 }, { "payment", 1 } };
        QTest::newRow("without token: buys anew")
            << QJsonArray { heldPlan(7, "", 0) } << purchasePath
            << QJsonObject { { "subscribe_id", 3 }, { "quantity", 3 }, { "payment", 1 } };
        QTest::newRow("another plan: buys anew")
            << QJsonArray { heldPlan(7, "t7", 0, 4) } << purchasePath
            << QJsonObject { { "subscribe_id", 3 }, { "quantity", 3 }, { "payment", 1 } };
    }

    void purchaseOrRenewal()
    {
        QFETCH(QJsonArray, held);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        m_backend.replaceData("subscriptions", held);
        const QString token = restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(loadAndWait(store, log));
        log.clear();
        m_backend.clearRequests();

        QVERIFY(store.createOrder(3, 3, 1));
        QCOMPARE(m_backend.requests().size(), 2);
        QCOMPARE(m_backend.requests()[0].path, userSubscribePath);
        QCOMPARE(m_backend.requests()[1].path, path);
        QCOMPARE(m_backend.requests()[1].header("Authorization"), token.toUtf8());
        QCOMPARE(m_backend.requests()[1].json(), body);

        const QString orderNo = m_backend.data().value("orders").toArray().last()["order_no"].toString();
        QCOMPARE(log.entries,
                 QStringList({ "isLoadingChanged loading", "isLoadingChanged", "storeDataChanged",
                               "orderCreated: " + orderNo }));
        // The plans and the methods are asked for again at the next load; what is cached stays.
        QVERIFY(!store.hasStoreData());
        QVERIFY(store.hasSiteConfig());
        QCOMPARE(store.subscriptionNames().size(), 4);
        m_backend.clearRequests();
        QVERIFY(loadAndWait(store, log));
        QCOMPARE(m_backend.requestsTo(siteConfigPath).size(), 0);
        QCOMPARE(m_backend.requests().size(), 2);
    }

    void orderFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("scripted");
        QTest::addColumn<QString>("coupon");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("orderSent");

        FakeResponse none;
        none.status = 0;
        QTest::newRow("subscriptions: server error")
            << userSubscribePath << FakeResponse::failure(500, "boom") << ""
            << "Server error, please try again later" << false;
        QTest::newRow("subscriptions: not JSON") << userSubscribePath << FakeResponse::text("<html/>") << ""
                                                 << "Failed to fetch current subscriptions" << false;
        QTest::newRow("order: not JSON") << purchasePath << FakeResponse::text("<html/>") << ""
                                         << "Failed to create order" << true;
        QTest::newRow("order: backend refuses the coupon") << QString() << none << "NOPE"
                                                           << "Coupon does not exist" << true;
    }

    // Each failure is reported once, and nothing is ordered without knowing what the user holds.
    void orderFailure()
    {
        QFETCH(QString, path);
        QFETCH(FakeResponse, scripted);
        QFETCH(QString, coupon);
        QFETCH(QString, failure);
        QFETCH(bool, orderSent);
        if (!path.isEmpty())
            m_backend.respond(path, scripted, 1);
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(!store.createOrder(5, 1, 1, coupon)); // Family Sharing: a purchase
        QCOMPARE(log.failures(), QStringList({ failure }));
        QVERIFY(log.named("orderCreated").isEmpty());
        QCOMPARE(m_backend.requestsTo(purchasePath).size(), orderSent ? 1 : 0);
        QVERIFY(!store.isLoading());
    }

    void trafficReset_data()
    {
        QTest::addColumn<int>("userSubscribeId");
        QTest::addColumn<int>("paymentId");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("sent");

        QTest::newRow("VIP subscription") << 5101 << 1 << "" << 1;
        QTest::newRow("no subscription") << 0 << 1 << "Failed to create order" << 0;
        QTest::newRow("no payment method") << 5101 << 0 << "Failed to create order" << 0;
        QTest::newRow("plan without reset price")
            << 5102 << 1 << "Traffic reset is not available for this plan" << 1;
        QTest::newRow("another user's subscription") << 5201 << 1 << "Subscription does not exist" << 1;
    }

    void trafficReset()
    {
        QFETCH(int, userSubscribeId);
        QFETCH(int, paymentId);
        QFETCH(QString, failure);
        QFETCH(int, sent);
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(loadAndWait(store, log));
        log.clear();

        QCOMPARE(store.createResetTrafficOrder(userSubscribeId, paymentId), failure.isEmpty());
        QCOMPARE(m_backend.requestsTo(resetPath).size(), sent);
        if (failure.isEmpty()) {
            QCOMPARE(requestBody(resetPath),
                     QJsonObject({ { "user_subscribe_id", 5101 }, { "payment", 1 } }));
            QCOMPARE(log.named("orderCreated").size(), 1);
            // A reset changes neither the plans nor the methods on offer.
            QVERIFY(store.hasStoreData());
            QVERIFY(log.named("storeDataChanged").isEmpty());
            const auto order = m_backend.data().value("orders").toArray().last();
            QCOMPARE(order["amount"].toInt(), 990);
        } else {
            QCOMPARE(log.failures(), QStringList({ failure }));
        }
        QVERIFY(!store.isLoading());
    }

    // A points redemption: the balance method is looked up when unknown, the plan the user holds
    // is renewed, and the checkout settles it from the balance at once.
    void balanceOrder()
    {
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.createBalanceOrder(3, 1));
        QCOMPARE(m_backend.requests().size(), 3);
        QCOMPARE(m_backend.requests()[0].path, methodsPath);
        QCOMPARE(m_backend.requests()[2].path, renewalPath);
        QCOMPARE(requestBody(renewalPath),
                 QJsonObject({ { "user_subscribe_id", 5101 }, { "quantity", 1 }, { "payment", 4 } }));
        const QString orderNo
            = log.named("orderCreated").value(0).mid(QStringLiteral("orderCreated: ").size());
        QVERIFY(!orderNo.isEmpty());

        QVERIFY(store.checkoutOrder(orderNo));
        QCOMPARE(log.entries.last(), "balanceCheckoutCompleted: " + orderNo);
        const auto account = m_backend.data().accountById(demoUser);
        QCOMPARE(account->value("profile")["balance"].toInt(), 12800 - 1299);
        const auto subscription = m_backend.data().subscriptionByToken("b3c1f0e2a9d84e57a1c6d0f4e2b7a915");
        QCOMPARE(subscription->value("expire_in_days").toInt(), 18 + 30);

        // Known now: the next redemption goes straight to the order.
        m_backend.clearRequests();
        QVERIFY(store.createBalanceOrder(3, 1));
        QCOMPARE(m_backend.requestsTo(methodsPath).size(), 0);
    }

    void balanceOrderRefused_data()
    {
        QTest::addColumn<bool>("balanceMethod");
        QTest::addColumn<int>("balance");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("orders");

        QTest::newRow("no balance method") << false << 12800 << "Balance payment method is unavailable" << 0;
        QTest::newRow("not enough points") << true << 100 << "Insufficient balance" << 1;
    }

    void balanceOrderRefused()
    {
        QFETCH(bool, balanceMethod);
        QFETCH(int, balance);
        QFETCH(QString, failure);
        QFETCH(int, orders);
        if (!balanceMethod) {
            QJsonObject store = m_fixtures.value("store").toObject();
            QJsonArray methods = store["payment_methods"].toArray();
            methods.removeLast();
            store["payment_methods"] = methods;
            m_backend.replaceData("store", store);
        }
        QJsonArray accounts = m_backend.data().value("accounts").toArray();
        QJsonObject demo = accounts[0].toObject();
        QJsonObject profile = demo["profile"].toObject();
        profile["balance"] = balance;
        demo["profile"] = profile;
        accounts[0] = demo;
        m_backend.replaceData("accounts", accounts);
        restoreSession();

        StoreHandler store;
        SignalLog log(store);
        const bool created = store.createBalanceOrder(3, 1);
        QCOMPARE(created, orders > 0);
        if (created) {
            const QString orderNo
                = log.named("orderCreated").value(0).mid(QStringLiteral("orderCreated: ").size());
            QVERIFY(!store.checkoutOrder(orderNo));
        }
        QCOMPARE(log.entries.last(), "operationFailed: " + failure);
        QCOMPARE(m_backend.data().value("orders").toArray().size(), orders);
        QVERIFY(log.named("balanceCheckoutCompleted").isEmpty());
    }
};

BRINDLOW_TEST_MAIN(TestStoreOrders)
#include "test_storeOrders.moc"
