#include "fakeBackend.h"
#include "log.h"
#include "maskingRuleRows.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "networkTestSupport.h"
#include "replyLimits.h"
#include "standInReply.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The texts that networkError.cpp marks as error phrases, as the build collected them.
QStringList markedPhrasesOfNetworkError()
{
    QFile file(QStringLiteral(BRINDLOW_MARKED_PHRASES_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QJsonValue entry : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject object = entry.toObject();
        if (object.value(QLatin1String("file")).toString() == QLatin1String("src/network/networkError.cpp"))
            texts.append(object.value(QLatin1String("text")).toString());
    }
    return texts;
}

} // namespace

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

    // A reply this layer refused says so in a phrase of its own, marked for the pages' phrase
    // table (which translates it); the bound's figure goes to the log, where it would not keep the
    // text from meeting its row.
    void refusalsSayMarkedPhrases_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("deadline")
            << int(ReplyLimits::Refusal::Deadline) << "No complete reply in time"
            << int(QNetworkReply::TimeoutError) << "Connection timed out"
            << "[Network] No complete reply within 15000 ms: https://api.example/api/subscribe";
        QTest::newRow("too large")
            << int(ReplyLimits::Refusal::TooLarge) << "Reply too large"
            << int(QNetworkReply::UnknownContentError) << "Server error, please try again later"
            << "[Network] Reply larger than 65536 bytes refused: https://api.example/api/subscribe";
        QTest::newRow("cut short") << int(ReplyLimits::Refusal::Truncated)
                                   << "Connection closed before the whole reply arrived"
                                   << int(QNetworkReply::RemoteHostClosedError)
                                   << "Unable to connect to server" << QString();
        QTest::newRow("redirect") << int(ReplyLimits::Refusal::Redirect) << "Insecure redirect"
                                  << int(QNetworkReply::InsecureRedirectError) << "Insecure redirect"
                                  << QString();
    }

    void refusalsSayMarkedPhrases()
    {
        QFETCH(int, refusal);
        QFETCH(QString, message);
        QFETCH(QString, logLine);
        StandInReply reply { QUrl(QStringLiteral("https://user:pw@api.example/api/subscribe?token=abc#x")) };
        ReplyLimits::arm(&reply, 15000, 64 * 1024);
        ReplyLimits::refuse(&reply, ReplyLimits::Refusal(refusal));
        if (!logLine.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));

        const NetworkError error(&reply);
        QCOMPARE(error.message(), message);
        QTEST(error.errorCode(), "code");
        QTEST(error.userMessage(), "userMessage");
        const QStringList marked = markedPhrasesOfNetworkError();
        QVERIFY2(!marked.isEmpty(), BRINDLOW_MARKED_PHRASES_FILE);
        QVERIFY2(marked.contains(message), qPrintable(marked.join(QLatin1String(" | "))));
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
        QTest::newRow("separators as character references without their semicolons")
            << R"(Moved to <a href="/api/subscribe?flag=clash&#38token=)" + hex
                + R"(&#x26password=sunshine">)"
            << R"(Moved to <a href="/api/subscribe?flag=clash&#38token=<redacted>&#x26password=<redacted>">)"
            << hex;
        QTest::newRow("harmless: names that name no credential after such references")
            << "/api/subscribe?page=2&#38sort=token&#0038token_type=bearer&#x26tokens=3"
            << "/api/subscribe?page=2&#38sort=token&#0038token_type=bearer&#x26tokens=3"
            << "";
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

        // PHP and Laravel debug output.
        QTest::newRow("PHP array export") << R"(array ( 'token' => 'Zk3vQ9sLr2', 'id' => 5, ))"
                                          << R"(array ( 'token' => '<redacted>', 'id' => 5, ))"
                                          << "Zk3vQ9sLr2";
        QTest::newRow("var_dump")
            << "array(2) {\n  [\"token\"]=>\n  string(16) \"0c9f2d17ab93e4f1\"\n  [\"id\"]=>\n  int(5)\n}"
            << "array(2) {\n  [\"token\"]=>\n  string(16) \"<redacted>\"\n  [\"id\"]=>\n  int(5)\n}"
            << "0c9f2d17ab93e4f1";
        QTest::newRow("print_r") << "Array\n(\n    [token] => 0c9f2d17ab93e4f1\n    [id] => 5\n)"
                                 << "Array\n(\n    [token] => <redacted>\n    [id] => 5\n)"
                                 << "0c9f2d17ab93e4f1";
        QTest::newRow("print_r, a password that is a word")
            << "Array ( [email] => a@b.example [password] => sunshine )"
            << "Array ( [email] => a@b.example [password] => <redacted> )"
            << "sunshine";
        QTest::newRow("dump of a request")
            << "array:2 [\n  \"_token\" => \"kV9x2LqR7wPzT4bN8mC1\"\n  \"email\" => \"a@b.example\"\n]"
            << "array:2 [\n  \"_token\" => \"<redacted>\"\n  \"email\" => \"a@b.example\"\n]"
            << "kV9x2LqR7wPzT4bN8mC1";

        // Forms of HTML pages.
        QTest::newRow("hidden field after some text")
            << R"(Page expired. <form><input type="hidden" name="_token" value="kV9x2LqR7wPzT4bN8mC1"></form>)"
            << R"(Page expired. <form><input type="hidden" name="_token" value="<redacted>"></form>)"
            << "kV9x2LqR7wPzT4bN8mC1";
        QTest::newRow("hidden field, its value first, unquoted name")
            << "<input value='kV9x2LqR7w' type=hidden name=_token>"
            << "<input value='<redacted>' type=hidden name=_token>"
            << "kV9x2LqR7w";
        QTest::newRow("hidden field inside a JSON string")
            << "{\"msg\":\"Page expired <input type=\\\"hidden\\\" name=\\\"_token\\\" "
               "value=\\\"kV9x2LqR7w\\\">\"}"
            << "{\"msg\":\"Page expired <input type=\\\"hidden\\\" name=\\\"_token\\\" "
               "value=\\\"<redacted>\\\">\"}"
            << "kV9x2LqR7w";
        QTest::newRow("meta element of the form token")
            << R"(<head><meta name="csrf-token" content="kV9x2LqR7wPzT4bN8mC1"></head>)"
            << R"(<head><meta name="csrf-token" content="<redacted>"></head>)"
            << "kV9x2LqR7wPzT4bN8mC1";

        // Passwords.
        QTest::newRow("password in JSON, a word") << R"({"email":"a@b.example","password":"sunshine"})"
                                                  << R"({"email":"a@b.example","password":"<redacted>"})"
                                                  << "sunshine";
        QTest::newRow("password in a form") << "email=a%40b.example&password=sunshine&remember=1"
                                            << "email=a%40b.example&password=<redacted>&remember=1"
                                            << "sunshine";
        QTest::newRow("password after a colon, looking like one") << "login with password: Tr0ub4dor3 refused"
                                                                  << "login with password: <redacted> refused"
                                                                  << "Tr0ub4dor3";
        QTest::newRow("password assigned in SQL") << "SQLSTATE[42S22]: Column not found (SQL: update `users` "
                                                     "set `password` = 'sunshine' where `id` = 5)"
                                                  << "SQLSTATE[42S22]: Column not found (SQL: update `users` "
                                                     "set `password` = '<redacted>' where `id` = 5)"
                                                  << "sunshine";
        QTest::newRow("password inserted in SQL, unquoted")
            << "(SQL: insert into `users` (`email`, `password`) values (a@b.example, sunshine))"
            << "(SQL: insert into `users` (`email`, `password`) values (a@b.example, <redacted>))"
            << "sunshine";
        QTest::newRow("password inserted in SQL, quoted")
            << R"(INSERT INTO "users" ("email","password","created_at") VALUES ('a@b.example','sun, shine','2025-01-01'))"
            << R"(INSERT INTO "users" ("email","password","created_at") VALUES ('a@b.example','<redacted>','2025-01-01'))"
            << "sun, shine";
        QTest::newRow("password hash in SQL error text")
            << "Duplicate entry '$2y$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy' for key "
               "'PRIMARY'"
            << "Duplicate entry '<redacted>' for key 'PRIMARY'"
            << "N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy";

        // Cookies, keys and signatures.
        QTest::newRow("Cookie header") << "Cookie: laravel_session=eyJpdiI6IkZ4; XSRF-TOKEN=abc%3D"
                                       << "Cookie: <redacted>"
                                       << "eyJpdiI6IkZ4";
        QTest::newRow("Set-Cookie header among others")
            << "HTTP/1.1 419\r\nSet-Cookie: laravel_session=Zk3vQ9sLr2; path=/; httponly\r\nContent-Type: "
               "text/html"
            << "HTTP/1.1 419\r\nSet-Cookie: <redacted>\r\nContent-Type: text/html"
            << "Zk3vQ9sLr2";
        QTest::newRow("Cookie header with a quoted value") << R"(Cookie: sid="s3cr3tvalue123"; theme=dark)"
                                                           << "Cookie: <redacted>"
                                                           << "s3cr3tvalue123";
        QTest::newRow("Set-Cookie header with a quoted value among others")
            << "HTTP/1.1 200\r\nSet-Cookie: session=\"abc def\"; Path=/\r\nContent-Type: text/html"
            << "HTTP/1.1 200\r\nSet-Cookie: <redacted>\r\nContent-Type: text/html"
            << "abc def";
        QTest::newRow("Cookie header with a quoted value cut at the line's end")
            << "Cookie: sid=\"s3cr3tvalue123\r\nHost: api.brindlow.example"
            << "Cookie: <redacted>\r\nHost: api.brindlow.example"
            << "s3cr3tvalue123";
        QTest::newRow("harmless: a quote closing a quoted header, a quoted word after it")
            << R"(setting "Cookie: disabled" kept; theme="dark")"
            << R"(setting "Cookie: disabled" kept; theme="dark")"
            << "";
        // A quote after a cookie's "=" opens its value: a run without blanks wherever its
        // closing quote stands, a run with blanks where its closing quote closes the cookie; a
        // run with blanks closed by a word closes the string the header stands in. Where the
        // value's closing quote opens a JSON string, the masking runs into that string.
        QTest::newRow("Cookie header beside a JSON array in a quoted value")
            << R"(Cookie: session=s3cr3tvalue123; cart="["sku-1","sku-2"]")"
            << "Cookie: <redacted>\",\"sku-2\"]\""
            << "s3cr3tvalue123";
        QTest::newRow("Cookie header with a form token beside a JSON array in a quoted value")
            << R"(Cookie: XSRF-TOKEN=Zk3vQ9sLr2xx; seen="["intro"]")"
            << "Cookie: <redacted>\"]\""
            << "Zk3vQ9sLr2xx";
        QTest::newRow("Cookie header beside a JSON string holding a bracket")
            << "Cookie: session=s3cr3tvalue123; p=\"a[\", q=\"b\""
            << "Cookie: <redacted>"
            << "s3cr3tvalue123";
        QTest::newRow("Cookie header beside a JSON array opening with an empty string")
            << R"(Cookie: session=s3cr3tvalue123; cart="["", "b"]")"
            << "Cookie: <redacted>\", \"b\"]\""
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value in a single-quoted curl header")
            << "curl 'https://api.brindlow.example/v1/user/info' -H 'Cookie: session=\"s3cr3tvalue123\"' -H "
               "'Accept: */*'"
            << "curl 'https://api.brindlow.example/v1/user/info' -H 'Cookie: <redacted>"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value in a header map")
            << "map[Accept:[*/*] Cookie:[sid=\"s3cr3tvalue123\"] User-Agent:[Go-http-client/1.1]]"
            << "map[Accept:[*/*] Cookie:[<redacted>"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value in parentheses")
            << R"(request rejected (Cookie: PHPSESSID="9f8e7d6c5b4a3210"))"
            << "request rejected (Cookie: <redacted>"
            << "9f8e7d6c5b4a3210";
        QTest::newRow("a quoted cookie value before a full stop")
            << R"(Cookie: session="s3cr3tvalue123". Please sign in again.)"
            << "Cookie: <redacted>"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value in a Chinese message")
            << R"(无效的Cookie: session="s3cr3tvalue123"，请重新登录)"
            << "无效的Cookie: <redacted>"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value before an ideographic full stop")
            << R"(Cookie: sid="s3cr3tvalue123"。请重新登录)"
            << "Cookie: <redacted>"
            << "s3cr3tvalue123";
        for (const char *after : { "|", "&", "}", "]", "abc" }) {
            QTest::addRow("a quoted cookie value followed by %s", after)
                << R"(Cookie: sid="s3cr3tvalue123")" + QString::fromLatin1(after) + " next"
                << "Cookie: <redacted>"
                << "s3cr3tvalue123";
        }
        QTest::newRow("Set-Cookie header beside a JSON array in an unclosed quoted value")
            << "Set-Cookie: session=s3cr3tvalue123; Path=/; note=\"see [\"a\"]"
            << "Set-Cookie: <redacted>\"see [\"a\"]"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value followed by words")
            << R"(login failed for bob, Cookie: sid="s3cr3tvalue123" at 12:00)"
            << "login failed for bob, Cookie: <redacted>"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value at the end of a quoted header")
            << R"(curl -H "Cookie: sid="s3cr3tvalue123"" -H "Accept: x")"
            << R"(curl -H "Cookie: <redacted>" -H "Accept: x")"
            << "s3cr3tvalue123";
        QTest::newRow("a quoted cookie value holding an escaped quote")
            << "Set-Cookie: sid=\"s3cr3t\\\"value123\"; Path=/"
            << "Set-Cookie: <redacted>"
            << "value123";
        QTest::newRow("the words after a quote that closes a quoted header stay")
            << R"(curl -H "Cookie: sid=" -H "User-Agent: x" https://api.brindlow.example/v1)"
            << R"(curl -H "Cookie: <redacted>" -H "User-Agent: x" https://api.brindlow.example/v1)"
            << "";
        QTest::newRow("the words and a quoted name after a quote that closes a quoted header stay")
            << R"(error "Cookie: session=" received; user="bob" at 12:00)"
            << R"(error "Cookie: <redacted>" received; user="bob" at 12:00)"
            << "";
        QTest::newRow("Set-Cookie in a JSON list") << R"({"set-cookie":["XSRF-TOKEN=Zk3vQ9sLr2; path=/"]})"
                                                   << R"({"set-cookie":["<redacted>"]})"
                                                   << "Zk3vQ9sLr2";
        QTest::newRow("session cookie on its own") << "laravel_session=eyJpdiI6IkZ4dnM5In0 expired"
                                                   << "laravel_session=<redacted> expired"
                                                   << "eyJpdiI6IkZ4dnM5In0";
        QTest::newRow("api_key in a query") << "GET /v1/rates?api_key=AKIA5XQ2ZK9W&from=CNY"
                                            << "GET /v1/rates?api_key=<redacted>&from=CNY"
                                            << "AKIA5XQ2ZK9W";
        QTest::newRow("API key header") << "X-API-Key: 3f9a81c277de4b0e"
                                        << "X-API-Key: <redacted>"
                                        << "3f9a81c277de4b0e";
        QTest::newRow("payment notice signature")
            << "notify: out_trade_no=2025010112&sign=Zk3v+Q9s/Lr2==&sign_type=RSA2"
            << "notify: out_trade_no=2025010112&sign=<redacted>&sign_type=RSA2"
            << "Zk3v+Q9s/Lr2";
        QTest::newRow("client secret in a form")
            << "client_id=web&client_secret=Zk3vQ9sLr2&grant_type=password"
            << "client_id=web&client_secret=<redacted>&grant_type=password"
            << "Zk3vQ9sLr2";
        QTest::newRow("X-Auth-Token header") << "X-Auth-Token: 0c9f2d17ab93e4f1"
                                             << "X-Auth-Token: <redacted>"
                                             << "0c9f2d17ab93e4f1";
        QTest::newRow("private key")
            << "key: -----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBg\n-----END PRIVATE KEY-----"
            << "key: -----BEGIN PRIVATE KEY-----<redacted>-----END PRIVATE KEY-----"
            << "MIIEvQIBADANBg";

        // The control API's secret, as the configuration, the settings file and a request carry it.
        const QString controlSecret
            = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        QTest::newRow("control API secret in the configuration")
            << "\"clash_api\":{\"external_controller\":\"127.0.0.1:9090\",\"secret\":\"" + controlSecret
                + "\"}"
            << R"("clash_api":{"external_controller":"127.0.0.1:9090","secret":"<redacted>"})"
            << controlSecret;
        QTest::newRow("control API secret in the settings file")
            << "[Service]\nclashSecret=" + controlSecret + "\npendingConnectSubscription="
            << "[Service]\nclashSecret=<redacted>\npendingConnectSubscription=" << controlSecret;
        QTest::newRow("control API secret as a bearer token")
            << "PUT http://127.0.0.1:9090/proxies/proxy Authorization: Bearer " + controlSecret + " refused"
            << "PUT http://127.0.0.1:9090/proxies/proxy Authorization: Bearer <redacted> refused"
            << controlSecret;
        QTest::newRow("token of a Sanctum session") << "Authorization: Bearer 5|Zk3vQ9sLr2AbCd"
                                                    << "Authorization: Bearer <redacted>"
                                                    << "Zk3vQ9sLr2AbCd";

        // Links and addresses.
        QTest::newRow("VLESS link")
            << "vless://"
               "b831381d-6324-4d53-ad4f-8cda48b30811@jp1.example:443?security=reality&pbk=Q2xhc2g&sid=6ba8#"
               "JP-1"
            << "vless://<redacted>@jp1.example:443?security=reality&pbk=Q2xhc2g&sid=6ba8#JP-1"
            << "b831381d-6324-4d53-ad4f-8cda48b30811";
        QTest::newRow("Shadowsocks link") << "ss://YWVzLTI1Ni1nY206aGtwYXNz@hk.example:8388#HK"
                                          << "ss://<redacted>@hk.example:8388#HK"
                                          << "YWVzLTI1Ni1nY206aGtwYXNz";
        QTest::newRow("Shadowsocks link, older form")
            << "ss://YWVzLTI1Ni1nY206aGtwYXNzQGhrLmV4YW1wbGU6ODM4OA==#HK"
            << "ss://<redacted>#HK"
            << "YWVzLTI1Ni1nY206aGtwYXNz";
        QTest::newRow("Hysteria 2 link with an obfuscation password")
            << "hy2://s3cretPass@us.example:8443?obfs=salamander&obfs-password=Zk3vQ9sLr2&sni=us.example#US"
            << "hy2://<redacted>@us.example:8443?obfs=salamander&obfs-password=<redacted>&sni=us.example#US"
            << "Zk3vQ9sLr2";
        QTest::newRow("VMess link") << "Cannot handle url: vmess://eyJ2IjoiMiIsImlkIjoiYjgzMTM4MWQifQ=="
                                    << "Cannot handle url: vmess://<redacted>"
                                    << "eyJ2IjoiMiIsImlkIjoiYjgzMTM4MWQifQ";
        QTest::newRow("user information of an address")
            << "GET https://admin:Zk3vQ9sLr2@panel.example/api failed"
            << "GET https://<redacted>@panel.example/api failed"
            << "Zk3vQ9sLr2";
        QTest::newRow("token in a subscription's path")
            << "Fetch failed: https://sub.example/sub/0c9f2d17ab93e4f1a2b3 (timeout)"
            << "Fetch failed: https://sub.example/sub/<redacted> (timeout)"
            << "0c9f2d17ab93e4f1a2b3";

        // Separators an encoder escaped, and what the core configuration and a JSON reply carry.
        QTest::newRow("token after a separator as a JSON escape")
            << R"({"url":"https://api.brindlow.example/api/subscribe?flag=clash\u0026token=0c9f2d17ab93e4f1a2b3"})"
            << R"({"url":"https://api.brindlow.example/api/subscribe?flag=clash\u0026token=<redacted>"})"
            << "0c9f2d17ab93e4f1a2b3";
        QTest::newRow("token after a separator as a C escape")
            << R"(GET /api/subscribe?flag=clash\x26token=0c9f2d17ab93e4f1a2b3 failed)"
            << R"(GET /api/subscribe?flag=clash\x26token=<redacted> failed)"
            << "0c9f2d17ab93e4f1a2b3";
        QTest::newRow("password after a separator as a JSON escape")
            << R"({"next":"/reset?email=a%40b.example\u0026password=sunshine\u0026lang=en"})"
            << R"({"next":"/reset?email=a%40b.example\u0026password=<redacted>\u0026lang=en"})"
            << "sunshine";
        QTest::newRow("token after an escaped equals sign")
            << R"({"next":"/api/subscribe?token\u003d0c9f2d17ab93e4f1a2b3"})"
            << R"({"next":"/api/subscribe?token\u003d<redacted>"})"
            << "0c9f2d17ab93e4f1a2b3";
        QTest::newRow("uuid of an outbound in the core configuration")
            << R"({"type":"vless","tag":"JP-1","server":"jp1.example","uuid":"b831381d-6324-4d53-ad4f-8cda48b30811","flow":""})"
            << R"({"type":"vless","tag":"JP-1","server":"jp1.example","uuid":"<redacted>","flow":""})"
            << "b831381d-6324-4d53-ad4f-8cda48b30811";
        QTest::newRow("uuid of a user in a reply")
            << R"({"status":"fail","data":{"email":"a@b.example","uuid": "b831381d-6324-4d53-ad4f-8cda48b30811"}})"
            << R"({"status":"fail","data":{"email":"a@b.example","uuid": "<redacted>"}})"
            << "b831381d-6324-4d53-ad4f-8cda48b30811";
        QTest::newRow("token in a path with escaped slashes")
            << R"({"subscribe_url":"https:\/\/sub.example\/s\/0c9f2d17ab93e4f1a2b3"})"
            << R"({"subscribe_url":"https:\/\/sub.example\/s\/<redacted>"})"
            << "0c9f2d17ab93e4f1a2b3";
        QTest::newRow("a sentence that holds a password")
            << R"({"errors":{"password":["Your password Tr0ub4dor3 is too common."]}})"
            << R"({"errors":{"password":["Your password <redacted> is too common."]}})"
            << "Tr0ub4dor3";

        // A quoted value under a credential's name goes whole, whatever it reads like.
        QTest::newRow("a passphrase in JSON") << R"({"password":"Correct Horse Battery Staple!"})"
                                              << R"({"password":"<redacted>"})"
                                              << "Battery Staple";
        QTest::newRow("a passphrase quoted in free text") << R"(login failed: password="I love my cat.")"
                                                          << R"(login failed: password="<redacted>")"
                                                          << "love my cat";
        QTest::newRow("a password that is a date") << R"({"password":"1990-01-01"})"
                                                   << R"({"password":"<redacted>"})"
                                                   << "1990-01-01";
        QTest::newRow("a date under a session's name")
            << R"({"last_session":"2024-05-01T12:00:00.000000Z","session_token":null})"
            << R"({"last_session":"<redacted>","session_token":null})"
            << "2024-05-01T12";
        QTest::newRow("a password that is a number") << R"({"password":123456,"email":"a@b.example"})"
                                                     << R"({"password":<redacted>,"email":"a@b.example"})"
                                                     << "123456";
        QTest::newRow("a passphrase of an outbound in a log line")
            << R"([service.cpp:12] [load]: outbound {"type":"trojan","server":"hk.example","password":"Correct Horse"})"
            << R"([service.cpp:12] [load]: outbound {"type":"trojan","server":"hk.example","password":"<redacted>"})"
            << "Correct Horse";
        QTest::newRow("a name of words apart") << R"({"Access Token":"Correct Horse"})"
                                               << R"({"Access Token":"<redacted>"})"
                                               << "Correct Horse";
        // A name in camel case reads as the name its words spell, also where a capital split a
        // credential's name ("passWord"); names that spell none stay.
        QTest::newRow("camel-case names that spell a credential, in JSON")
            << R"({"passWord":"Correct Horse","userPassWord":"Correct Horse","sessId":"Correct Horse"})"
            << R"({"passWord":"<redacted>","userPassWord":"<redacted>","sessId":"<redacted>"})"
            << "Correct Horse";
        QTest::newRow("a camel-case password in a query")
            << "GET /v1/auth/login?userName=alice&passWord=sunshine&lang=en"
            << "GET /v1/auth/login?userName=alice&passWord=<redacted>&lang=en"
            << "sunshine";
        QTest::newRow("a camel-case password after a colon") << "login with passWord: Tr0ub4dor3 refused"
                                                             << "login with passWord: <redacted> refused"
                                                             << "Tr0ub4dor3";
        QTest::newRow("harmless: camel-case names that spell no credential")
            << R"({"passwordChangedAt":"2024-05-01 12:00:00","tokenCount":3,"userName":"alice","signIn":"sunshine"})"
            << R"({"passwordChangedAt":"2024-05-01 12:00:00","tokenCount":3,"userName":"alice","signIn":"sunshine"})"
            << "";
        // A value that holds a credential's name and its mark is no word: it goes whole, and the
        // value of the name inside it goes too, whatever it reads like. On one line or one a line,
        // however many names stand in a chain.
        QTest::newRow("a credential pair after a camel-case password's name")
            << R"(passWord: password="sunshine99")"
            << R"(passWord: <redacted>"<redacted>")"
            << "sunshine99";
        QTest::newRow("a credential pair after a camel-case session's name")
            << R"(sessId: token="0c9f2d17ab93e4f1a2b3")"
            << R"(sessId: <redacted>"<redacted>")"
            << "0c9f2d17ab93e4f1a2b3";
        QTest::newRow("a credential pair after a session's name")
            << R"(session: token="0c9f2d17ab93e4f1a2b3")"
            << R"(session: <redacted>"<redacted>")"
            << "0c9f2d17ab93e4f1a2b3";
        QTest::newRow("a chain of credentials' names") << "session: password: newPassword: Tr0ub4dor3"
                                                       << "session: <redacted> <redacted> <redacted>"
                                                       << "Tr0ub4dor3";
        QTest::newRow("a chain of credentials' names ending in a key")
            << "token: secret: apiKey: sk_live_9f8e7d6c5b4a"
            << "token: <redacted> <redacted> <redacted>"
            << "sk_live_9f8e7d6c5b4a";
        QTest::newRow("a dump of credentials' names, one a line")
            << "auth:\n  token:\n    accessToken: 9f8e7d6c5b4a3210\n"
            << "auth:\n  <redacted>\n    <redacted> <redacted>\n"
            << "9f8e7d6c5b4a3210";
        QTest::newRow("a dump with a key on its own line") << "auth:\n  accessToken: 9f8e7d6c5b4a3210\n"
                                                           << "auth:\n  <redacted> <redacted>\n"
                                                           << "9f8e7d6c5b4a3210";
        QTest::newRow("a quoted password's pair after a camel-case password's name")
            << R"(passWord: userPassword="hunter2")"
            << R"(passWord: <redacted>"<redacted>")"
            << "hunter2";
        QTest::newRow("a password's pair after a camel-case session's name")
            << "sessId: userPassword: hunter2"
            << "sessId: <redacted> <redacted>"
            << "hunter2";
        QTest::newRow("a password on the line after its name") << "password:\n  hunter2\n"
                                                               << "password:\n  <redacted>\n"
                                                               << "hunter2";
        QTest::newRow("a password's pair on the line after a credential's name")
            << "auth:\n  password: hunter2\n"
            << "auth:\n  <redacted> <redacted>\n"
            << "hunter2";
        QTest::newRow("a credential's pair right after \"=\"") << "session=auth:please"
                                                               << "session=<redacted>"
                                                               << "please";
        // The value inside a chain is a credential's, short or a plain word as it may be.
        QTest::newRow("a chain whose inner value is a plain word") << "auth: apiKey:letmein"
                                                                   << "auth: <redacted>"
                                                                   << "letmein";
        QTest::newRow("a chain whose inner value is short") << "session: token:Qz9"
                                                            << "session: <redacted>"
                                                            << "Qz9";
        QTest::newRow("a chain whose inner value has a blank") << "pwd: apiKey:p@ss w0rd!"
                                                               << "pwd: <redacted> w0rd!"
                                                               << "p@ss";
        QTest::newRow("a chain whose inner value is a plain word after a blank")
            << "session: password: letmein"
            << "session: <redacted> <redacted>"
            << "letmein";
        // A value glued to the name after it goes whole, and the glued name's value with it.
        QTest::newRow("a value glued to the name of a header") << "session=Tr0ub4dor3Cookie: ok"
                                                               << "session=<redacted> <redacted>"
                                                               << "Tr0ub4dor3";
        QTest::newRow("a value glued to a dotted name") << "password=letmein.token:abc"
                                                        << "password=<redacted>"
                                                        << "letmein";
        QTest::newRow("a key glued to a dotted cookie header") << "X-Api-Key: correcthorse.Cookie: a=1"
                                                               << "X-Api-Key: <redacted> <redacted>"
                                                               << "correcthorse";
        QTest::newRow("a passphrase glued to a camel-case name")
            << "password: CorrectHorseBatteryStapleToken: x"
            << "password: <redacted> <redacted>"
            << "CorrectHorseBatteryStaple";
        QTest::newRow("a word glued to a cookie header") << "pwd=letmeinCookie:"
                                                         << "pwd=<redacted>"
                                                         << "letmein";
        QTest::newRow("a key glued to a cookie header after a colon") << "session:sk_live_51HxYzAbCdEfCookie:"
                                                                      << "session:<redacted>"
                                                                      << "sk_live_51HxYzAbCdEf";
        QTest::newRow("a plain word glued to a dotted name after a colon")
            << "password: letmein.token: x"
            << "password: <redacted> <redacted>"
            << "letmein";
        QTest::newRow("a word glued to a name it does not begin with") << "password: p@ss.token:x"
                                                                       << "password: <redacted>"
                                                                       << "p@ss";
        QTest::newRow("Chinese glued to a name") << "password: 我是大帅哥token: x"
                                                 << "password: <redacted> <redacted>"
                                                 << "我是大帅哥";
        // A masked stretch hides no name: a name inside one, or at its end, still has its value
        // masked, and the two join.
        QTest::newRow("a pair after a quoted cookie value and a bracket")
            << R"(Cookie: sid="a"] password:"hunter2")"
            << R"(Cookie: <redacted>"<redacted>")"
            << "hunter2";
        QTest::newRow("a JSON pair after a curl cookie header")
            << R"(curl -H 'Cookie: sid="abc"' --json '{Password:"letmein"}')"
            << R"(curl -H 'Cookie: <redacted>"<redacted>"}')"
            << "letmein";
        QTest::newRow("a cookie header inside a masked value, a pair inside the header")
            << R"(token: abc123，Cookie: a=1; pwd:"monkey")"
            << R"(token: <redacted> <redacted>"<redacted>")"
            << "monkey";
        QTest::newRow("a pair with a colon inside a cookie header") << R"(Cookie: a=1; password:"hunter2")"
                                                                    << R"(Cookie: <redacted>"<redacted>")"
                                                                    << "hunter2";
        QTest::newRow("a quoted passphrase of a cookie closed by a word, the header in no quoted text")
            << R"(Cookie: a=1; password="hunter2 x"y)"
            << R"(Cookie: <redacted>"<redacted>"y)"
            << "hunter2 x";
        QTest::newRow("a cookie's escaped quoted value in a quoted header")
            << "curl -H 'Cookie: session=\\\"s3cr3tvalue123\\\"' -H 'Accept: */*'"
            << "curl -H 'Cookie: <redacted>\"<redacted>\\\"' -H 'Accept: */*'"
            << "s3cr3tvalue123";
        QTest::newRow("a header's value past the masked value its name stands in")
            << "Cookie: x Set-Cookie: <b>Tr0ub4dor3"
            << "Cookie: <redacted> <b><redacted>"
            << "Tr0ub4dor3";
        // Every reading as if it stood alone: a header's value that begins inside a masked value is
        // walked from its own start, and a quote where a header stopped is left to that header only
        // where it stands in no masked value and holds just its cookie's name and "=".
        QTest::newRow("a cookie header past a quote its value closes, opened on the line before")
            << "Cookie: token='a\nCookie: c=\"'\"; uid=8f7e6d5c4b3a"
            << "Cookie: <redacted>"
            << "8f7e6d5c4b3a";
        QTest::newRow("a cookie header past a quote its value closes, opened in a masked value")
            << "password=\"x token='a\" Cookie: c=\"y'z\"; uid=8f7e6d5c4b3a"
            << "password=\"<redacted>"
            << "8f7e6d5c4b3a";
        QTest::newRow("a quoted passphrase after a cookie header inside a masked value")
            << "\"password='Cookie: x' token=\"correct horse\"!"
            << "\"password='<redacted>\"<redacted>\"!"
            << "correct horse";
        QTest::newRow("a quoted passphrase after a quoted header that ran over cookies")
            << "curl -H \"Cookie:PHPSESSID=y z;a=\"=\"];session=\"a;b letmein\"]\" -H \"Accept: */*\""
            << "curl -H \"Cookie:<redacted>\"<redacted>\"]\" -H \"Accept: */*\""
            << "a;b letmein";
        QTest::newRow("a quoted header whose second cookie is given empty")
            << "curl -H \"Cookie: a=1; pwd=\" -H \"Accept: */*\""
            << "curl -H \"Cookie: <redacted>\"<redacted>\"Accept: */*\""
            << "";
        QTest::newRow("a kept value, then a pair") << "password: incorrect, token: Tr0ub4dor3"
                                                   << "password: incorrect, token: <redacted>"
                                                   << "Tr0ub4dor3";
        QTest::newRow("credentials nested under a credential's name")
            << R"({"credentials":{"user":"demo","pass":"Correct Horse"}})"
            << R"({"credentials":{"user":"<redacted>","pass":"<redacted>"}})"
            << "Correct Horse";

        // Links and names behind escapes.
        QTest::newRow("a link with JSON-escaped slashes beside a token")
            << R"({"token":"0c9f2d17ab93e4f1","link":"vless:\/\/b831381d-6324-4d53-ad4f-8cda48b30811@jp1.example:443"})"
            << R"({"token":"<redacted>","link":"vless:\/\/<redacted>@jp1.example:443"})"
            << "b831381d-6324-4d53-ad4f-8cda48b30811";
        QTest::newRow("a Trojan link with JSON-escaped slashes")
            << R"({"msg":"bad node trojan:\/\/Zk3vQ9sLr2@hk.example:443#HK"})"
            << R"({"msg":"bad node trojan:\/\/<redacted>@hk.example:443#HK"})"
            << "Zk3vQ9sLr2";
        QTest::newRow("user information behind escaped slashes in a cut reply")
            << "{\"url\":\"https:\\/\\/admin:Zk3vQ9sLr2@panel.example\\/api"
            << "{\"url\":\"https:\\/\\/<redacted>@panel.example\\/api"
            << "Zk3vQ9sLr2";
        QTest::newRow("a percent-encoded VLESS link")
            << "GET /import?url=vless%3A%2F%2Fb831381d-6324-4d53-ad4f-8cda48b30811%40jp1.example%3A443 failed"
            << "GET /import?url=vless%3A%2F%2F<redacted>%40jp1.example%3A443 failed"
            << "b831381d-6324-4d53-ad4f-8cda48b30811";
        QTest::newRow("percent-encoded user information")
            << "redirect to /login?next=https%3A%2F%2Fadmin%3AZk3vQ9sLr2%40panel.example%2Fapi"
            << "redirect to /login?next=https%3A%2F%2F<redacted>%40panel.example%2Fapi"
            << "Zk3vQ9sLr2";
        QTest::newRow("a password after an escaped line break")
            << R"({"msg":"bad request\npassword=hunter2","code":422})"
            << R"({"msg":"bad request\npassword=<redacted>","code":422})"
            << "hunter2";
        QTest::newRow("a password after an escaped line break, cut")
            << "reply: {\"msg\":\"bad request\\npassword=hunter2"
            << "reply: {\"msg\":\"bad request\\npassword=<redacted>"
            << "hunter2";
        QTest::newRow("a token after an escaped tab") << R"(failed:\ttoken=0c9f2d17ab93e4f1)"
                                                      << R"(failed:\ttoken=<redacted>)"
                                                      << "0c9f2d17ab93e4f1";
        QTest::newRow("a uuid after an escaped line end")
            << "{\"log\":\"started\\r\\nuuid=b831381d-6324-4d53-ad4f-8cda48b30811\\r\\n"
            << "{\"log\":\"started\\r\\nuuid=<redacted>\\r\\n"
            << "b831381d-6324-4d53-ad4f-8cda48b30811";
        QTest::newRow("a token beside an escaped lone surrogate")
            << R"({"msg":"\ud800 token=0c9f2d17ab93e4f1"})"
            << R"({"msg":"\ud800 token=<redacted>"})"
            << "0c9f2d17ab93e4f1";
        QTest::newRow("a token beside a lone surrogate")
            << QString(QChar(0xd800)) + QStringLiteral(" token=0c9f2d17ab93e4f1")
            << QString(QChar(0xd800)) + QStringLiteral(" token=<redacted>") << "0c9f2d17ab93e4f1";
        QTest::newRow("a token inside a message") << R"({"message":"Invalid token: 0c9f2d17ab93e4f1"})"
                                                  << R"({"message":"Invalid token: <redacted>"})"
                                                  << "0c9f2d17ab93e4f1";

        // A quoted value runs to its closing quote.
        QTest::newRow("a token holding an escaped quote") << "{\"token\":\"abc\\\"0c9f2d17\"}"
                                                          << R"({"token":"<redacted>"})"
                                                          << "0c9f2d17";
        QTest::newRow("a token holding a semicolon") << "token=\"0c9f;2d17ab93\"; path=/"
                                                     << "token=\"<redacted>\"; path=/"
                                                     << "2d17ab93";
        QTest::newRow("a token holding an escaped line break") << "{\"token\":\"0c9f2d17\\nab93e4f1\"}"
                                                               << R"({"token":"<redacted>"})"
                                                               << "ab93e4f1";
        QTest::newRow("a token over a line break") << "token='0c9f2d17\r\nab93e4f1' refused"
                                                   << "token='<redacted>' refused"
                                                   << "ab93e4f1";
        QTest::newRow("a token holding a blank") << R"({"refreshToken":"0c9f2d17 ab93e4f1"})"
                                                 << R"({"refreshToken":"<redacted>"})"
                                                 << "ab93e4f1";
        // Up to 4,096 characters: a closing quote that begins on the last of them, even when it
        // is written as a reference that runs past them, closes the value; one further on is
        // taken for no closing quote, and only the first word goes.
        const QString words = QStringLiteral("ab ").repeated(1365);
        QTest::newRow("a quoted value of 4,095 characters")
            << "token=&quot;" + words + "&quot; refused"
            << "token=&quot;<redacted>&quot; refused" << words.left(8);
        QTest::newRow("a quoted value of 4,096 characters: its quote taken for unclosed")
            << "token=&quot;" + words + "a&quot; refused"
            << "token=&quot;<redacted> " + words.mid(3) + "a&quot; refused" << QString();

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
        QTest::newRow("harmless: the backend asks to log in again") << "Invalid token: please log in again"
                                                                    << "Invalid token: please log in again"
                                                                    << "";
        QTest::newRow("harmless: host names") << "GET https://www.ewallet-service.eworkplace.com/login "
                                                 "failed; www.example-home.eworkplace.com, "
                                                 "eyebrow-pencil.eyewear-store.example"
                                              << "GET https://www.ewallet-service.eworkplace.com/login "
                                                 "failed; www.example-home.eworkplace.com, "
                                                 "eyebrow-pencil.eyewear-store.example"
                                              << "";
        QTest::newRow("harmless: an address and a version")
            << "GET https://www.brindlow.example/api 1.3.4 done"
            << "GET https://www.brindlow.example/api 1.3.4 done"
            << "";
        QTest::newRow("harmless: a token's type and lifetime")
            << "token_type=bearer&expires_in=3600&scope=read"
            << "token_type=bearer&expires_in=3600&scope=read"
            << "";
        QTest::newRow("harmless: signing in, a signature's type") << "Please sign in again; sign_type=RSA2"
                                                                  << "Please sign in again; sign_type=RSA2"
                                                                  << "";
        QTest::newRow("harmless: words after credentials' names")
            << "Password: incorrect. Session: expired. Cookie: none"
            << "Password: incorrect. Session: expired. Cookie: none"
            << "";
        QTest::newRow("harmless: a database error without a secret")
            << "SQLSTATE[23000]: 1062 Duplicate entry 'demo@brindlow.example' for key 'users_email_unique'"
            << "SQLSTATE[23000]: 1062 Duplicate entry 'demo@brindlow.example' for key 'users_email_unique'"
            << "";
        QTest::newRow("harmless: an e-mail address in a query")
            << "https://www.brindlow.example/reset?email=demo@brindlow.example&lang=en"
            << "https://www.brindlow.example/reset?email=demo@brindlow.example&lang=en"
            << "";
        QTest::newRow("harmless: a public key") << "public_key=Q2xhc2hQdWJsaWNLZXk0Mg&short_id=6ba8"
                                                << "public_key=Q2xhc2hQdWJsaWNLZXk0Mg&short_id=6ba8"
                                                << "";
        QTest::newRow("harmless: the backend's own words")
            << "请先登录 Authorization failed: please log in again"
            << "请先登录 Authorization failed: please log in again"
            << "";
        QTest::newRow("harmless: a validation reply's messages")
            << R"({"message":"The given data was invalid.","errors":{"password":["The password field is required."],"password_confirmation":["The password confirmation does not match."]}})"
            << R"({"message":"The given data was invalid.","errors":{"password":["The password field is required."],"password_confirmation":["The password confirmation does not match."]}})"
            << "";
        QTest::newRow("harmless: a validation message in Chinese")
            << R"({"errors":{"password":["密码 不能为空。"]}})"
            << R"({"errors":{"password":["密码 不能为空。"]}})"
            << "";
        QTest::newRow("harmless: a date after session:") << "Login session: 2024-05-01 12:00"
                                                         << "Login session: 2024-05-01 12:00"
                                                         << "";
        QTest::newRow("harmless: a time after session:") << "Session: 12:00:05 (expired)"
                                                         << "Session: 12:00:05 (expired)"
                                                         << "";
        QTest::newRow("harmless: timestamps under names of times")
            << R"({"last_login_at":"2024-05-01 12:00:00","session_expires_at":"2024-06-01"})"
            << R"({"last_login_at":"2024-05-01 12:00:00","session_expires_at":"2024-06-01"})"
            << "";
        QTest::newRow("harmless: a validation message in Chinese, no blanks")
            << R"({"errors":{"password":["密码错误"]}})"
            << R"({"errors":{"password":["密码错误"]}})"
            << "";
        QTest::newRow("harmless: a validation message without a full stop")
            << R"({"errors":{"password":["The password field is required"]}})"
            << R"({"errors":{"password":["The password field is required"]}})"
            << "";
        QTest::newRow("harmless: a validation message of three words")
            << R"({"message":"Password too short","errors":{"password":["Password too short"]}})"
            << R"({"message":"Password too short","errors":{"password":["Password too short"]}})"
            << "";
        QTest::newRow("harmless: a validation message in Japanese with a digit")
            << R"({"errors":{"password":["パスワードは8文字以上で入力してください。"]}})"
            << R"({"errors":{"password":["パスワードは8文字以上で入力してください。"]}})"
            << "";
        QTest::newRow("harmless: a Chinese message after a credential's name")
            << R"({"msg":"password: 长度至少8位"})"
            << R"({"msg":"password: 长度至少8位"})"
            << "";
        QTest::newRow("harmless: a Japanese message beginning with a digit after a credential's name")
            << R"({"msg":"password: 8文字以上で入力してください。"})"
            << R"({"msg":"password: 8文字以上で入力してください。"})"
            << "";
        QTest::newRow("harmless: a Traditional Chinese message after a credential's name in a log line")
            << "[networkRequest.cpp:154] [send]: POST /v1/auth/register 422 password: 密碼長度至少8位"
            << "[networkRequest.cpp:154] [send]: POST /v1/auth/register 422 password: 密碼長度至少8位"
            << "";
        QTest::newRow("a Latin password after a credential's name in a Chinese message")
            << R"({"msg":"密码错误 password: Tr0ub4dor3"})"
            << R"({"msg":"密码错误 password: <redacted>"})"
            << "Tr0ub4dor3";
        QTest::newRow("a password glued to Chinese after a credential's name")
            << R"({"msg":"password: 密码Tr0ub4dor3"})"
            << R"({"msg":"password: <redacted>"})"
            << "Tr0ub4dor3";
        // After "password: ", prose of short counts between Chinese or Japanese words keeps its
        // words; a password written with such characters, or in full-width letters and digits,
        // goes whole.
        for (const char *password :
             { "我爱你1314", "张三丰2024", "1314我爱你", "中12345", "1234中5678", "ab12漢字cd34",
               "Tr0u漢b4dor", "P@ss中w0rd!", "ｈｕｎｔｅｒ２中", "密码Ｔｒ０ｕｂ４ｄｏｒ３", "パスワード123",
               "ひみつ2024", "我是大帅哥88", "パスワード12", "我爱北京天安门88", "我爱你12、34、56",
               "我1爱2你3", "我是大帅哥88重试" }) {
            const QString value = QString::fromUtf8(password);
            QTest::addRow("a password of Chinese or Japanese characters after a name: %s", password)
                << "password: " + value << "password: <redacted>" << value;
        }
        for (const char *message : { "长度至少8位", "密码长度为8-20位", "至少8位，包含字母与数字",
                                     "長さ8〜64文字", "必须包含字母和数字", "8文字以上で入力してください。",
                                     "密碼長度至少8位", "长度8至20个字符", "至少包含2种字符" }) {
            const QString line = "password: " + QString::fromUtf8(message);
            QTest::addRow("harmless: prose of short counts after a name: %s", message) << line << line << "";
        }
        QTest::newRow("a password of Chinese characters after a name in a log line")
            << "login failed for bob, password: 我爱你1314"
            << "login failed for bob, password: <redacted>"
            << "我爱你1314";
        QTest::newRow("a password of Chinese characters after a name in a message")
            << R"({"msg":"password: 我爱你1314"})"
            << R"({"msg":"password: <redacted>"})"
            << "我爱你1314";
        QTest::newRow("a password of Chinese characters and a short count after a name in a log line")
            << "login failed for bob, password: 我是大帅哥88"
            << "login failed for bob, password: <redacted>"
            << "我是大帅哥88";
        QTest::newRow("a password of Chinese characters and a short count after a name in a message")
            << R"({"msg":"password: 我是大帅哥88"})"
            << R"({"msg":"password: <redacted>"})"
            << "我是大帅哥88";
        QTest::newRow("a password of Chinese characters after a name in a Chinese message")
            << R"({"message":"登录失败 password: 张三丰2024"})"
            << R"({"message":"登录失败 password: <redacted>"})"
            << "张三丰2024";
        QTest::newRow("two passwords of Chinese characters after names")
            << "password: 我爱你1314 token: 张三2024abc"
            << "password: <redacted> token: <redacted>"
            << "我爱你1314";
        QTest::newRow("a full-width password in a validation message")
            << R"({"errors":{"password":["密码Ｔｒ０ｕｂ４ｄｏｒ３太常见"]}})"
            << R"({"errors":{"password":["密码<redacted>太常见"]}})"
            << "Ｔｒ０ｕｂ４ｄｏｒ３";
        // Full-width punctuation may end a word as a blank does; a word that looks like a
        // credential whole goes whole.
        QTest::newRow("a token after full-width letters and a colon in a validation message")
            << R"({"errors":{"token":["令牌ｉｄ：abcdefghijklmnopqrstuvwxyzab无效"]}})"
            << R"({"errors":{"token":["令牌ｉｄ：<redacted>无效"]}})"
            << "abcdefghijklmnopqrstuvwxyzab";
        QTest::newRow("a full-width password holding punctuation in a validation message")
            << R"({"errors":{"password":["密码Ｔｒ０ｕｂ＠ｄｏｒ太常见"]}})"
            << R"({"errors":{"password":["密码<redacted>太常见"]}})"
            << "ｄｏｒ";
        QTest::newRow("harmless: a validation message with full-width punctuation")
            << R"({"errors":{"password":["密码：长度至少８位（包含字母），请重试"]}})"
            << R"({"errors":{"password":["密码：长度至少８位（包含字母），请重试"]}})"
            << "";
        QTest::newRow("harmless: a validation message holding a raw tab")
            << "{\"errors\":{\"password\":[\"Password\ttoo short\"]}}"
            << "{\"errors\":{\"password\":[\"Password\ttoo short\"]}}"
            << "";
        QTest::newRow("harmless: a validation reply in a log line")
            << R"([networkRequest.cpp:154] [send]: POST /v1/auth/register 422 {"message":"The given data was invalid.","errors":{"password":["The password must be at least 8 characters."]}})"
            << R"([networkRequest.cpp:154] [send]: POST /v1/auth/register 422 {"message":"The given data was invalid.","errors":{"password":["The password must be at least 8 characters."]}})"
            << "";
        QTest::newRow("harmless: addresses behind escapes")
            << R"({"url":"https:\/\/www.brindlow.example\/api"} next=https%3A%2F%2Fwww.brindlow.example%2Flogin%3Fa%3D1)"
            << R"({"url":"https:\/\/www.brindlow.example\/api"} next=https%3A%2F%2Fwww.brindlow.example%2Flogin%3Fa%3D1)"
            << "";
        QTest::newRow("harmless: brackets and braces of free text")
            << "[Service] {retry} [2024-05-01 12:00] [1, 2] {\"a\": [true, null]} done"
            << "[Service] {retry} [2024-05-01 12:00] [1, 2] {\"a\": [true, null]} done"
            << "";
        QTest::newRow("harmless: route and plan names") << "JP-Tokyo VIP 01 · Basic Monthly · HK-FREE-2"
                                                        << "JP-Tokyo VIP 01 · Basic Monthly · HK-FREE-2"
                                                        << "";
        addMaskingRuleRows();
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
        // The excerpt of a page is its text: its tags go, with what they held.
        if (!text.startsWith(QLatin1Char('<')))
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
