/*
 * Checks the ApiEndpoints URL table: its build-time base, each endpoint as that base plus a fixed
 * path, how a BRINDLOW_API_BASE value is accepted or rejected, and that setBaseUrl updates the
 * endpoint strings in place.
 */
#include "apiEndpoints.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QUrl>
#include <QUrlQuery>

class TestApiEndpoints : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test, so an environment value or a base set by one test does not reach the
    // next.
    void cleanup()
    {
        qunsetenv("BRINDLOW_API_BASE");
        ApiEndpoints::setBaseUrl(QString());
    }

    void buildDefault() { QCOMPARE(ApiEndpoints::BaseURL, QStringLiteral("https://api.brindlow.example")); }

    void paths_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("login") << ApiEndpoints::Auth::Login << "/v1/auth/login";
        QTest::newRow("telephone login") << ApiEndpoints::Auth::LoginTelephone << "/v1/auth/login/telephone";
        QTest::newRow("user info") << ApiEndpoints::User::Info << "/v1/public/user/info";
        QTest::newRow("node list") << ApiEndpoints::Subscribe::Config << "/api/subscribe";
        QTest::newRow("claim free") << ApiEndpoints::Subscribe::ClaimFree
                                    << "/v1/public/subscribe/claim_free";
        QTest::newRow("check code") << ApiEndpoints::Common::CheckCode
                                    << "/v1/common/check_verification_code";
        // Create and Update share one path.
        QTest::newRow("ticket create") << ApiEndpoints::Ticket::Create << "/v1/public/ticket/";
        QTest::newRow("ticket update") << ApiEndpoints::Ticket::Update << "/v1/public/ticket/";
        QTest::newRow("order detail") << ApiEndpoints::Order::Detail << "/v1/public/order/detail";
        QTest::newRow("payment methods")
            << ApiEndpoints::Portal::PaymentMethod << "/v1/public/portal/payment-method";
    }

    void paths()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        QCOMPARE(url, ApiEndpoints::BaseURL + path);
    }

    void environmentOverride_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("ignored");
        const QString build = QStringLiteral("https://api.brindlow.example");
        // Accepted values keep scheme, host and port with any trailing slash removed; rows marked
        // ignored fall back to the build base.
        QTest::newRow("loopback with port") << "http://127.0.0.1:18787"
                                            << "http://127.0.0.1:18787" << false;
        QTest::newRow("trailing slash dropped") << "http://127.0.0.1:18787/"
                                                << "http://127.0.0.1:18787" << false;
        QTest::newRow("not a URL") << "127.0.0.1:18787" << build << true;
        QTest::newRow("other scheme") << "ftp://files.example" << build << true;
        QTest::newRow("with a path") << "http://127.0.0.1:1/v1" << build << true;
    }

    void environmentOverride()
    {
        QFETCH(QString, value);
        QFETCH(bool, ignored);
        qputenv("BRINDLOW_API_BASE", value.toUtf8());
        // ignoreMessage makes the warning part of the expectation: it is kept out of the output,
        // and the test fails if it is not emitted.
        if (ignored)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Ignoring BRINDLOW_API_BASE")));
        // QTEST compares the result against the row's "base" column.
        QTEST(ApiEndpoints::defaultBaseUrl(), "base");
    }

    void setBaseUrlRebuildsEveryUrl()
    {
        // A reference taken before the change must see the new URL, so the endpoints are updated
        // where they live rather than handed out as copies.
        const QString &login = ApiEndpoints::Auth::Login;
        // The trailing slash here must be dropped from BaseURL and must not double up in the
        // endpoint paths.
        ApiEndpoints::setBaseUrl(QStringLiteral("http://127.0.0.1:4242/"));
        QCOMPARE(ApiEndpoints::BaseURL, QStringLiteral("http://127.0.0.1:4242"));
        QCOMPARE(login, QStringLiteral("http://127.0.0.1:4242/v1/auth/login"));
        QUrl url(ApiEndpoints::Subscribe::Config);
        url.setQuery(QUrlQuery { { QStringLiteral("token"), QStringLiteral("abc") } });
        QCOMPARE(url.toString(), QStringLiteral("http://127.0.0.1:4242/api/subscribe?token=abc"));
    }
};

BRINDLOW_TEST_MAIN(TestApiEndpoints)
#include "test_apiEndpoints.moc"
