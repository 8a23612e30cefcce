#include "hostileServer.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <optional>

// The request layer against a peer that trickles, floods or breaks off: every request ends within
// its deadline, no reply is buffered past its ceiling, and what an error says of the reply is a
// short plain excerpt that never carries the reply's content.
class TestNetworkLimits : public QObject
{
    Q_OBJECT

private:
    HostileServer m_server;
    QString m_base;

    NetworkRequest request(const QString &path)
    {
        return NetworkHandler::getDirectInstance()->request().url(QUrl(m_base + path));
    }

    // Runs the request synchronously or asynchronously; the error it ended with, if any.
    std::optional<NetworkError> failureOf(NetworkRequest request, bool async, QByteArray *body = nullptr)
    {
        if (!async) {
            try {
                const QByteArray bytes = request.getRaw();
                if (body)
                    *body = bytes;
            } catch (const NetworkError &error) {
                return error;
            }
            return std::nullopt;
        }
        bool done = false;
        std::optional<NetworkError> failure;
        request.getRawAsync(
            this,
            [&](const QByteArray &bytes) {
                if (body)
                    *body = bytes;
                done = true;
            },
            [&](const NetworkError &error) {
                failure = error;
                done = true;
            });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return NetworkError(QNetworkReply::UnknownNetworkError, QStringLiteral("test gave up"), 0);
        return failure;
    }

    static int countEntries(const QString &folder)
    {
        return int(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
    }

private slots:
    void initTestCase()
    {
        m_base = m_server.start();
        QVERIFY(!m_base.isEmpty());
    }

    void init()
    {
        resetRouteState();
        m_server.clear();
    }

    void cleanupTestCase() { resetRouteState(); }

    void deadlineEndsTrickles_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("testLimit");
        QTest::newRow("sync, its own time-out") << false << false;
        QTest::newRow("async, its own time-out") << true << false;
        QTest::newRow("sync, default time-out under the test limit") << false << true;
        QTest::newRow("async, default time-out under the test limit") << true << true;
    }

    // One byte every 50 ms never trips Qt's inactivity time-out; the deadline ends it all the same.
    void deadlineEndsTrickles()
    {
        QFETCH(bool, async);
        QFETCH(bool, testLimit);
        m_server.on(QStringLiteral("/slow"), HostileReply::trickle(QByteArray(2000, 'x'), 50));
        NetworkRequest slow = request(QStringLiteral("/slow"));
        if (testLimit)
            NetworkHandler::setTimeoutLimitForTesting(400);
        else
            slow.timeout(400);

        QElapsedTimer elapsed;
        elapsed.start();
        const std::optional<NetworkError> error = failureOf(slow, async);
        QVERIFY(error.has_value());
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(error->isTimeoutError());
        QCOMPARE(error->userMessage(), QStringLiteral("Connection timed out"));
        QVERIFY(!error->message().contains(QLatin1String("xxx")));
    }

