/*
 * Tests the control API as an HTTP server through the fixture. request and selectRoute send
 * well-formed calls with a chosen bearer, while exchange writes raw byte pieces on one socket and
 * returns what comes back. Each test starts the core from the fixture's document, sends one bad or
 * odd request, and checks the status. It then checks that the server still answers and, for
 * refusals, that the selector still shows JP-1. The status codes pin the order of checks:
 * authorization before lookup, and lookup of the path before validation of the body.
 */
#include "coreStandinFixture.h"
#include "testEnvironment.h"

#include <QApplication>

// The control API as an HTTP server: who may use it, what it refuses, and what it makes of
// requests that aren't what it expects.
class TestCoreStandinApi : public CoreStandinFixture
{
    Q_OBJECT

private slots:
    // The fixture is set up and torn down around every row, so every row meets a freshly started
    // core.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Rows give the verb, path, body and bearer of one request, and the status it must get.
    void refusesBadSelections_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("bearer");
        QTest::addColumn<int>("status");

        // One valid body is shared by most rows, so the other columns alone decide the outcome.
        const QByteArray select = R"({"name": "US-VIP-1"})";
        QTest::newRow("wrong bearer")
            << QByteArray("PUT") << "/proxies/proxy" << select << QByteArray("nope") << 401;
        // The first ten characters of the real secret still get 401, so the bearer must match
        // whole, not as a prefix.
        QTest::newRow("secret's prefix")
            << QByteArray("PUT") << "/proxies/proxy" << select << kSecret.left(10) << 401;
        QTest::newRow("no bearer") << QByteArray("PUT") << "/proxies/proxy" << select << QByteArray() << 401;
        // Reads are guarded too: a wrong bearer on GET gets 401 before the path is looked at.
        QTest::newRow("reading needs the bearer too")
            << QByteArray("GET") << "/proxies/proxy" << QByteArray() << QByteArray("nope") << 401;
        // An unknown selector in the path is 404, while an unknown tag in the body is 400.
        QTest::newRow("unknown selector") << QByteArray("PUT") << "/proxies/nope" << select << kSecret << 404;
        QTest::newRow("unknown tag") << QByteArray("PUT") << "/proxies/proxy"
                                     << QByteArray(R"({"name": "XX-9"})") << kSecret << 400;
        // HK-FREE-1 exists in the document but is not a member of proxy, so it is refused as a bad
        // choice, not as unknown.
        QTest::newRow("outbound outside the selector")
            << QByteArray("PUT") << "/proxies/proxy" << QByteArray(R"({"name": "HK-FREE-1"})") << kSecret
            << 400;
        // Tags are matched exactly; a lower-case spelling of a member is refused.
        QTest::newRow("tags are case-sensitive") << QByteArray("PUT") << "/proxies/proxy"
                                                 << QByteArray(R"({"name": "us-vip-1"})") << kSecret << 400;
        // direct exists, so this is 400, not 404: the outbound is found but cannot be selected.
        QTest::newRow("not a selector") << QByteArray("PUT") << "/proxies/direct" << select << kSecret << 400;
        QTest::newRow("body not JSON")
            << QByteArray("PUT") << "/proxies/proxy" << QByteArray("{name") << kSecret << 400;
        QTest::newRow("no name") << QByteArray("PUT") << "/proxies/proxy" << QByteArray("{}") << kSecret
                                 << 400;
        QTest::newRow("name not a text")
            << QByteArray("PUT") << "/proxies/proxy" << QByteArray(R"({"name": 1})") << kSecret << 400;
        // An unknown outbound, an unknown path and an unsupported method on a known path get 404,
        // 404 and 405.
        QTest::newRow("unknown outbound")
            << QByteArray("GET") << "/proxies/nope" << QByteArray() << kSecret << 404;
        QTest::newRow("unknown path") << QByteArray("GET") << "/configs" << QByteArray() << kSecret << 404;
        QTest::newRow("other method")
            << QByteArray("DELETE") << "/proxies/proxy" << QByteArray() << kSecret << 405;
    }

    // Every refusal carries a non-empty JSON message and leaves the selection at JP-1.
    void refusesBadSelections()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, bearer);
        QFETCH(int, status);

        QCOMPARE(startCore(m_configPath), QString());
        const HttpResult result = request(verb, path, body, bearer);
        QCOMPARE(result.status, status);
        QVERIFY(!result.json().value("message").toString().isEmpty());
        QCOMPARE(selectorNow(), QStringLiteral("JP-1"));
    }

    // The controller section is replaced by one holding only the address, so no secret is set and
    // a PUT with no bearer is accepted.
    void documentWithoutSecretNeedsNoBearer()
    {
        QJsonObject document = programDocument(m_port, m_cachePath);
        QJsonObject experimental = document.value("experimental").toObject();
        experimental.insert(
            "clash_api",
            QJsonObject { { "external_controller", QStringLiteral("127.0.0.1:%1").arg(m_port) } });
        document.insert("experimental", experimental);
        QCOMPARE(startCore(writeDocument(document)), QString());
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1"), QByteArray()).status, 204);
    }

    // Each row is a list of pieces written separately on one connection, and the status line the
    // answer must begin with.
    void answersMalformedRequests_data()
    {
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<QByteArray>("statusLine");

        // Rows that must get past authorization to reach the case they test carry this header.
        const QByteArray auth = "Authorization: Bearer " + kSecret + "\r\n";
        QTest::newRow("no request line")
            << QList<QByteArray> { "HELLO\r\n\r\n" } << QByteArray("HTTP/1.1 400");
        QTest::newRow("relative target")
            << QList<QByteArray> { "GET proxies HTTP/1.1\r\n\r\n" } << QByteArray("HTTP/1.1 400");
        QTest::newRow("binary") << QList<QByteArray> { QByteArray("\x00\x01\x02\xff\r\n\r\n", 8) }
                                << QByteArray("HTTP/1.1 400");
        // A control byte inside the target makes it invalid.
        QTest::newRow("control byte in target")
            << QList<QByteArray> { QByteArray("GET /prox\x01ies HTTP/1.1\r\n\r\n") }
            << QByteArray("HTTP/1.1 400");
        QTest::newRow("header without colon")
            << QList<QByteArray> { "GET /proxies HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n" }
            << QByteArray("HTTP/1.1 400");
        // An obsolete folded continuation line is refused rather than joined.
        QTest::newRow("folded header")
            << QList<QByteArray> { "GET /proxies HTTP/1.1\r\nX-A: b\r\n c\r\n\r\n" }
            << QByteArray("HTTP/1.1 400");
        // Content-Length must be a non-negative decimal; a word or a negative value is 400.
        QTest::newRow("length not a number")
            << QList<QByteArray> { "PUT /proxies/proxy HTTP/1.1\r\nContent-Length: ten\r\n\r\n" }
            << QByteArray("HTTP/1.1 400");
        QTest::newRow("negative length")
            << QList<QByteArray> { "PUT /proxies/proxy HTTP/1.1\r\nContent-Length: -1\r\n\r\n" }
            << QByteArray("HTTP/1.1 400");
        // Two Content-Length headers are refused even though the first, 2, matches the body sent.
        QTest::newRow("two lengths") << QList<QByteArray> {
            "PUT /proxies/proxy HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}"
        } << QByteArray("HTTP/1.1 400");
        // A length too large for 64 bits is malformed (400) rather than too large (413).
        QTest::newRow("huge length") << QList<QByteArray> {
            "PUT /proxies/proxy HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n"
        } << QByteArray("HTTP/1.1 400");
        // A declared 1,000,000 bytes already exceeds the body limit, so the answer comes before
        // any body arrives.
        QTest::newRow("body too large")
            << QList<QByteArray> { "PUT /proxies/proxy HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n" }
            << QByteArray("HTTP/1.1 413");
        // Chunked bodies are not implemented: 501.
        QTest::newRow("chunked") << QList<QByteArray> {
            "PUT /proxies/proxy HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        } << QByteArray("HTTP/1.1 501");
        // A 20,000-byte header and 20,000 bytes with no line end both get 431, so line length is
        // checked before a line is complete.
        QTest::newRow("header too large")
            << QList<QByteArray> { "GET /proxies HTTP/1.1\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n" }
            << QByteArray("HTTP/1.1 431");
        QTest::newRow("endless line")
            << QList<QByteArray> { QByteArray(20000, 'G') } << QByteArray("HTTP/1.1 431");
        // Versions other than 1.x get 505, still written as an HTTP/1.1 status line.
        QTest::newRow("HTTP/2") << QList<QByteArray> { "GET /proxies HTTP/2.0\r\n\r\n" }
                                << QByteArray("HTTP/1.1 505");
        // Paths below an outbound, and paths whose percent-encoding doesn't decode, are unknown
        // resources (404), not malformed requests.
        QTest::newRow("sub-resource") << QList<QByteArray> { "GET /proxies/proxy/delay HTTP/1.1\r\n" + auth
                                                             + "Connection: close\r\n\r\n" }
                                      << QByteArray("HTTP/1.1 404");
        QTest::newRow("bad percent-encoding")
            << QList<QByteArray> { "GET /proxies/%zz%E6 HTTP/1.1\r\n" + auth + "Connection: close\r\n\r\n" }
            << QByteArray("HTTP/1.1 404");
        // A 1.0 request without Connection: close is still answered, and the exchange ends with
        // it.
        QTest::newRow("HTTP/1.0 closes")
            << QList<QByteArray> { "GET /proxies/proxy HTTP/1.0\r\n" + auth + "\r\n" }
            << QByteArray("HTTP/1.1 200");
        // Bare line feeds are accepted as line ends; chopped(2) strips the header's CRLF so that
        // LF alone ends it.
        QTest::newRow("bare line feeds") << QList<QByteArray> {
            "GET /proxies/proxy HTTP/1.1\n" + auth.chopped(2) + "\nConnection: close\n\n"
        } << QByteArray("HTTP/1.1 200");
        // Pieces break inside the method path and a header name, so parsing has to resume across
        // reads. The body {"name": "US-VIP-1"} is 8 + 12 = 20 bytes, matching the length.
        QTest::newRow("request in pieces")
            << QList<QByteArray> { "PUT /prox", "ies/proxy HTTP/1.1\r\n" + auth + "Content-Le",
                                   "ngth: 20\r\nConnection: close\r\n\r\n{\"name\":", " \"US-VIP-1\"}" }
            << QByteArray("HTTP/1.1 204");
    }

    // Comparing with a trailing blank keeps 400 from also matching a status such as 4000.
    void answersMalformedRequests()
    {
        QFETCH(QList<QByteArray>, parts);
        QFETCH(QByteArray, statusLine);

        QCOMPARE(startCore(m_configPath), QString());
        const QByteArray answer = exchange(parts);
        QVERIFY2(answer.startsWith(statusLine + ' '), answer.left(200).constData());
        // Still serving.
        QCOMPARE(request("GET", QStringLiteral("/proxies/proxy")).status, 200);
    }

    // Two requests arrive in a single write. The PUT's body is exactly 20 bytes, so the GET that
    // follows is not taken as part of it.
    void answersPipelinedRequestsInOrder()
    {
        QCOMPARE(startCore(m_configPath), QString());
        const QByteArray auth = "Authorization: Bearer " + kSecret + "\r\n";
        const QByteArray answer = exchange({ "PUT /proxies/proxy HTTP/1.1\r\n" + auth
                                             + "Content-Length: 20\r\n\r\n{\"name\": \"US-VIP-1\"}"
                                               "GET /proxies/proxy HTTP/1.1\r\n"
                                             + auth + "Connection: close\r\n\r\n" });
        // The answers come back in request order, and the GET already sees US-VIP-1, so the PUT
        // was applied before the second request was served.
        QVERIFY2(answer.startsWith("HTTP/1.1 204 "), answer.constData());
        const qsizetype second = answer.indexOf("HTTP/1.1 200 ");
        QVERIFY2(second > 0, answer.constData());
        QVERIFY(answer.mid(second).contains("\"now\":\"US-VIP-1\""));
    }
};

BRINDLOW_TEST_MAIN(TestCoreStandinApi)
#include "test_core_standin_api.moc"
