#include "addressRules.h"
#include "interfaceFetches.h"
#include "replyLimits.h"
#include "testEnvironment.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A reply that goes nowhere: the test says where its peer redirects it.
class StandInReply : public QNetworkReply
{
public:
    explicit StandInReply(const QUrl &url)
    {
        setUrl(url);
        open(QIODevice::ReadOnly);
    }

    void abort() override { ++aborts; }
    qint64 bytesAvailable() const override { return 0; }

    int aborts = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

// The addresses the interface fetches on purpose in the rows below.
const QStringList &interfaceAddresses()
{
    static const QStringList addresses { QStringLiteral("https://pay.example/icons/card.png"),
                                         QStringLiteral("https://cdn.example/icons/card.png"),
                                         QStringLiteral("http://127.0.0.1:18787/icons/demo.png") };
    return addresses;
}

} // namespace

// Where a redirect may take a request: every hop is held to the rule its first address had to
// pass, judged from the address before it.
class TestAddressRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const QString &address : interfaceAddresses())
            InterfaceFetches::allow(QUrl(address));
    }

    void hops_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("follows");

        const QString service = QStringLiteral("service");
        const QString backend = QStringLiteral("https://api.example/v1/public/user/info");
        const QString demo = QStringLiteral("http://127.0.0.1:18787/api/subscribe?token=abc");
        QTest::newRow("service: https to https on another host")
            << service << backend << "https://edge.example/v1/x" << true;
        QTest::newRow("service: https to https on a loopback host")
            << service << backend << "https://127.0.0.1:8443/x" << true;
        QTest::newRow("service: https down to http")
            << service << backend << "http://api.example/v1/x" << false;
        QTest::newRow("service: https down to http on loopback")
            << service << backend << "http://127.0.0.1/x" << false;
        QTest::newRow("service: loopback http to another port")
            << service << demo << "http://127.0.0.1:9/x" << true;
        QTest::newRow("service: loopback http to 127.0.0.2")
            << service << demo << "http://127.0.0.2:18787/x" << true;
        QTest::newRow("service: loopback http to localhost")
            << service << demo << "http://localhost/x" << true;
        QTest::newRow("service: loopback http to [::1]") << service << demo << "http://[::1]:18787/x" << true;
        QTest::newRow("service: loopback http to https anywhere")
            << service << demo << "https://api.example/x" << true;
        QTest::newRow("service: loopback http to a private address")
            << service << demo << "http://192.168.1.1/x" << false;
        QTest::newRow("service: loopback http to 10/8") << service << demo << "http://10.0.0.1/x" << false;
        QTest::newRow("service: loopback http to another machine")
            << service << demo << "http://edge.example/x" << false;
        QTest::newRow("service: user information")
            << service << backend << "https://user:pw@api.example/x" << false;
        QTest::newRow("service: file") << service << backend << "file:///etc/passwd" << false;
        QTest::newRow("service: qrc") << service << backend << "qrc:/appclient/Main.qml" << false;
        QTest::newRow("service: data") << service << backend << "data:text/plain,x" << false;
        QTest::newRow("service: ftp") << service << backend << "ftp://api.example/x" << false;

        const QString fetches = QStringLiteral("interface");
        const QString icon = interfaceAddresses().at(0);
        QTest::newRow("icon: to another address it fetches")
            << fetches << icon << interfaceAddresses().at(1) << true;
        QTest::newRow("icon: to the same host, another path")
            << fetches << icon << "https://pay.example/icons/other.png" << false;
        QTest::newRow("icon: to another host") << fetches << icon << "https://evil.example/x.png" << false;
        QTest::newRow("icon: to loopback") << fetches << icon << "https://127.0.0.1/x.png" << false;
        QTest::newRow("icon: to localhost") << fetches << icon << "https://localhost:9090/proxies" << false;
        QTest::newRow("icon: to [::1]") << fetches << icon << "https://[::1]/x.png" << false;
        QTest::newRow("icon: to 192.168/16") << fetches << icon << "https://192.168.0.1/x.png" << false;
        QTest::newRow("icon: to 10/8") << fetches << icon << "https://10.0.0.8/x.png" << false;
        QTest::newRow("icon: to 172.16/12") << fetches << icon << "https://172.16.4.4/x.png" << false;
        QTest::newRow("icon: to link-local metadata")
            << fetches << icon << "https://169.254.169.254/latest" << false;
        QTest::newRow("icon: down to an http address it fetches")
            << fetches << icon << interfaceAddresses().at(2) << false;
        QTest::newRow("icon: http to an http address it fetches")
            << fetches << "http://127.0.0.1:18787/icons/old.png" << interfaceAddresses().at(2) << true;
        QTest::newRow("icon: to file") << fetches << icon << "file:///etc/hostname" << false;
        QTest::newRow("icon: to qrc") << fetches << icon << "qrc:/icons/check.svg" << false;
        QTest::newRow("icon: to data") << fetches << icon << "data:image/png;base64,iVBORw0KGgo=" << false;
    }

    void hops()
    {
        QFETCH(QString, rule);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, follows);
        const AddressRules::Rule check = rule == QLatin1String("service")
            ? AddressRules::Rule(AddressRules::isServiceAddress)
            : AddressRules::Rule(InterfaceFetches::isAllowed);
        QCOMPARE(AddressRules::mayFollow(QUrl(from), QUrl(to), check), follows);

        // The same hop as a reply's peer asks it.
        StandInReply reply { QUrl(from) };
        QSignalSpy allowed(&reply, &QNetworkReply::redirectAllowed);
        AddressRules::guardRedirects(&reply, check);
        emit reply.redirected(QUrl(to));
        QCOMPARE(allowed.size(), follows ? 1 : 0);
        QCOMPARE(ReplyLimits::refusal(&reply),
                 follows ? ReplyLimits::Refusal::None : ReplyLimits::Refusal::Redirect);
        QTRY_COMPARE(reply.aborts, follows ? 0 : 1);
    }

    // Each hop is judged from the one before it, not from the first address: once a chain has
    // reached https it never goes back to http, even where the first address was http.
    void eachHopFromTheOneBefore()
    {
        StandInReply reply { QUrl(QStringLiteral("http://127.0.0.1:18787/api/subscribe")) };
        QSignalSpy allowed(&reply, &QNetworkReply::redirectAllowed);
        AddressRules::guardRedirects(&reply, AddressRules::isServiceAddress);
        emit reply.redirected(QUrl(QStringLiteral("https://api.example/api/subscribe")));
        QCOMPARE(allowed.size(), 1);
        emit reply.redirected(QUrl(QStringLiteral("http://127.0.0.1:18787/api/subscribe")));
        QCOMPARE(allowed.size(), 1);
        QCOMPARE(ReplyLimits::refusal(&reply), ReplyLimits::Refusal::Redirect);
        QTRY_COMPARE(reply.aborts, 1);
    }
};

BRINDLOW_TEST_MAIN(TestAddressRules)
#include "test_addressRules.moc"
