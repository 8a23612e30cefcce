#include "outsideAddress.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QUrl>

// What reaches the system's handler of an outside address: never user information, however it
// is spelled; everything else as it came.
class TestOutsideAddress : public QObject
{
    Q_OBJECT

private slots:
    void withoutUserInfo_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");

        QTest::newRow("name and password") << "https://user:pass@evil.example/"
                                           << "https://evil.example/";
        QTest::newRow("name only, upper case") << "HTTPS://Admin@Evil.Example/x"
                                               << "https://evil.example/x";
        QTest::newRow("empty name") << "https://@evil.example/"
                                    << "https://evil.example/";
        QTest::newRow("empty name and password") << "https://:@evil.example/x"
                                                 << "https://evil.example/x";
        QTest::newRow("a site's name as user information")
            << "https://www.brindlow.example@evil.example/login"
            << "https://evil.example/login";
        QTest::newRow("encoded @ and port, path, query and fragment kept")
            << "https://user%40x:p%3Aw@h.example:8443/p?q=1#f"
            << "https://h.example:8443/p?q=1#f";
        QTest::newRow("IPv6 host") << "http://u@[::1]:8080/pay"
                                   << "http://[::1]:8080/pay";
        QTest::newRow("backslash before the @") << "https://evil.example\\@good.example/x"
                                                << "https://good.example/x";
        QTest::newRow("payment app") << "alipays://u:p@platformapi/startapp?appId=1"
                                     << "alipays://platformapi/startapp?appId=1";
        QTest::newRow("no slashes: a browser reads user information") << "https:user@evil.example/x"
                                                                      << "";
        QTest::newRow("one slash") << "https:/user@evil.example/x"
                                   << "";
        QTest::newRow("two @") << "https://a@b@evil.example/"
                               << "";
        QTest::newRow("@ in the path stays") << "https://h.example/a@b"
                                             << "https://h.example/a@b";
        QTest::newRow("@ in the query stays") << "https://h.example/?mail=a@b.example"
                                              << "https://h.example/?mail=a@b.example";
        QTest::newRow("@ in the fragment stays") << "https://h.example/#@x"
                                                 << "https://h.example/#@x";
        QTest::newRow("ordinary address as given, trimmed") << "  https://brindlow.example/Path?a=1&b=%20  "
                                                            << "https://brindlow.example/Path?a=1&b=%20";
        QTest::newRow("empty") << ""
                               << "";
    }

    void withoutUserInfo()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        const QString result = OutsideAddress::withoutUserInfo(address);
        QCOMPARE(result, expected);
        // What the system's handler reads of the result has no user information either.
        QVERIFY(QUrl(result).userInfo().isEmpty());
        QVERIFY(!QUrl(result).authority().contains(QLatin1Char('@')));
    }
};

BRINDLOW_TEST_MAIN(TestOutsideAddress)
#include "test_outsideAddress.moc"
