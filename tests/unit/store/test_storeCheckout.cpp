/*
 * Tests a store handler's checkout and order-status polling against the fixture's fake backend,
 * down to settling a payment on the backend's own payment page. The backend is started once for
 * the whole class and the fixture state is reset before every test function. Each test queues the
 * backend's replies first, then restores a session, then builds a fresh StoreHandler with a
 * SignalLog attached, so that only signals from the call under test are recorded. Checkout
 * outcomes are already logged when checkoutOrder returns, while status outcomes arrive later and
 * are awaited with QTRY.
 */
#include "storeHandlerFixture.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

using namespace StoreTest;

namespace {

// Every checkout and status row uses this number; the balance outcome and every status outcome
// echo it back.
const QString orderNo = QStringLiteral("2026121400017");

// The type is inserted after the fields are copied, so it overrides any "type" already in fields.
// For example, checkoutData("url", {{"checkout_url", pay}}) yields {checkout_url: pay, type:
// "url"}.
QJsonObject checkoutData(const QString &type, const QJsonObject &fields = {})
{
    QJsonObject data = fields;
    data.insert("type", type);
    return data;
}

} // namespace

// Checkout (which addresses reach the system, the balance, the refusals) and the order status,
// down to paying on the fake backend's payment page.
class TestStoreCheckout : public StoreHandlerFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    // A ready outcome lists five '|'-separated fields: checkout address, type, pay URL, QR text
    // and app scheme. The "checkout address" row gives "pay|url|||" and the QR row gives
    // "|qr||pay|". Rows that end in `missing` expect no usable address at all.
    void checkoutReply_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("outcome");

        const QString pay = QStringLiteral("https://pay.example/c/17");
        const QString other = QStringLiteral("https://pay.example/p/17");
        const QString missing = QStringLiteral("operationFailed: No checkout URL in response");
        QTest::newRow("checkout address")
            << checkoutData("url", { { "checkout_url", pay } }) << "checkoutReady: " + pay + "|url|||";
        QTest::newRow("empty checkout address, pay_url")
            << checkoutData("url", { { "checkout_url", "" }, { "pay_url", other } })
            << "checkoutReady: |url|" + other + "||";
        // An empty payurl is treated as absent, so pay_url fills the third field.
        QTest::newRow("empty payurl gives way to pay_url")
            << checkoutData("url", { { "payurl", "" }, { "pay_url", other } })
            << "checkoutReady: |url|" + other + "||";
        // When both are usable, payurl wins: the third field holds pay, not other.
        QTest::newRow("payurl before pay_url")
            << checkoutData("url", { { "payurl", pay }, { "pay_url", other } })
            << "checkoutReady: |url|" + pay + "||";
        QTest::newRow("QR text only")
            << checkoutData("qr", { { "qrcode", pay } }) << "checkoutReady: |qr||" + pay + "|";
        QTest::newRow("payment app") << checkoutData(
            "app", { { "urlscheme", "alipays://platformapi/startapp?appId=9" } })
                                     << "checkoutReady: |app|||alipays://platformapi/startapp?appId=9";
        // "{base}" is replaced with the fake backend's own address in checkoutReply, so this
        // address is accepted where the "http elsewhere" row is refused.
        QTest::newRow("demo payment page")
            << checkoutData("url", { { "checkout_url", "{base}/pay?order_no=17" } })
            << "checkoutReady: {base}/pay?order_no=17|url|||";
        QTest::newRow("balance") << checkoutData("balance") << "balanceCheckoutCompleted: " + orderNo;
        // The type comparison is case-sensitive: "Balance" is not treated as a balance checkout,
        // and with no address the checkout fails.
        QTest::newRow("Balance, capitalised") << checkoutData("Balance") << missing;
        QTest::newRow("nothing to open")
            << checkoutData("url", { { "checkout_url", QJsonValue::Null } }) << missing;
        // Refused addresses count as none.
        QTest::newRow("file") << checkoutData("url",
                                              { { "checkout_url", "file:///C:/Windows/System32/calc.exe" } })
                              << missing;
        QTest::newRow("javascript") << checkoutData("url", { { "pay_url", "javascript:alert(1)" } })
                                    << missing;
        QTest::newRow("data") << checkoutData("url", { { "payurl", "data:text/html,<script>x</script>" } })
                              << missing;
        QTest::newRow("smb") << checkoutData("url", { { "checkout_url", "smb://host/share/pay.exe" } })
                             << missing;
        QTest::newRow("local path") << checkoutData("url", { { "checkout_url", "/tmp/pay.html" } })
                                    << missing;
        QTest::newRow("QR text that is no address")
            << checkoutData("qr", { { "qrcode", "wxp://f2f0abcdef" } }) << missing;
        QTest::newRow("http elsewhere")
            << checkoutData("url", { { "checkout_url", "http://pay.example/c/17" } }) << missing;
        QTest::newRow("refused address, usable pay_url")
            << checkoutData("url", { { "checkout_url", "file:///tmp/x" }, { "pay_url", other } })
            << "checkoutReady: |url|" + other + "||";
        // Megabytes of https: nothing the browser could be handed, so the page says so instead of
        // waiting for a payment that never opened.
        QTest::newRow("6 MB https address")
            << checkoutData("url", { { "checkout_url", "https://pay.example/c?" + QString(6 << 20, 'a') } })
            << missing;
        // A balance type does not complete when the reply also carries a refused address; it fails
        // like a missing address.
        QTest::newRow("balance with a refused address")
            << checkoutData("balance", { { "checkout_url", "javascript:alert(1)" } }) << missing;
    }

    // A reply the backend accepted returns true, whatever it offered.
    void checkoutReply()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, outcome);
        const QString base = m_backend.baseUrl();
        // The placeholder is substituted only in string values and in the expected outcome, so
        // both sides name the same base address.
        for (const QString &key : data.keys()) {
            if (data[key].isString())
                data[key] = data[key].toString().replace("{base}", base);
        }
        outcome.replace("{base}", base);
        m_backend.respond(checkoutPath, FakeResponse::envelope(data), 1);
        restoreSession();

        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.checkoutOrder(orderNo));
        // No QTRY is used here: the loading flag has already gone on and off and the outcome has
        // been emitted by the time checkoutOrder returns, in that order.
        QCOMPARE(log.entries, QStringList({ "isLoadingChanged loading", "isLoadingChanged", outcome }));
    }

    void checkoutRefused_data()
    {
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<QString>("failure");

        QTest::newRow("backend message")
            << FakeResponse::envelope(QJsonValue::Null, "Order is not awaiting payment")
            << "Order is not awaiting payment";
        // A body that is not JSON falls back to the generic checkout failure text.
        QTest::newRow("not JSON") << FakeResponse::text("<html>502</html>") << "Failed to checkout";
        QTest::newRow("expired session")
            << FakeResponse::failure(401, "Unauthorized") << "Authentication expired, please log in again";
    }

    void checkoutRefused()
    {
        QFETCH(FakeResponse, reply);
        QFETCH(QString, failure);
        m_backend.respond(checkoutPath, reply, 1);
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(!store.checkoutOrder(orderNo));
        QCOMPARE(
            log.entries,
            QStringList({ "isLoadingChanged loading", "isLoadingChanged", "operationFailed: " + failure }));
        // An expired session is reported but never triggers a login request to the backend.
        QCOMPARE(m_backend.requestsTo(loginPath).size(), 0);
    }

    void checkoutRequest_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QJsonObject>("body");

        QTest::newRow("address reduced to its base, device trimmed")
            << "https://brindlow.example/download//?v=2#top"
            << " jump "
            << QJsonObject { { "orderNo", orderNo },
                             { "returnUrl", "https://brindlow.example/download" },
                             { "device", "jump" } };
        // A bare "/" path is dropped entirely, and an all-blank device leaves the "device" key out
        // of the body.
        QTest::newRow("blank device left out")
            << "https://brindlow.example/"
            << "   " << QJsonObject { { "orderNo", orderNo }, { "returnUrl", "https://brindlow.example" } };
        // An empty body marks a row where the checkout must fail before anything is sent.
        QTest::newRow("no website address") << ""
                                            << "" << QJsonObject();
        QTest::newRow("no host") << "https:///download"
                                 << "" << QJsonObject();
    }

    // The return address comes from the version document's website address; without a usable
    // one nothing is sent.
    void checkoutRequest()
    {
        QFETCH(QString, website);
        QFETCH(QString, device);
        QFETCH(QJsonObject, body);
        VersionChecker::getInstance()->setUpdateUrl(website);
        m_backend.respond(checkoutPath, FakeResponse::envelope(checkoutData("balance")), 1);
        const QString token = restoreSession();
        StoreHandler store;
        SignalLog log(store);

        // checkoutOrder returns true exactly when a request body is expected.
        QCOMPARE(store.checkoutOrder(orderNo, device), !body.isEmpty());
        if (body.isEmpty()) {
            QCOMPARE(log.entries,
                     QStringList({ "isLoadingChanged loading", "isLoadingChanged",
                                   "operationFailed: App update URL is unavailable" }));
            // The refusal happens before any request reaches the backend, not only the checkout
            // path.
            QVERIFY(m_backend.requests().isEmpty());
            return;
        }
        // The whole JSON body is compared, so an unexpected extra key fails the row.
        QCOMPARE(requestBody(checkoutPath), body);
        // The Authorization header carries the token that restoreSession returned, unchanged.
        QCOMPARE(m_backend.requestsTo(checkoutPath).first().header("Authorization"), token.toUtf8());
    }

    void orderStatus_data()
    {
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<int>("drops");
        QTest::addColumn<QString>("outcome");

        const auto status = [](const QJsonValue &number, int value) {
            return FakeResponse::envelope(QJsonObject { { "order_no", number }, { "status", value } });
        };
        for (int value : { 1, 2, 3, 4, 5 })
            QTest::addRow("status %d", value)
                << status(orderNo, value) << 0
                << QStringLiteral("orderStatusUpdated: %1 %2").arg(orderNo).arg(value);
        // With order_no null in the reply, the outcome still names the number that was asked for.
        QTest::newRow("number missing from the reply")
            << status(QJsonValue::Null, 2) << 0 << "orderStatusUpdated: " + orderNo + " 2";
        QTest::newRow("backend message") << FakeResponse::envelope(QJsonValue::Null, "Order does not exist")
                                         << 0 << "orderStatusFailed: " + orderNo + " Order does not exist";
        QTest::newRow("empty reply") << FakeResponse::text("") << 0
                                     << "orderStatusFailed: " + orderNo + " Failed to fetch order status";
        QTest::newRow("expired session")
            << FakeResponse::failure(403, "Forbidden") << 0
            << "orderStatusFailed: " + orderNo + " Authentication expired, please log in again";
        QTest::newRow("server error")
            << FakeResponse::failure(503, "busy") << 0
            << "orderStatusFailed: " + orderNo + " Server error, please try again later";
        // A lost answer is reported in the phrase table's words, which the page translates.
        QTest::newRow("connection lost")
            << FakeResponse() << 2 << "orderStatusFailed: " + orderNo + " Unable to connect to server";
    }

    void orderStatus()
    {
        QFETCH(FakeResponse, reply);
        QFETCH(int, drops);
        QFETCH(QString, outcome);
        // Rows with drops use dropped connections on the detail path instead of a queued reply.
        if (drops > 0)
            m_backend.dropConnection(detailPath, drops);
        else
            m_backend.respond(detailPath, reply, 1);
        const QString token = restoreSession();
        StoreHandler store;
        SignalLog log(store);
        // The call returns at once and the answer arrives later, hence the QTRY wait. Exactly one
        // entry is expected: status polling emits no isLoadingChanged, and the check below
        // confirms that loading stays off.
        QVERIFY(store.fetchOrderStatus(orderNo));
        QTRY_VERIFY(!log.entries.isEmpty());
        QCOMPARE(log.entries, QStringList({ outcome }));
        const FakeRequest sent = m_backend.requestsTo(detailPath).first();
        // The order number travels as the order_no query item, not in a body.
        QCOMPARE(sent.query.queryItemValue("order_no"), orderNo);
        QCOMPARE(sent.header("Authorization"), token.toUtf8());
        QVERIFY(!store.isLoading());

        // Answered: the next tick asks again.
        const int sentBefore = int(m_backend.requestsTo(detailPath).size());
        QVERIFY(store.fetchOrderStatus(orderNo));
        QTRY_COMPARE(m_backend.requestsTo(detailPath).size(), sentBefore + 1);
    }

    // One request that runs out of time does not end the tracking.
    void timedOutStatusKeepsTracking()
    {
        restoreSession();
        // The first detail request is held for 2000 ms while the handler's timeout is set to 300
        // ms, so that first request times out. The second fetch is answered by the reply queued
        // next.
        m_backend.delay(detailPath, 2000, 1);
        m_backend.respond(detailPath,
                          FakeResponse::envelope(QJsonObject { { "order_no", orderNo }, { "status", 2 } }));
        StoreHandler store;
        store.setOrderStatusTimeoutForTesting(300);
        SignalLog log(store);
        QVERIFY(store.fetchOrderStatus(orderNo));
        QTRY_COMPARE(log.entries, QStringList({ "orderStatusFailed: " + orderNo + " Connection timed out" }));
        // After the timeout the same order can be fetched again, and its update is then reported.
        QVERIFY(store.fetchOrderStatus(orderNo));
        QTRY_COMPARE(log.entries.size(), 2);
        QCOMPARE(log.entries.last(), "orderStatusUpdated: " + orderNo + " 2");
    }

    void statusRequestsOneAtATime()
    {
        restoreSession();
        m_backend.delay(detailPath, 300, 1);
        m_backend.respond(detailPath,
                          FakeResponse::envelope(QJsonObject { { "order_no", "A" }, { "status", 1 } }), 1);
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.fetchOrderStatus("A"));
        // B is asked for while A's delayed request is still open; by the time A's update is
        // logged, only one request has reached the backend and nothing about B has been emitted.
        QVERIFY(store.fetchOrderStatus("B")); // waits for A's answer: nothing sent
        QTRY_COMPARE(log.entries, QStringList({ "orderStatusUpdated: A 1" }));
        QCOMPARE(m_backend.requestsTo(detailPath).size(), 1);
    }

    void cancelledStatusIsDropped_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("signalsSeen");

        QTest::newRow("cancelled: dropped") << true << 0;
        // The order stays followed across a log-out.
        QTest::newRow("logged out: still reported") << false << 1;
    }

    void cancelledStatusIsDropped()
    {
        QFETCH(bool, cancel);
        QFETCH(int, signalsSeen);
        restoreSession();
        m_backend.delay(detailPath, 300, 1);
        m_backend.respond(
            detailPath, FakeResponse::envelope(QJsonObject { { "order_no", orderNo }, { "status", 2 } }), 1);
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(store.fetchOrderStatus(orderNo));
        // Cancelling or logging out happens only after the backend holds the request, so the
        // delayed reply is still on its way.
        QTRY_COMPARE(m_backend.requestsTo(detailPath).size(), 1);
        if (cancel)
            store.cancelOrderStatusPolling();
        else
            auth()->logout();
        // The reply was delayed by 300 ms, so waiting 600 ms lets it arrive. Cancelling discards
        // it, whereas logging out still lets it be reported.
        waitPastReplies(600);
        QCOMPARE(log.named("orderStatus").size(), signalsSeen);
    }

    void payOnThePaymentPage_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("paymentId");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("status");

        // Payment id 2 is expected to be offered as QR text and the others as an address (see the
        // check on offered[1]).
        QTest::newRow("plan by Alipay, paid") << false << 1 << "pay" << 2;
        QTest::newRow("plan by WeChat, paid") << false << 2 << "pay" << 2;
        QTest::newRow("plan by card, failed") << false << 3 << "fail" << 4;
        QTest::newRow("traffic reset by card, paid") << true << 3 << "pay" << 2;
    }

    // The whole payment against the fake backend: the order, its checkout address, the payment
    // page a browser would show, its Pay or Fail button, and the status the client then reads.
    void payOnThePaymentPage()
    {
        QFETCH(bool, reset);
        QFETCH(int, paymentId);
        QFETCH(QString, button);
        QFETCH(int, status);
        restoreSession();
        StoreHandler store;
        SignalLog log(store);
        QVERIFY(reset ? store.createResetTrafficOrder(5101, paymentId) : store.createOrder(5, 1, paymentId));
        // The order number is read from the orderCreated entry after its ": ".
        const QString number = log.named("orderCreated").value(0).section(": ", 1);
        QVERIFY(store.checkoutOrder(number));
        // The last entry must be a checkoutReady with five fields, split on '|'.
        const QStringList offered = log.entries.last().section(": ", 1).split('|');
        QCOMPARE(offered.size(), 5);
        // Only one of the three address fields is filled, so joining them yields that one address,
        // which the next check pins to the backend's pay page for this order.
        const QString address = offered[0] + offered[2] + offered[3];
        QCOMPARE(address, m_backend.baseUrl() + "/pay?order_no=" + number);
        QCOMPARE(offered[1], paymentId == 2 ? "qr" : "url");

        // The browser's part.
        QNetworkAccessManager browser;
        // A real HTTP GET to the fake backend; QTRY spins the event loop until the reply has
        // finished.
        QNetworkReply *page = browser.get(QNetworkRequest(QUrl(address)));
        QTRY_VERIFY(page->isFinished());
        const QString html = QString::fromUtf8(page->readAll());
        page->deleteLater();
        // Card payments carry a 2.5 % fee. The amount is written as the client writes its prices.
        QVERIFY2(html.contains(reset ? "¥10.15" : paymentId == 3 ? "¥25.61" : "¥24.99"), qPrintable(html));
        QVERIFY(html.contains("id=\"pay\"") && html.contains("id=\"fail\""));
        // Posting the form emulates pressing a button: result carries "pay" or "fail" for this
        // order number.
        QNetworkRequest settle(QUrl(m_backend.baseUrl() + "/pay/settle"));
        settle.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *settled
            = browser.post(settle, "order_no=" + number.toUtf8() + "&result=" + button.toUtf8());
        QTRY_VERIFY(settled->isFinished());
        settled->deleteLater();

        // Afterwards the client must read status 2 after paying and status 4 after a failed
        // payment.
        QVERIFY(store.fetchOrderStatus(number));
        QTRY_COMPARE(log.entries.last(), QStringLiteral("orderStatusUpdated: %1 %2").arg(number).arg(status));

        // The backend's stored data is checked as well as the client's view of it.
        const QJsonArray held = m_backend.data().subscriptionsOf(demoUser);
        const auto vip = m_backend.data().subscriptionByToken("b3c1f0e2a9d84e57a1c6d0f4e2b7a915");
        // A reset leaves the user's two subscriptions and brings the download count of the
        // subscription found by this token to zero.
        if (reset) {
            QCOMPARE(vip->value("download").toInteger(), 0);
            QCOMPARE(held.size(), 2);
        } else {
            // A paid plan adds a third subscription, and the existing download count stays
            // positive.
            QCOMPARE(held.size(), status == 2 ? 3 : 2);
            QVERIFY(vip->value("download").toInteger() > 0);
        }
        // A new subscription must carry the plan's name and have node links for its token.
        if (held.size() == 3) {
            QCOMPARE(held.last()["subscribe"]["name"].toString(), QStringLiteral("Family Sharing"));
            QVERIFY(!m_backend.data().nodeLinks(held.last()["token"].toString()).isEmpty());
        }
    }
};

// The test class is declared with Q_OBJECT inside this .cpp, so its generated moc file is included
// below.
BRINDLOW_TEST_MAIN(TestStoreCheckout)
#include "test_storeCheckout.moc"
