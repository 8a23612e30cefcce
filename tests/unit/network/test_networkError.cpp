#include "fakeBackend.h"
#include "log.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "testEnvironment.h"

#include <QApplication>

class TestNetworkError : public QObject
{
    Q_OBJECT

private:
    FakeBackend m_backend;
    QString m_base;

    NetworkError failureOf(const QString &url, int timeoutMs = 15000)
    {
        try {
            NetworkHandler::getDirectInstance()->request().url(QUrl(url)).timeout(timeoutMs).get();
        } catch (const NetworkError &error) {
            return error;
        }
        return NetworkError(QNetworkReply::NoError, QStringLiteral("no failure"), 0);
    }

private slots:
    void initTestCase()
    {
        resetRouteState();
        m_base = m_backend.start();
        QVERIFY(!m_base.isEmpty());
    }

    void cleanup() { m_backend.clearScripts(); }

    void classification_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("connection");
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("userMessage");

        const QString expired = QStringLiteral("Authentication expired, please log in again");
        const QString timedOut = QStringLiteral("Connection timed out");
        const QString unreachable = QStringLiteral("Unable to connect to server");
        const QString serverError = QStringLiteral("Server error, please try again later");

        QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << 0 << "refused" << true
                                 << false << false << false << unreachable;
        QTest::newRow("remote closed") << int(QNetworkReply::RemoteHostClosedError) << 0 << "closed" << true
                                       << false << false << false << unreachable;
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << 0 << "nx" << true << false
                                        << false << false << unreachable;
        QTest::newRow("no manager") << int(QNetworkReply::UnknownNetworkError) << 0
                                    << "Network manager unavailable" << true << false << false << false
                                    << unreachable;
        QTest::newRow("timeout") << int(QNetworkReply::TimeoutError) << 0 << "t" << false << true << false
                                 << false << timedOut;
        QTest::newRow("aborted transfer") << int(QNetworkReply::OperationCanceledError) << 0 << "c" << false
                                          << true << false << false << timedOut;
        QTest::newRow("401") << int(QNetworkReply::AuthenticationRequiredError) << 401 << "token expired"
                             << false << false << true << false << expired;
        QTest::newRow("403 with timeout code: auth wins")
            << int(QNetworkReply::TimeoutError) << 403 << "x" << false << true << true << false << expired;
        QTest::newRow("500") << int(QNetworkReply::InternalServerError) << 500 << "boom" << false << false
                             << false << true << serverError;
        QTest::newRow("599") << int(QNetworkReply::UnknownServerError) << 599 << "boom" << false << false
                             << false << true << serverError;
        QTest::newRow("600 is no server error") << int(QNetworkReply::UnknownServerError) << 600 << "odd"
                                                << false << false << false << false << "odd";
        QTest::newRow("404 keeps message") << int(QNetworkReply::ContentNotFoundError) << 404 << "not found"
                                           << false << false << false << false << "not found";
        QTest::newRow("429 keeps message") << int(QNetworkReply::UnknownContentError) << 429 << "slow down"
                                           << false << false << false << false << "slow down";
        QTest::newRow("tls error") << int(QNetworkReply::SslHandshakeFailedError) << 0 << "bad cert" << false
                                   << false << false << false << "bad cert";
    }

    void classification()
    {
        QFETCH(int, code);
        QFETCH(int, status);
        QFETCH(QString, message);
        const NetworkError error(QNetworkReply::NetworkError(code), message, status);
        QTEST(error.isConnectionError(), "connection");
        QTEST(error.isTimeoutError(), "timeout");
        QTEST(error.isAuthError(), "auth");
        QTEST(error.isServerError(), "server");
        QTEST(error.userMessage(), "userMessage");
        QCOMPARE(error.message(), message);
        QCOMPARE(QString::fromUtf8(error.what()), message);
        QCOMPARE(error.errorCode(), code);
        QCOMPARE(error.httpStatusCode(), status);
    }

    void fromReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("userMessage");

        QTest::newRow("401 with msg") << 401 << QByteArray(R"({"msg":"token expired"})") << "token expired"
                                      << "Authentication expired, please log in again";
        QTest::newRow("403") << 403 << QByteArray(R"({"msg":"forbidden","data":null})") << "forbidden"
                             << "Authentication expired, please log in again";
        QTest::newRow("empty msg gives body") << 400 << QByteArray(R"({"msg":""})") << R"({"msg":""})"
                                              << R"({"msg":""})";
        QTest::newRow("numeric msg gives body") << 400 << QByteArray(R"({"msg":5})") << R"({"msg":5})"
                                                << R"({"msg":5})";
        QTest::newRow("array body") << 400 << QByteArray(R"(["a"])") << R"(["a"])"
                                    << R"(["a"])";
        QTest::newRow("chinese msg") << 409 << QByteArray(R"({"msg":"用户已存在"})") << "用户已存在"
                                     << "用户已存在";
        QTest::newRow("502 html page: its text")
            << 502 << QByteArray("<html><body>Bad gateway</body></html>") << "Bad gateway"
            << "Server error, please try again later";
        QTest::newRow("404 msg") << 404 << QByteArray(R"({"msg":"not found"})") << "not found"
                                 << "not found";
    }

    void fromReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_backend.respond(QStringLiteral("/fail"), FakeResponse::text(body, status, "application/json"));
        const NetworkError error = failureOf(m_base + QStringLiteral("/fail"));
        QCOMPARE(error.httpStatusCode(), status);
        QTEST(error.message(), "message");
        QTEST(error.userMessage(), "userMessage");
    }

    // What a page shows of a failure is the message: a session token in it, spelled as a token=
    // item or standing alone, never reaches the window (nor the log, which takes the same text).
    void sessionTokenNeverShown_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("secret");
        const QByteArray jwt = "eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz";
        QTest::newRow("token= in msg")
            << QByteArray("{\"msg\":\"invalid token=" + jwt + "\"}") << QString::fromLatin1(jwt);
        QTest::newRow("bare JWT in msg") << QByteArray("{\"msg\":\"session " + jwt + " refused\"}")
                                         << QString::fromLatin1(jwt.split('.').at(1));
        QTest::newRow("JWT in an HTML page") << QByteArray("<html><body>Token " + jwt + "</body></html>")
                                             << QString::fromLatin1(jwt.split('.').at(1));
    }

    void sessionTokenNeverShown()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, secret);
        m_backend.respond(QStringLiteral("/fail"), FakeResponse::text(body, 400, "application/json"));
        const NetworkError error = failureOf(m_base + QStringLiteral("/fail"));
        QVERIFY2(!error.userMessage().contains(secret), qPrintable(error.userMessage()));
        QVERIFY(error.userMessage().contains(QStringLiteral("<redacted>")));
    }

    // The one masking rule (redactSecrets), as a peer may spell a secret: what it makes of the
    // text, and that neither a failure's message (from the raw body) nor its excerpt shows the
    // secret. Masking masked text changes nothing; text without secrets stays as it is.
    void secretsMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("secret");
        const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz");
        const QString payload = QStringLiteral("eyJVc2VySWQiOjQyfQ");

        QTest::newRow("JSON") << "{\"token\":\"" + hex + "\"}"
                              << "{\"token\":\"<redacted>\"}" << hex;
        QTest::newRow("JSON, spaced") << "{ \"Token\" : \"" + hex + "\" }"
                                      << "{ \"Token\" : \"<redacted>\" }" << hex;
        QTest::newRow("JSON inside a JSON string")
            << "{\"msg\":\"{\\\"token\\\":\\\"" + hex + "\\\"}\"}"
            << "{\"msg\":\"{\\\"token\\\":\\\"<redacted>\\\"}\"}" << hex;
        QTest::newRow("colon") << "refused token: " + hex + " today"
                               << "refused token: <redacted> today" << hex;
        QTest::newRow("spaced equals") << "token = " + hex << "token = <redacted>" << hex;
        QTest::newRow("quoted") << "token=\"" + hex + "\"; path=/"
                                << "token=\"<redacted>\"; path=/" << hex;
        QTest::newRow("query item") << "GET /api?access_token=" + hex + "&page=2"
                                    << "GET /api?access_token=<redacted>&page=2" << hex;
        QTest::newRow("percent-encoded") << "next=%2Fx%3Ftoken%3D" + hex + "%26a%3D1"
                                         << "next=%2Fx%3Ftoken%3D<redacted>" << hex;
        QTest::newRow("character references")
            << "token&#61;" + hex + " TOKEN&#x3A;&quot;" + hex + "&quot;"
            << "token&#61;<redacted> TOKEN&#x3A;&quot;<redacted>&quot;" << hex;
        QTest::newRow("markup around the value") << "<p>token=<b>" + hex + "</b></p>"
                                                 << "<p>token=<b><redacted></b></p>" << hex;
        QTest::newRow("markup between name and value")
            << "<dt>token</dt><dd>:</dd> <span class=\"v\">" + hex + "</span>"
            << "<dt>token</dt><dd>:</dd> <span class=\"v\"><redacted></span>" << hex;
        QTest::newRow("JWT") << "session " + jwt + " refused"
                             << "session <redacted> refused" << payload;
        QTest::newRow("JWT glued to a word") << "session" + jwt << "session<redacted>" << payload;
        QTest::newRow("JWT split by a line break")
            << "expired: eyJhbGciOiJIUzI1NiJ9.eyJVc2Vy\r\n    SWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz end"
            << "expired: <redacted> end"
            << "SWQiOjQyfQ";
        QTest::newRow("JWT split by an escaped line break")
            << "{\"msg\":\"expired eyJhbGciOiJIUzI1NiJ9.eyJVc2Vy\\nSWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz\"}"
            << "{\"msg\":\"expired <redacted>\"}"
            << "SWQiOjQyfQ";
        QTest::newRow("JWT split by markup")
            << "<td>eyJhbGciOiJIUzI1NiJ9.<wbr>eyJVc2Vy<br>SWQiOjQyfQ.<b>c2lnbmF0dXJlX2J5dGVz</b></td>"
            << "<td><redacted></b></td>"
            << "SWQiOjQyfQ";
        QTest::newRow("JWT, standard alphabet with padding")
            << "t " + QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM+/zQ1In0=.ab+/cd==") + " ok"
            << "t <redacted> ok"
            << "eyJzdWIiOiIxMjM+/zQ1In0";
        QTest::newRow("JWT after token=") << "token=" + jwt << "token=<redacted>" << payload;
        QTest::newRow("Authorization with Basic") << "Authorization: Basic dXNlcjpwYXNzd29yZA=="
                                                  << "Authorization: Basic <redacted>"
                                                  << "dXNlcjpwYXNzd29yZA";
        QTest::newRow("Authorization with Bearer, in JSON") << "{\"Authorization\":\"Bearer s3cr3t.v4lue\"}"
                                                            << "{\"Authorization\":\"Bearer <redacted>\"}"
                                                            << "s3cr3t";
        QTest::newRow("Basic on its own") << "sent Basic dXNlcjpwYXNzd29yZA== twice"
                                          << "sent Basic <redacted> twice"
                                          << "dXNlcjpwYXNzd29yZA";
        QTest::newRow("Bearer on its own") << "header was bearer 0c9f2d17ab93e4f1 and failed"
                                           << "header was bearer <redacted> and failed"
                                           << "0c9f2d17ab93e4f1";

        QTest::newRow("harmless: words") << "tokens are fine; https://h.example/?page=1&sort=token"
                                         << "tokens are fine; https://h.example/?page=1&sort=token"
                                         << "";
        QTest::newRow("harmless: a token named, not given") << "Invalid token, please log in again"
                                                            << "Invalid token, please log in again"
                                                            << "";
        QTest::newRow("harmless: schemes as words") << "Basic plan renewed. The bearer authentication failed."
                                                    << "Basic plan renewed. The bearer authentication failed."
                                                    << "";
        QTest::newRow("harmless: dotted words") << "eye.eyebrow.eyelid; they view new keys"
                                                << "eye.eyebrow.eyelid; they view new keys"
                                                << "";
    }

    void secretsMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QFETCH(QString, secret);
        QCOMPARE(redactSecrets(text), masked);
        QCOMPARE(redactSecrets(masked), masked);
        if (secret.isEmpty())
            return;
        const QString message = NetworkError::messageFromBody(text.toUtf8(), QString());
        QVERIFY2(!message.contains(secret), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("<redacted>")), qPrintable(message));
        const QString excerpt = NetworkError::excerpt(text);
        QVERIFY2(!excerpt.contains(secret), qPrintable(excerpt));
    }

    void emptyBodyGivesTransportText()
    {
        m_backend.respond(QStringLiteral("/empty"), FakeResponse::text(QByteArray(), 418));
        const NetworkError error = failureOf(m_base + QStringLiteral("/empty"));
        QCOMPARE(error.httpStatusCode(), 418);
        QVERIFY(!error.message().isEmpty());
        QCOMPARE(error.userMessage(), error.message());
    }

    void connectionRefused()
    {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        const NetworkError error = failureOf(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
        QCOMPARE(error.errorCode(), int(QNetworkReply::ConnectionRefusedError));
        QCOMPARE(error.httpStatusCode(), 0);
        QVERIFY(error.isConnectionError());
        QVERIFY(!error.message().isEmpty());
        QCOMPARE(error.userMessage(), QStringLiteral("Unable to connect to server"));
    }

    void timeout()
    {
        m_backend.delay(QStringLiteral("/slow"), 5000);
        const NetworkError error = failureOf(m_base + QStringLiteral("/slow"), 100);
        QVERIFY(error.isTimeoutError());
        QCOMPARE(error.userMessage(), QStringLiteral("Connection timed out"));
    }
};

BRINDLOW_TEST_MAIN(TestNetworkError)
#include "test_networkError.moc"
