#include "fakeBackend.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

// The fake backend also listens on 127.0.0.2, a loopback address the request layer does not
// count as local, so retries and fresh managers can be seen without leaving the machine.
class TestRouteRecovery : public QObject
{
    Q_OBJECT

private:
    FakeBackend m_backend;
    qint64 m_now = 1'800'000'000'000;
    QList<int> m_waits;
    int m_flushes = 0;

    QString remote(const QString &path) const
    {
        return m_backend.baseUrl(QStringLiteral("127.0.0.2")) + path;
    }
    QString local(const QString &path) const { return m_backend.baseUrl() + path; }

    static NetworkRequest request(const QString &url)
    {
        return NetworkHandler::getDirectInstance()->request().url(QUrl(url));
    }

    static void expectRetryWarnings(const char *kind, int count)
    {
        for (int attempt = 2; attempt < 2 + count; ++attempt) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^%1 .* attempt %2 of 5$")
                                                        .arg(QRegularExpression::escape(QLatin1String(kind)))
                                                        .arg(attempt)));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!m_backend.start().isEmpty());
        // Skip the whole suite rather than fail where a second loopback address is unavailable.
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.2"), m_backend.port());
        if (!probe.waitForConnected(2000))
            QSKIP("127.0.0.2 is not reachable on this machine");
    }

    void init()
    {
        resetRouteState();
        m_waits.clear();
        m_flushes = 0;
        NetworkHandler::setClockForTesting([this] { return m_now; });
        NetworkHandler::setRetryWaitForTesting([this](int scheduled) {
            m_waits.append(scheduled);
            return 0;
        });
        NetworkHandler::setDnsFlushForTesting([this] { ++m_flushes; });
        m_backend.clearScripts();
        m_backend.clearRequests();
    }

    void cleanupTestCase() { resetRouteState(); }

    // Connecting or disconnecting clears the connection cache while other requests are on the
    // way (the subscription fetch, typically): they must still finish, not hang to their time-out.
    void inFlightRequestsSurviveATransition()
    {
        const QString path = QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json");
        m_backend.delay(path, 300);
        bool succeeded = false;
        QString failure;
        NetworkHandler::getDirectInstance()
            ->request()
            .url(QUrl(local(path)))
            .timeout(4000)
            .getAsync(
                this, [&](const QJsonDocument &) { succeeded = true; },
                [&](const NetworkError &error) { failure = error.message(); });
        QTRY_COMPARE(m_backend.requestsTo(path).size(), 1);
        NetworkHandler::beginRouteRecovery(75000);
        QTRY_VERIFY_WITH_TIMEOUT(succeeded || !failure.isEmpty(), 8000);
        QVERIFY2(succeeded, qPrintable(failure));

        // The same for a synchronous request, cleared from inside its nested event loop.
        QTimer::singleShot(100, this, [] { NetworkHandler::clearConnectionCaches(); });
        const QJsonDocument reply
            = NetworkHandler::getDirectInstance()->request().url(QUrl(local(path))).timeout(4000).get();
        QVERIFY(reply.isObject());

        // And the next request goes out on a fresh manager.
        QVERIFY(NetworkHandler::getDirectInstance()->request().url(QUrl(local(path))).get().isObject());
    }

    void windowLifecycle()
    {
        QVERIFY(!NetworkHandler::isRouteRecoveryActive());
        NetworkHandler::beginRouteRecovery(75000);
        QVERIFY(NetworkHandler::isRouteRecoveryActive());
        QCOMPARE(NetworkHandler::routeRecoveryEndsAtMs(), m_now + 75000);
        QCOMPARE(m_flushes, 1);

        // A shorter window never pulls the end back.
        m_now += 1000;
        NetworkHandler::beginRouteRecovery(10000);
        QCOMPARE(NetworkHandler::routeRecoveryEndsAtMs(), m_now - 1000 + 75000);

        // Once the end has passed, the first look resets it.
        m_now += 74000;
        QVERIFY(!NetworkHandler::isRouteRecoveryActive());
        QCOMPARE(NetworkHandler::routeRecoveryEndsAtMs(), 0);

        NetworkHandler::beginRouteRecovery(5000);
        m_flushes = 0;
        NetworkHandler::beginRouteRecovery(-1);
        QVERIFY(!NetworkHandler::isRouteRecoveryActive());
        QCOMPARE(m_flushes, 0);
    }

    void retryDelayTable_data()
    {
        QTest::addColumn<int>("retry");
        QTest::addColumn<int>("delay");
        QTest::newRow("-1") << -1 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1500;
        QTest::newRow("2") << 2 << 4000;
        QTest::newRow("3") << 3 << 8000;
        QTest::newRow("4") << 4 << 15000;
        QTest::newRow("9") << 9 << 15000;
    }

    void retryDelayTable()
    {
        QFETCH(int, retry);
        QTEST(NetworkHandler::routeRecoveryRetryDelayMs(retry), "delay");
    }

    void isLocalUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::newRow("localhost") << "http://localhost:9090/proxies" << true;
        QTest::newRow("LOCALHOST") << "http://LOCALHOST/x" << true;
        QTest::newRow("127.0.0.1") << "http://127.0.0.1:9090/" << true;
        QTest::newRow("::1") << "http://[::1]:9090/" << true;
        QTest::newRow("127.0.0.2") << "http://127.0.0.2/" << false;
        QTest::newRow("backend") << "https://api.brindlow.example/v1" << false;
        QTest::newRow("no host") << "file:///tmp/x" << false;
    }

    void isLocalUrl()
    {
        QFETCH(QString, url);
        QTEST(NetworkHandler::isLocalUrl(QUrl(url)), "local");
    }

    void syncRetriesOnTheSchedule()
    {
        NetworkHandler::beginRouteRecovery(75000);
        // Three attempts time out, then the backend answers. The time-out bounds the whole
        // exchange, so it leaves a loaded machine room to answer the last one.
        m_backend.delay(QStringLiteral("/v1/common/heartbeat"), 5000, 3);
        expectRetryWarnings("Retrying request after route transition error:", 3);
        const QJsonDocument reply
            = request(remote(QStringLiteral("/v1/common/heartbeat"))).timeout(1500).get();
        QCOMPARE(reply[QLatin1String("msg")].toString(), QStringLiteral("success"));
        QCOMPARE(m_backend.requestsTo(QStringLiteral("/v1/common/heartbeat")).size(), 4);
        QCOMPARE(m_waits, (QList<int> { 1500, 4000, 8000 }));
    }

    void syncGivesUpAfterFiveAttempts()
    {
        NetworkHandler::beginRouteRecovery(75000);
        const quint16 port = closedPort(QHostAddress(QStringLiteral("127.0.0.2")));
        expectRetryWarnings("Retrying request after route transition error:", 4);
        try {
            request(QStringLiteral("http://127.0.0.2:%1/x").arg(port)).get();
            QFAIL("no failure");
        } catch (const NetworkError &error) {
            QCOMPARE(error.errorCode(), int(QNetworkReply::ConnectionRefusedError));
        }
        QCOMPARE(m_waits, (QList<int> { 1500, 4000, 8000, 15000 }));
        // Every retry pushed the window ahead.
        QVERIFY(NetworkHandler::isRouteRecoveryActive());
    }

    void noRetry_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("remoteHost");
        QTest::addColumn<int>("status");
        QTest::newRow("outside a window") << false << true << 0;
        QTest::newRow("local host") << true << false << 0;
        QTest::newRow("http 503") << true << true << 503;
        QTest::newRow("http 401") << true << true << 401;
    }

    void noRetry()
    {
        QFETCH(bool, window);
        QFETCH(bool, remoteHost);
        QFETCH(int, status);
        if (window)
            NetworkHandler::beginRouteRecovery(75000);
        const QString path = QStringLiteral("/v1/common/heartbeat");
        if (status)
            m_backend.forceStatus(path, status);
        else
            m_backend.delay(path, 5000);
        // A status answers at once; only the silent backend needs the short deadline (a busy
        // machine can take longer than that to deliver even a prompt answer, which would then be
        // a timeout and rightly retried).
        QVERIFY_THROWS_EXCEPTION(
            NetworkError,
            request(remoteHost ? remote(path) : local(path)).timeout(status ? 10000 : 100).get());
        QCOMPARE(m_backend.requestsTo(path).size(), 1);
        QVERIFY(m_waits.isEmpty());
    }

    void windowEndedBeforeTheFailure()
    {
        NetworkHandler::beginRouteRecovery(75000);
        m_now += 75000;
        m_backend.delay(QStringLiteral("/v1/common/heartbeat"), 5000);
        QVERIFY_THROWS_EXCEPTION(NetworkError,
                                 request(remote(QStringLiteral("/v1/common/heartbeat"))).timeout(100).get());
        QCOMPARE(m_backend.requests().size(), 1);
        QCOMPARE(NetworkHandler::routeRecoveryEndsAtMs(), 0);
    }

    void asyncRetriesOnAFreshConnectionEachTime()
    {
        NetworkHandler::setTunnelActive(true);
        NetworkHandler::beginRouteRecovery(75000);
        m_backend.delay(QStringLiteral("/v1/common/site/config"), 5000, 2);
        expectRetryWarnings("Retrying async request after route transition error:", 2);

        int successes = 0;
        // Long enough for a busy machine to deliver the answer that ends it.
        request(remote(QStringLiteral("/v1/common/site/config")))
            .timeout(1500)
            .getAsync(this,
                      [&](const QJsonDocument &d) {
                          successes += d[QLatin1String("msg")].toString() == QLatin1String("success");
                      },
                      {});
        QTRY_COMPARE(successes, 1);

        const QList<FakeRequest> attempts = m_backend.requestsTo(QStringLiteral("/v1/common/site/config"));
        QCOMPARE(attempts.size(), 3);
        QCOMPARE(m_waits, (QList<int> { 1500, 4000 }));
        // No attempt reused a connection of the one before.
        QVERIFY(attempts[0].peerPort != attempts[1].peerPort && attempts[1].peerPort != attempts[2].peerPort);
        for (const FakeRequest &attempt : attempts)
            QCOMPARE(attempt.header("Connection"), QByteArray("close"));
    }

    void connectionReuseRule_data()
    {
        QTest::addColumn<bool>("tunnel");
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("reused");
        QTest::newRow("async, tunnel") << true << true << false;
        QTest::newRow("sync, tunnel") << true << false << false;
        QTest::newRow("async, no tunnel") << false << true << true;
        QTest::newRow("sync, no tunnel") << false << false << true;
    }

    // While the tunnel is up no request rides a connection of an earlier one (they all share one
    // manager now, rather than a manager each); otherwise connections are kept and reused.
    void connectionReuseRule()
    {
        QFETCH(bool, tunnel);
        QFETCH(bool, async);
        NetworkHandler::setTunnelActive(tunnel);
        const QString url = remote(QStringLiteral("/v1/common/heartbeat"));
        for (int i = 0; i < 2; ++i) {
            if (async) {
                bool done = false;
                request(url).getAsync(this, [&](const QJsonDocument &) { done = true; }, {});
                QTRY_VERIFY(done);
            } else {
                request(url).get();
            }
        }
        const QList<FakeRequest> sent = m_backend.requestsTo(QStringLiteral("/v1/common/heartbeat"));
        QCOMPARE(sent.size(), 2);
        QTEST(sent[0].peerPort == sent[1].peerPort, "reused");
    }

    void dnsFlushAfterRequests_data()
    {
        QTest::addColumn<bool>("tunnel");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("remoteHost");
        QTest::addColumn<int>("flushes");
        QTest::newRow("tunnel, remote") << true << false << true << 1;
        QTest::newRow("tunnel, local") << true << false << false << 0;
        QTest::newRow("window only") << false << true << true << 0;
        QTest::newRow("neither") << false << false << true << 0;
    }

    void dnsFlushAfterRequests()
    {
        QFETCH(bool, tunnel);
        QFETCH(bool, window);
        QFETCH(bool, remoteHost);
        NetworkHandler::setTunnelActive(tunnel);
        if (window)
            NetworkHandler::beginRouteRecovery(75000);
        m_flushes = 0;
        m_backend.forceStatus(QStringLiteral("/v1/common/heartbeat"), 404);
        const QString path = QStringLiteral("/v1/common/heartbeat");
        // Failures count as much as successes.
        QVERIFY_THROWS_EXCEPTION(NetworkError, request(remoteHost ? remote(path) : local(path)).get());
        QTEST(m_flushes, "flushes");
    }

    void asyncContextDestroyedDuringRetryWait()
    {
        NetworkHandler::beginRouteRecovery(75000);
        // A real wait this time, long enough to destroy the context inside it.
        NetworkHandler::setRetryWaitForTesting([this](int scheduled) {
            m_waits.append(scheduled);
            return 60000;
        });
        m_backend.delay(QStringLiteral("/v1/common/heartbeat"), 5000);
        expectRetryWarnings("Retrying async request after route transition error:", 1);
        int calls = 0;
        auto context = std::make_unique<QObject>();
        request(remote(QStringLiteral("/v1/common/heartbeat")))
            .timeout(100)
            .getAsync(
                context.get(), [&](const QJsonDocument &) { ++calls; },
                [&](const NetworkError &) { ++calls; });
        // Wait for the retry to be scheduled (its warning), then destroy the context.
        QTRY_COMPARE(m_waits.size(), 1);
        context.reset();
        QTest::qWait(50);
        QCOMPARE(calls, 0);
        QCOMPARE(m_backend.requests().size(), 1);
    }
};

BRINDLOW_TEST_MAIN(TestRouteRecovery)
#include "test_routeRecovery.moc"
