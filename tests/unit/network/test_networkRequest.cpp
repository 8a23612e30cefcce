/*
 * Runs the request builder against a local fake backend and checks what arrives there and what
 * comes back: verbs sent synchronously and asynchronously, header order and authorization values,
 * null documents, raw bytes, callback delivery and context lifetime, a builder without a handler,
 * time-outs and redirects. The setup starts the backend once and routes /echo for GET, POST, PUT
 * and DELETE to an envelope that echoes the method and the body. Before each test, route state is
 * reset and the backend's scripts and recorded requests are cleared, so requestsTo sees only the
 * current test's traffic. Each test builds its request through request(), runs it, then compares
 * the backend's record with the reply or error.
 */
#include "fakeBackend.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "programState.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QNetworkReply>
#include <QSignalSpy>

#include <memory>

// What an asynchronous request delivered.
struct Outcome
{
    // Success and failure callbacks each bump their own count; waitFor treats any nonzero sum as
    // done.
    int successes = 0;
    int failures = 0;
    // Filled only by getRawAsync's success callback; the JSON variants fill document instead.
    QByteArray bytes;
    QJsonDocument document;
    // Set only by failure callbacks, so tests that read it must first see a failure.
    std::optional<NetworkError> error;
};

class TestNetworkRequest : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and shared by every test; per-test state is cleared in init,
    // not by restarting.
    FakeBackend m_backend;
    QString m_base;

    // Each call gives a fresh builder from the direct handler, so settings never leak from one
    // test into the next.
    NetworkRequest request(const QString &path)
    {
        return NetworkHandler::getDirectInstance()->request().url(QUrl(m_base + path));
    }

    static bool waitFor(const Outcome &outcome)
    {
        // Uses qWaitFor's default limit, five seconds, and returns false if no callback ran by
        // then.
        return QTest::qWaitFor([&] { return outcome.successes + outcome.failures > 0; });
    }

    // Positions of the given header names in the order the server received them.
    static QList<qsizetype> positions(const FakeRequest &received, const QList<QByteArray> &names)
    {
        // Holds one entry per requested name, in the same order, with -1 for a name that never
        // arrived. With received order [Host, Content-Type, Connection] and names {"connection",
        // "X"}, the result is {2, -1}.
        QList<qsizetype> result;
        const QList<QByteArray> order = received.headerNames();
        for (const QByteArray &name : names) {
            qsizetype index = -1;
            // The scan never breaks early, so a repeated header reports its last position.
            for (qsizetype i = 0; i < order.size(); ++i) {
                if (order[i].compare(name, Qt::CaseInsensitive) == 0)
                    index = i;
            }
            result.append(index);
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        resetRouteState();
        m_base = m_backend.start();
        QVERIFY(!m_base.isEmpty());
        // The GET route and the three routes from m_backendEcho give the same envelope, so every
        // verb can be checked through data.method.
        m_backend.route("GET", QStringLiteral("/echo"), [](const FakeRequest &r) {
            return FakeResponse::envelope(
                QJsonObject { { QStringLiteral("method"), QString::fromLatin1(r.method) },
                              { QStringLiteral("body"), QString::fromUtf8(r.body) } });
        });
        for (const QByteArray method : { "POST", "PUT", "DELETE" })
            m_backend.route(method, QStringLiteral("/echo"), m_backendEcho());
    }

    void init()
    {
        // Scripts such as forceStatus, delay and malformBody persist on the backend until cleared
        // here.
        resetRouteState();
        m_backend.clearScripts();
        m_backend.clearRequests();
    }

    void synchronousVerbs_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("get") << QByteArray("GET") << QByteArray();
        // A GET may carry a body; the backend must receive it unchanged.
        QTest::newRow("get with body") << QByteArray("GET") << QByteArray(R"({"q":1})");
        QTest::newRow("post") << QByteArray("POST") << QByteArray(R"({"email":"a@b.example"})");
        QTest::newRow("put") << QByteArray("PUT") << QByteArray(R"({"status":4})");
        QTest::newRow("custom verb") << QByteArray("DELETE") << QByteArray(R"({"id":7})");
    }

    void synchronousVerbs()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, body);
        NetworkRequest builder = request(QStringLiteral("/echo")).body(body);
        // Each verb goes through its own entry point; anything other than GET, POST or PUT uses
        // the generic execute.
        if (verb == "GET") {
            const QJsonDocument reply = builder.get();
            QCOMPARE(reply[QLatin1String("data")][QLatin1String("method")].toString(), QStringLiteral("GET"));
        } else if (verb == "POST") {
            // post returns the parsed envelope, whose msg field carries the backend's success
            // word.
            QCOMPARE(builder.post()[QLatin1String("msg")].toString(), QStringLiteral("success"));
        } else if (verb == "PUT") {
            QVERIFY(builder.put());
        } else {
            // execute hands back the live reply, and the test releases it with deleteLater once it
            // has checked it.
            QNetworkReply *reply = builder.execute(verb);
            QVERIFY(reply);
            reply->deleteLater();
        }
        const QList<FakeRequest> received = m_backend.requestsTo(QStringLiteral("/echo"));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].method, verb);
        QCOMPARE(received[0].body, body);
        // Every verb here is a JSON call, so Content-Type is application/json even for a GET with
        // no body.
        QCOMPARE(received[0].header("Content-Type"), QByteArray("application/json"));
    }

    void headersInOrder()
    {
        // With the tunnel active the builder adds Connection: close and may flush DNS; the flush
        // is swapped for a counter so the test can see whether it happened.
        NetworkHandler::setTunnelActive(true);
        int flushes = 0;
        NetworkHandler::setDnsFlushForTesting([&] { ++flushes; });
        request(QStringLiteral("/echo"))
            .authToken(QStringLiteral("tok"))
            .header("X-Zeta", "z")
            .headers({ { "User-Agent", ProgramState::userAgent() }, { "Login-Type", "email" } })
            .header("X-Alpha", "a")
            .get();
        const FakeRequest received = m_backend.requestsTo(QStringLiteral("/echo")).value(0);
        // Content-Type, the transition header, the token, then the map in ascending name order.
        const QList<qsizetype> order = positions(received,
                                                 { "Content-Type", "Connection", "Authorization",
                                                   "Login-Type", "User-Agent", "X-Alpha", "X-Zeta" });
        // On failure, prints the names in the order received, so a missing header is easy to spot.
        QVERIFY2(!order.contains(-1), qPrintable(QString::fromLatin1(received.headerNames().join(','))));
        // A sorted list of positions proves the relative order; other headers may sit between
        // them.
        QVERIFY(std::is_sorted(order.begin(), order.end()));
        QCOMPARE(received.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(received.header("Connection"), QByteArray("close"));
        QCOMPARE(received.header("User-Agent"), ProgramState::userAgent());
        // The loopback address 127.0.0.1 is local: no flush after it.
        QCOMPARE(flushes, 0);
    }

    void headerMapOverridesToken()
    {
        // Without the tunnel set active, no Connection: close is expected, unlike in
        // headersInOrder.
        request(QStringLiteral("/echo"))
            .authToken(QStringLiteral("tok"))
            .header("Authorization", "raw-token")
            .get();
        const FakeRequest received = m_backend.requestsTo(QStringLiteral("/echo")).value(0);
        // A header set explicitly under Authorization replaces the Bearer value that authToken
        // would produce.
        QCOMPARE(received.header("Authorization"), QByteArray("raw-token"));
        QVERIFY(!received.hasHeader("Connection") || received.header("Connection") != "close");
    }

    // The backend's session token goes as it is, without a scheme word, and in UTF-8.
    void sessionTokenGoesBare_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("withBearer");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("token") << QStringLiteral("session-token") << false << QByteArray("session-token");
        QTest::newRow("over a bearer token")
            << QStringLiteral("session-token") << true << QByteArray("session-token");
        // ö leaves as the two UTF-8 bytes C3 B6, not as a Latin-1 byte.
        QTest::newRow("non-ASCII") << QStringLiteral("t\u00f6ken") << false << QByteArray("t\xc3\xb6ken");
    }

    void sessionTokenGoesBare()
    {
        QFETCH(QString, token);
        QFETCH(bool, withBearer);
        QFETCH(QByteArray, expected);
        NetworkRequest builder = request(QStringLiteral("/echo"));
        // authToken is set first so the row shows that sessionToken, called later, replaces it.
        if (withBearer)
            builder.authToken(QStringLiteral("tok"));
        builder.sessionToken(token).get();
        QCOMPARE(m_backend.requestsTo(QStringLiteral("/echo")).value(0).header("Authorization"), expected);
    }

    void nonJsonBodyGivesNullDocument()
    {
        // The backend sends a body that does not parse as JSON; get must return a null document
        // rather than throw.
        m_backend.malformBody(QStringLiteral("/v1/common/site/config"));
        const QJsonDocument document = request(QStringLiteral("/v1/common/site/config")).get();
        QVERIFY(document.isNull());
        QVERIFY(document.object().isEmpty());
    }

    void getRawReturnsBytes()
    {
        const QByteArray body
            = request(QStringLiteral("/api/subscribe?token=b3c1f0e2a9d84e57a1c6d0f4e2b7a915")).getRaw();
        // getRaw returns the body as sent, here base64 text that decodes to a node line.
        QVERIFY(QByteArray::fromBase64(body).startsWith("vless://"));
        const FakeRequest received = m_backend.requests().value(0);
        // A raw fetch sends no Content-Type, unlike the JSON entry points.
        QVERIFY(!received.hasHeader("Content-Type"));
    }

    void asynchronousVerbs_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<bool>("raw");
        QTest::newRow("getAsync") << QByteArray("GET") << false;
        QTest::newRow("postAsync") << QByteArray("POST") << false;
        QTest::newRow("getRawAsync") << QByteArray("GET") << true;
    }

    void asynchronousVerbs()
    {
        QFETCH(QByteArray, verb);
        QFETCH(bool, raw);
        Outcome outcome;
        auto fail = [&](const NetworkError &e) {
            ++outcome.failures;
            outcome.error = e;
        };
        NetworkRequest builder
            = request(QStringLiteral("/echo")).body(verb == "POST" ? QByteArray("{}") : QByteArray());
        if (raw) {
            builder.getRawAsync(
                this, [&](const QByteArray &b) { ++outcome.successes, outcome.bytes = b; }, fail);
        } else {
            auto succeed = [&](const QJsonDocument &d) { ++outcome.successes, outcome.document = d; };
            verb == "GET" ? builder.getAsync(this, succeed, fail) : builder.postAsync(this, succeed, fail);
        }
        builder.url(QUrl(QStringLiteral("http://invalid.example/"))); // the request in flight keeps its copy
        QVERIFY(waitFor(outcome));
        QCOMPARE(outcome.successes, 1);
        QCOMPARE(outcome.failures, 0);
        const QJsonDocument document = raw ? QJsonDocument::fromJson(outcome.bytes) : outcome.document;
        QCOMPARE(document[QLatin1String("data")][QLatin1String("method")].toString(),
                 QString::fromLatin1(verb));
        const FakeRequest received = m_backend.requestsTo(QStringLiteral("/echo")).value(0);
        // Only the JSON variants label the request, so Content-Type is present exactly when raw is
        // false.
        QCOMPARE(received.hasHeader("Content-Type"), !raw);
    }

    void asyncFailureReachesCallback()
    {
        m_backend.forceStatus(QStringLiteral("/echo"), 503);
        Outcome outcome;
        // An empty success callback is allowed; only the failure path is under test.
        request(QStringLiteral("/echo")).getAsync(this, {}, [&](const NetworkError &e) {
            ++outcome.failures;
            outcome.error = e;
        });
        QVERIFY(waitFor(outcome));
        QCOMPARE(outcome.error->httpStatusCode(), 503);
        QCOMPARE(outcome.error->userMessage(), QStringLiteral("Server error, please try again later"));
    }

    void asyncNullContextStillDelivers()
    {
        Outcome outcome;
        // A null context does not stop delivery; the callback still runs.
        request(QStringLiteral("/echo"))
            .getAsync(nullptr, [&](const QJsonDocument &) { ++outcome.successes; }, {});
        QVERIFY(waitFor(outcome));
        QCOMPARE(outcome.successes, 1);
    }

    void asyncContextDestroyedCallsNothing()
    {
        m_backend.delay(QStringLiteral("/echo"), 200);
        Outcome outcome;
        auto context = std::make_unique<QObject>();
        request(QStringLiteral("/echo"))
            .getAsync(
                context.get(), [&](const QJsonDocument &) { ++outcome.successes; },
                [&](const NetworkError &) { ++outcome.failures; });
        // Waiting until the backend records the request makes sure it is in flight before the
        // context dies.
        QTRY_COMPARE(m_backend.requestsTo(QStringLiteral("/echo")).size(), 1);
        context.reset();
        // 400 ms is longer than the 200 ms delay, so the reply has come back, yet neither callback
        // may run.
        QTest::qWait(400);
        QCOMPARE(outcome.successes + outcome.failures, 0);
    }

    void noHandler()
    {
        // A builder with no handler has no manager to send through.
        NetworkRequest orphan(nullptr);
        orphan.url(QUrl(m_base + QStringLiteral("/echo")));
        QVERIFY_THROWS_EXCEPTION(NetworkError, orphan.get());
        Outcome outcome;
        orphan.getAsync(this, {}, [&](const NetworkError &e) {
            ++outcome.failures;
            outcome.error = e;
        });
        // Reported at once, inside the call.
        QCOMPARE(outcome.failures, 1);
        QCOMPARE(outcome.error->message(), QStringLiteral("Network manager unavailable"));
        QCOMPARE(outcome.error->userMessage(), QStringLiteral("Unable to connect to server"));
        // Neither the sync nor the async attempt may reach the backend.
        QVERIFY(m_backend.requests().isEmpty());
    }

    void timeoutGivesTimedOut()
    {
        // The 5 s delay far exceeds the 150 ms time-out, so only the time-out can end the call.
        m_backend.delay(QStringLiteral("/echo"), 5000);
        try {
            request(QStringLiteral("/echo")).timeout(150).get();
            // Reached only if get returned, which would mean the time-out never fired.
            QFAIL("no time-out");
        } catch (const NetworkError &error) {
            QVERIFY(error.isTimeoutError());
            QCOMPARE(error.userMessage(), QStringLiteral("Connection timed out"));
        }
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("crossOrigin");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("reachesTarget");
        QTest::newRow("plain request follows to another origin") << false << true << true << true;
        // An Authorization header stops the hop to another origin: the target never sees it and
        // the call throws.
        QTest::newRow("token stays within its origin") << true << true << true << false;
        QTest::newRow("token follows within its origin") << true << false << true << true;
        // With redirects off, the 3xx reply is returned as it is, without an error and without a
        // request to the target.
        QTest::newRow("redirects off") << false << false << false << false;
    }

    void redirects()
    {
        QFETCH(bool, withToken);
        QFETCH(bool, crossOrigin);
        QFETCH(bool, follow);
        QFETCH(bool, reachesTarget);

        // A second backend on its own port provides the other origin for the cross-origin rows.
        FakeBackend other;
        QVERIFY(!other.start().isEmpty());
        FakeBackend &target = crossOrigin ? other : m_backend;
        // The location is absolute, so only the chosen backend's base decides whether the hop
        // leaves the origin.
        const QString location = target.baseUrl() + QStringLiteral("/v1/common/heartbeat");
        m_backend.respond(QStringLiteral("/moved"), FakeResponse::redirect(location));

        NetworkRequest builder = request(QStringLiteral("/moved")).followRedirects(follow);
        if (withToken)
            builder.header("Authorization", "session-token");
        bool threw = false;
        try {
            builder.get();
        } catch (const NetworkError &) {
            threw = true;
        }
        const QList<FakeRequest> arrived = target.requestsTo(QStringLiteral("/v1/common/heartbeat"));
        QCOMPARE(arrived.size(), reachesTarget ? 1 : 0);
        // Only the token-plus-cross-origin row throws; every other row ends without an exception.
        QCOMPARE(threw, withToken && crossOrigin);
        if (reachesTarget && withToken)
            QCOMPARE(arrived[0].header("Authorization"), QByteArray("session-token"));
    }

    // A hop a plain request may not take: from the loopback backend to plain http on another
    // machine (192.0.2.1 is on no network), with a node list's token in its address. It is
    // refused where it is named, sync or async, before anything is sent there (a hop to another
    // loopback address is followed: redirects()).
    void redirectHopsHeldToTheServiceRule_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("sync") << false;
        QTest::newRow("async") << true;
    }

    void redirectHopsHeldToTheServiceRule()
    {
        QFETCH(bool, async);
        // The plain-http location on another machine is what the service rule refuses; the query
        // token must not be sent there.
        m_backend.respond(QStringLiteral("/moved"),
                          FakeResponse::redirect(QStringLiteral("http://192.0.2.1/api/subscribe?token=abc")));
        NetworkRequest builder = request(QStringLiteral("/moved"));
        std::optional<NetworkError> failure;
        if (async) {
            Outcome outcome;
            builder.getRawAsync(
                this, [&](const QByteArray &) { ++outcome.successes; },
                [&](const NetworkError &error) {
                    ++outcome.failures;
                    outcome.error = error;
                });
            QVERIFY(waitFor(outcome));
            failure = outcome.error;
        } else {
            try {
                builder.getRaw();
            } catch (const NetworkError &error) {
                failure = error;
            }
        }
        QVERIFY(failure.has_value());
        // The refusal carries Qt's InsecureRedirectError code, the same whether the call is sync
        // or async.
        QCOMPARE(failure->errorCode(), int(QNetworkReply::InsecureRedirectError));
        QCOMPARE(failure->message(), QStringLiteral("Insecure redirect"));
        // The refusal is classed neither as a time-out nor as a connection failure.
        QVERIFY(!failure->isTimeoutError() && !failure->isConnectionError());
    }

private:
    static FakeBackend::Handler m_backendEcho()
    {
        // Builds the same envelope as the GET route's lambda, so each verb's reply has the same
        // shape.
        return [](const FakeRequest &r) {
            return FakeResponse::envelope(
                QJsonObject { { QStringLiteral("method"), QString::fromLatin1(r.method) },
                              { QStringLiteral("body"), QString::fromUtf8(r.body) } });
        };
    }
};

BRINDLOW_TEST_MAIN(TestNetworkRequest)
#include "test_networkRequest.moc"
