/*
 * Tests how ApiEndpoints takes its backend base and version-document URL from BRINDLOW_API_BASE
 * and BRINDLOW_VERSION_URL, and how each endpoint string follows the base. A refused value falls
 * back to the build default and logs a warning beginning "Ignoring" and the variable's name;
 * ignoreMessage hides that warning and makes the test fail if it is missing. cleanup unsets both
 * variables and calls setBaseUrl with an empty string after each test function, so one test's
 * override does not reach the next.
 */
#include "apiEndpoints.h"
#include "appIdentity.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Expected build defaults: what the two lookups return when the environment gives nothing usable.
const QString BuildBase = QStringLiteral("https://api.brindlow.example");
const QString BuildVersionDocument
    = QStringLiteral("https://versions.brindlow.example/gh/tarnhollow/minsupver@main/brindlow.json");
} // namespace

class TestApiEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        qunsetenv("BRINDLOW_API_BASE");
        qunsetenv("BRINDLOW_VERSION_URL");
        ApiEndpoints::setBaseUrl(QString());
    }

    // What may stand in for the backend: https anywhere, plain http only on this machine (the fake
    // backend of the demo and the tests), and nothing but scheme://host[:port].
    void baseOverride_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("ignored");
        // An empty value counts as unset: the default, with no warning.
        QTest::newRow("unset") << "" << BuildBase << false;
        QTest::newRow("http loopback with port") << "http://127.0.0.1:18787"
                                                 << "http://127.0.0.1:18787" << false;
        QTest::newRow("trailing slash dropped") << "http://127.0.0.1:18787/"
                                                << "http://127.0.0.1:18787" << false;
        QTest::newRow("http elsewhere in 127/8") << "http://127.0.0.2:1"
                                                 << "http://127.0.0.2:1" << false;
        QTest::newRow("http IPv6 loopback") << "http://[::1]:8080"
                                            << "http://[::1]:8080" << false;
        QTest::newRow("http localhost") << "http://localhost:8080"
                                        << "http://localhost:8080" << false;
        QTest::newRow("https anywhere") << "https://staging.brindlow.example:8443"
                                        << "https://staging.brindlow.example:8443" << false;
        QTest::newRow("http to another host") << "http://api.brindlow.example" << BuildBase << true;
        QTest::newRow("http to a private address") << "http://192.168.1.10:8080" << BuildBase << true;
        // A name that merely starts with a loopback address is a remote host and is refused.
        QTest::newRow("loopback look-alike name") << "http://127.0.0.1.evil.example" << BuildBase << true;
        QTest::newRow("user info before a remote host")
            << "http://127.0.0.1@evil.example" << BuildBase << true;
        // Without a scheme the text is not taken as a URL.
        QTest::newRow("not a URL") << "127.0.0.1:18787" << BuildBase << true;
        QTest::newRow("other scheme") << "ftp://files.example" << BuildBase << true;
        QTest::newRow("file") << "file:///tmp/backend" << BuildBase << true;
        QTest::newRow("with a path") << "http://127.0.0.1:1/v1" << BuildBase << true;
        QTest::newRow("with a query") << "https://api.example?x=1" << BuildBase << true;
    }

    void baseOverride()
    {
        QFETCH(QString, value);
        QFETCH(bool, ignored);
        qputenv("BRINDLOW_API_BASE", value.toUtf8());
        if (ignored)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Ignoring BRINDLOW_API_BASE")));
        // QTEST compares with the row's "base" column.
        QTEST(ApiEndpoints::defaultBaseUrl(), "base");
    }

    // The version document may have a path, but the same rule for where it lives: a file or any
    // other scheme would let whatever sets the environment open the gate.
    void versionDocumentOverride_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ignored");
        const QString fakeBackend
            = QStringLiteral("http://127.0.0.1:18787/gh/tarnhollow/minsupver@main/brindlow.json");
        QTest::newRow("unset") << "" << BuildVersionDocument << false;
        QTest::newRow("fake backend on loopback") << fakeBackend << fakeBackend << false;
        QTest::newRow("https mirror") << "https://mirror.example/brindlow.json"
                                      << "https://mirror.example/brindlow.json" << false;
        QTest::newRow("http to another host")
            << "http://mirror.example/brindlow.json" << BuildVersionDocument << true;
        QTest::newRow("file") << "file:///tmp/brindlow.json" << BuildVersionDocument << true;
        // A bare path has no scheme and is refused like a file URL.
        QTest::newRow("bare path") << "/tmp/brindlow.json" << BuildVersionDocument << true;
        QTest::newRow("data") << "data:application/json,{}" << BuildVersionDocument << true;
    }

    void versionDocumentOverride()
    {
        QFETCH(QString, value);
        QFETCH(bool, ignored);
        qputenv("BRINDLOW_VERSION_URL", value.toUtf8());
        if (ignored)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("Ignoring BRINDLOW_VERSION_URL")));
        QTEST(ApiEndpoints::versionDocumentUrl(), "url");
    }

    // Every endpoint is the base in force followed by its own path, also after the base changed.
    void everyEndpointFollowsTheBase()
    {
        // A reference taken before any base change; it must show the new text after each change.
        const QString &login = ApiEndpoints::Auth::Login;
        for (const QString &base : { BuildBase, QStringLiteral("http://127.0.0.1:4242") }) {
            ApiEndpoints::setBaseUrl(base + QLatin1Char('/'));
            // The trailing slash given to setBaseUrl is dropped.
            QCOMPARE(ApiEndpoints::BaseURL, base);
            for (int i = 1; i < ApiEndpoints::Internal::Count; ++i) {
                const auto index = ApiEndpoints::Internal::Index(i);
                // Each path begins with a slash, so base plus path has exactly one slash between
                // them.
                QVERIFY2(ApiEndpoints::pathOf(index).startsWith(QLatin1Char('/')),
                         qPrintable(QString::number(i)));
                QCOMPARE(ApiEndpoints::Internal::at(index), base + ApiEndpoints::pathOf(index));
            }
            // The named references see the rebuilt text.
            QCOMPARE(login, base + QStringLiteral("/v1/auth/login"));
        }
        QUrl url(ApiEndpoints::Subscribe::Config);
        url.setQuery(QUrlQuery { { QStringLiteral("token"), QStringLiteral("abc") } });
        // After the loop the loopback base is in force, and a query added with QUrlQuery lands
        // after the endpoint's path.
        QCOMPARE(url.toString(), QStringLiteral("http://127.0.0.1:4242/api/subscribe?token=abc"));
    }
};

BRINDLOW_TEST_MAIN(TestApiEndpoints)
#include "test_apiEndpoints.moc"