    void ceilingRefusesLargeReplies_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        const qint64 ceiling = 64 * 1024;
        QTest::newRow("sync, announced, over") << false << true << ceiling + 1 << true;
        QTest::newRow("async, announced, over") << true << true << ceiling + 1 << true;
        QTest::newRow("sync, unannounced, over") << false << false << 4 * ceiling << true;
        QTest::newRow("async, unannounced, over") << true << false << 4 * ceiling << true;
        QTest::newRow("exactly the ceiling") << false << true << ceiling << false;
    }

    void ceilingRefusesLargeReplies()
    {
        QFETCH(bool, async);
        QFETCH(bool, announced);
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        HostileReply reply = HostileReply::whole(QByteArray(size, 'a'), 200, "text/plain");
        reply.announceLength = announced;
        m_server.on(QStringLiteral("/big"), reply);

        QByteArray body;
        const std::optional<NetworkError> error
            = failureOf(request(QStringLiteral("/big")).maxReplyBytes(64 * 1024), async, &body);
        QCOMPARE(error.has_value(), refused);
        if (!refused) {
            QCOMPARE(body.size(), size);
            return;
        }
        QVERIFY(error->isReplyTooLarge());
        QVERIFY(!error->isTimeoutError() && !error->isConnectionError());
        QCOMPARE(error->userMessage(), QStringLiteral("Server error, please try again later"));
    }

    // The default ceiling applies without being asked for.
    void defaultCeiling()
    {
        m_server.on(QStringLiteral("/huge"),
                    HostileReply::whole(QByteArray(NetworkRequest::DefaultMaxReplyBytes + 1, ' ')));
        const std::optional<NetworkError> error = failureOf(request(QStringLiteral("/huge")), false);
        QVERIFY(error.has_value());
        QVERIFY(error->isReplyTooLarge());
    }

    void errorTextsAreShortPlainExcerpts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("startsWith");

        QByteArray page = "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title><style>body{color:red}"
                          "</style><script>var x = '<b>';</script></head>\n<body><h1>Bad&nbsp;Gateway</h1>";
        page += QByteArray(5 * 1024 * 1024, ' ') + "<p>tail</p></body></html>";
        QTest::newRow("5 MB HTML page")
            << 502 << QByteArray("text/html") << page << QStringLiteral("502 Bad Gateway Bad Gateway");
        QTest::newRow("endless msg") << 400 << QByteArray("application/json")
                                     << QByteArray(R"({"msg":")") + QByteArray(1024 * 1024, 'm') + "\"}"
                                     << QStringLiteral("mmmm");
        QTest::newRow("control characters")
            << 400 << QByteArray("text/plain") << QByteArray("line one\r\n\tline\x1b[31m two\x07")
            << QStringLiteral("line one line [31m two");
        QTest::newRow("token in the body") << 404 << QByteArray("text/plain")
                                           << QByteArray("no list at /api/subscribe?token=abcdef0123456789")
                                           << QStringLiteral("no list at /api/subscribe?token=<redacted>");
    }

    void errorTextsAreShortPlainExcerpts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, startsWith);
        m_server.on(QStringLiteral("/error"), HostileReply::whole(body, status, contentType));

        const std::optional<NetworkError> error = failureOf(request(QStringLiteral("/error")), false);
        QVERIFY(error.has_value());
        const QString message = error->message();
        QVERIFY2(message.startsWith(startsWith), qPrintable(message.left(300)));
        QVERIFY(message.size() <= NetworkError::MaxExcerptChars + 1);
        QVERIFY(!message.contains(QLatin1Char('\n')));
        for (const char *markup : { "<h1>", "<title>", "color:red", "var x", "tail" })
            QVERIFY2(!message.contains(QLatin1String(markup)), markup);
        QVERIFY(!message.contains(QLatin1String("abcdef0123456789")));
    }

    // A node list broken off after its success status. Qt reports such a reply as a success now and
    // then (about one time in three here): half a node list would pass for all of it. It is a
    // failure every time, and the part that arrived (credentials) is nowhere in what it says.
    void brokenBodyIsAFailureAndNoMessage_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("sync") << false;
        QTest::newRow("async") << true;
    }

    void brokenBodyIsAFailureAndNoMessage()
    {
        QFETCH(bool, async);
        const QByteArray nodeList
            = QByteArray("ss://YWVzLTI1Ni1nY206c2VjcmV0LXBhc3N3b3Jk@203.0.113.7:8388#JP-1\n")
                  .repeated(50)
                  .toBase64();
        m_server.on(QStringLiteral("/api/subscribe"),
                    HostileReply::resetMidBody(nodeList, nodeList.size() / 2));
        for (int attempt = 0; attempt < 10; ++attempt) {
            QByteArray body;
            const std::optional<NetworkError> error
                = failureOf(request(QStringLiteral("/api/subscribe")), async, &body);
            QVERIFY2(error.has_value(),
                     qPrintable(QStringLiteral("%1 of %2 bytes taken as the whole reply")
                                    .arg(body.size())
                                    .arg(nodeList.size())));
            QVERIFY2(!error->message().contains(QLatin1String(nodeList.left(16))),
                     qPrintable(error->message()));
            QVERIFY(error->isConnectionError() || error->isTimeoutError());
        }
    }

    // While the tunnel is up every request used to get a network manager of its own, each with a
    // thread and descriptors: a burst of requests could use up the process's descriptors. They
    // share the handler's manager now, and still never share a connection.
    void burstWhileConnectedStaysBounded()
    {
#ifndef Q_OS_LINUX
        QSKIP("counts the process's threads and descriptors through /proc");
#else
        HostileServer remote;
        const QString base = remote.start(QHostAddress(QStringLiteral("127.0.0.2")));
        if (base.isEmpty())
            QSKIP("127.0.0.2 is not available on this machine");
        remote.on(QStringLiteral("/slow"), HostileReply::trickle(QByteArray(6, 'x'), 60));
        NetworkHandler::setTunnelActive(true);
        NetworkHandler::setDnsFlushForTesting([] {});
        // Warm up: the shared manager's own thread exists before counting.
        QVERIFY(!failureOf(NetworkHandler::getDirectInstance()->request().url(QUrl(base + "/slow")), true));

        const int threadsBefore = countEntries(QStringLiteral("/proc/self/task"));
        const int descriptorsBefore = countEntries(QStringLiteral("/proc/self/fd"));
        constexpr int burst = 30;
        int finished = 0;
        int mostThreads = 0;
        int mostDescriptors = 0;
        for (int i = 0; i < burst; ++i) {
            NetworkHandler::getDirectInstance()
                ->request()
                .url(QUrl(base + "/slow"))
                .getRawAsync(
                    this, [&](const QByteArray &) { ++finished; }, [&](const NetworkError &) { ++finished; });
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                mostThreads = std::max(mostThreads, countEntries(QStringLiteral("/proc/self/task")));
                mostDescriptors = std::max(mostDescriptors, countEntries(QStringLiteral("/proc/self/fd")));
                return finished == burst;
            },
            20000));
        NetworkHandler::setTunnelActive(false);
        // One manager's thread pool at most, not one thread per request.
        QVERIFY2(mostThreads - threadsBefore <= 4,
                 qPrintable(QStringLiteral("%1 more threads").arg(mostThreads - threadsBefore)));
        // Each request in flight holds its socket (and the server its end): nothing more.
        QVERIFY2(mostDescriptors - descriptorsBefore <= 2 * burst + 4,
                 qPrintable(QStringLiteral("%1 more descriptors").arg(mostDescriptors - descriptorsBefore)));
#endif
    }
};

BRINDLOW_TEST_MAIN(TestNetworkLimits)
#include "test_networkLimits.moc"
