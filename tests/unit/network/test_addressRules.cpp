#include "addressRules.h"
#include "replyLimits.h"
#include "standInReply.h"
#include "testEnvironment.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// Where a redirect may take a request: every hop is held to its request's rule, judged from the
// address before it.
class TestAddressRules : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("service: https onto this machine")
            << service << backend << "https://127.0.0.1:9090/proxies" << false;
        QTest::newRow("service: https onto 10/8") << service << backend << "https://10.0.0.1/x" << false;
        QTest::newRow("service: https onto link-local metadata")
            << service << backend << "https://169.254.169.254/latest/meta-data" << false;
        QTest::newRow("service: https onto ::ffff:127.0.0.1")
            << service << backend << "https://[::ffff:127.0.0.1]/x" << false;
        QTest::newRow("service: https onto 127.1") << service << backend << "https://127.1/x" << false;
        QTest::newRow("service: https onto a mesh VPN peer (100.64/10)")
            << service << backend << "https://100.100.100.100/x" << false;
        QTest::newRow("service: https within this machine") << service << "https://127.0.0.1:8443/x"
                                                            << "https://localhost:9443/y" << true;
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

        const QString web = QStringLiteral("icon");
        const QString icon = QStringLiteral("https://pay.example/icons/card.png");
        const QString demoIcon = QStringLiteral("http://127.0.0.1:18787/icons/card.png");
        QTest::newRow("icon: the same host, another path")
            << web << icon << "https://pay.example/v2/card.png?size=36" << true;
        QTest::newRow("icon: another CDN host")
            << web << icon << "https://cdn.example/icons/card.png" << true;
        QTest::newRow("icon: a public IPv4 address") << web << icon << "https://203.0.113.7/card.png" << true;
        QTest::newRow("icon: next to 172.16/12, below")
            << web << icon << "https://172.15.255.255/card.png" << true;
        QTest::newRow("icon: next to 172.16/12, above")
            << web << icon << "https://172.32.0.1/card.png" << true;
        QTest::newRow("icon: next to 192.168/16") << web << icon << "https://192.169.0.1/card.png" << true;
        QTest::newRow("icon: next to 100.64/10, below")
            << web << icon << "https://100.63.255.255/card.png" << true;
        QTest::newRow("icon: next to 100.64/10, above")
            << web << icon << "https://100.128.0.0/card.png" << true;
        QTest::newRow("icon: a public IPv6 address")
            << web << icon << "https://[2001:db8::7]/card.png" << true;
        QTest::newRow("icon: a name that reads like loopback")
            << web << icon << "https://127.0.0.1.example/card.png" << true;
        QTest::newRow("icon: http to http") << web << "http://pay.example/card.png"
                                            << "http://cdn.example/card.png" << true;
        QTest::newRow("icon: http up to https") << web << "http://pay.example/card.png"
                                                << "https://cdn.example/card.png" << true;
        QTest::newRow("icon: down to http") << web << icon << "http://cdn.example/icons/card.png" << false;
        QTest::newRow("icon: down to http on the same host")
            << web << icon << "http://pay.example/icons/card.png" << false;
        QTest::newRow("icon: to 127.0.0.1") << web << icon << "https://127.0.0.1/x.png" << false;
        QTest::newRow("icon: to the top of 127/8") << web << icon << "https://127.255.255.254/x.png" << false;
        QTest::newRow("icon: to localhost") << web << icon << "https://localhost:9090/proxies" << false;
        QTest::newRow("icon: to LOCALHOST with its root dot")
            << web << icon << "https://LOCALHOST./x.png" << false;
        QTest::newRow("icon: to a name under localhost")
            << web << icon << "https://a.localhost/x.png" << false;
        QTest::newRow("icon: to 127.1") << web << icon << "https://127.1/x.png" << false;
        QTest::newRow("icon: to 2130706433") << web << icon << "https://2130706433/x.png" << false;
        QTest::newRow("icon: to 0x7f000001") << web << icon << "https://0x7f000001/x.png" << false;
        QTest::newRow("icon: to 0177.0.0.1") << web << icon << "https://0177.0.0.1/x.png" << false;
        QTest::newRow("icon: to 127.0.0.1 with its root dot")
            << web << icon << "https://127.0.0.1./x.png" << false;
        QTest::newRow("icon: to 0.0.0.0") << web << icon << "https://0.0.0.0/x.png" << false;
        QTest::newRow("icon: to 0") << web << icon << "https://0/x.png" << false;
        QTest::newRow("icon: to [::1]") << web << icon << "https://[::1]/x.png" << false;
        QTest::newRow("icon: to [::]") << web << icon << "https://[::]/x.png" << false;
        QTest::newRow("icon: to [::ffff:127.0.0.1]")
            << web << icon << "https://[::ffff:127.0.0.1]/x.png" << false;
        QTest::newRow("icon: to [::ffff:7f00:1]") << web << icon << "https://[::ffff:7f00:1]/x.png" << false;
        QTest::newRow("icon: to [::ffff:10.0.0.1]")
            << web << icon << "https://[::ffff:10.0.0.1]/x.png" << false;
        QTest::newRow("icon: to [::127.0.0.1]") << web << icon << "https://[::127.0.0.1]/x.png" << false;
        QTest::newRow("icon: to 10/8") << web << icon << "https://10.0.0.8/x.png" << false;
        QTest::newRow("icon: to 10.1") << web << icon << "https://10.1/x.png" << false;
        QTest::newRow("icon: to 172.16/12, first") << web << icon << "https://172.16.4.4/x.png" << false;
        QTest::newRow("icon: to 172.16/12, last") << web << icon << "https://172.31.255.255/x.png" << false;
        QTest::newRow("icon: to 192.168/16") << web << icon << "https://192.168.0.1/x.png" << false;
        QTest::newRow("icon: to 0xc0a80001") << web << icon << "https://0xc0a80001/x.png" << false;
        QTest::newRow("icon: to 100.64/10, first") << web << icon << "https://100.64.0.0/x.png" << false;
        QTest::newRow("icon: to 100.64/10, last") << web << icon << "https://100.127.255.255/x.png" << false;
        QTest::newRow("icon: to [::ffff:100.64.0.1]")
            << web << icon << "https://[::ffff:100.64.0.1]/x.png" << false;
        QTest::newRow("icon: to [::ffff:647f:ffff]")
            << web << icon << "https://[::ffff:647f:ffff]/x.png" << false;
        QTest::newRow("icon: to [::100.100.100.100]")
            << web << icon << "https://[::100.100.100.100]/x.png" << false;
        QTest::newRow("icon: to [::ffff:100.128.0.0] stays public")
            << web << icon << "https://[::ffff:100.128.0.0]/x.png" << true;
        QTest::newRow("icon: to link-local metadata")
            << web << icon << "https://169.254.169.254/latest" << false;
        QTest::newRow("icon: to fe80::/10") << web << icon << "https://[fe80::1]/x.png" << false;
        QTest::newRow("icon: to fe80::/10 with a zone")
            << web << icon << "https://[fe80::1%25eth0]/x.png" << false;
        QTest::newRow("icon: to the top of fe80::/10") << web << icon << "https://[febf::1]/x.png" << false;
        QTest::newRow("icon: to fc00::/7") << web << icon << "https://[fc00::1]/x.png" << false;
        QTest::newRow("icon: to fd00::/8") << web << icon << "https://[fd12:3456::1]/x.png" << false;
        QTest::newRow("icon: http from a public host to a private one")
            << web << "http://pay.example/card.png"
            << "http://192.168.1.1/card.png" << false;
        QTest::newRow("icon: within this machine (the demo)")
            << web << demoIcon << "http://127.0.0.1:18787/icons/other.png" << true;
        QTest::newRow("icon: from this machine to another port")
            << web << demoIcon << "http://localhost:9/card.png" << true;
        QTest::newRow("icon: from a private host to another") << web << "https://10.0.0.2/card.png"
                                                              << "https://192.168.1.5/card.png" << true;
        QTest::newRow("icon: within a mesh VPN") << web << "https://100.64.0.2/card.png"
                                                 << "https://100.101.1.1/card.png" << true;
        QTest::newRow("icon: from this machine out to the web")
            << web << demoIcon << "https://cdn.example/card.png" << true;
        QTest::newRow("icon: to file") << web << icon << "file:///etc/hostname" << false;
        QTest::newRow("icon: to qrc") << web << icon << "qrc:/icons/check.svg" << false;
        QTest::newRow("icon: to data") << web << icon << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("icon: to ftp") << web << icon << "ftp://cdn.example/card.png" << false;
        QTest::newRow("icon: to no host") << web << icon << "https:///card.png" << false;
    }

    void hops()
    {
        QFETCH(QString, rule);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, follows);
        const AddressRules::Rule check = rule == QLatin1String("service")
            ? AddressRules::Rule(AddressRules::isServiceAddress)
            : AddressRules::Rule(AddressRules::isWebAddress);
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

    // Likewise a chain that began on this machine and went out to a public host does not come
    // back in: the public host is the one that asks.
    void noWayBackFromThePublicHost()
    {
        StandInReply reply { QUrl(QStringLiteral("http://127.0.0.1:18787/icons/card.png")) };
        QSignalSpy allowed(&reply, &QNetworkReply::redirectAllowed);
        AddressRules::guardRedirects(&reply, AddressRules::isWebAddress);
        emit reply.redirected(QUrl(QStringLiteral("https://cdn.example/icons/card.png")));
        QCOMPARE(allowed.size(), 1);
        emit reply.redirected(QUrl(QStringLiteral("https://127.0.0.1:18788/icons/card.png")));
        QCOMPARE(allowed.size(), 1);
        QCOMPARE(ReplyLimits::refusal(&reply), ReplyLimits::Refusal::Redirect);
        QTRY_COMPARE(reply.aborts, 1);
    }
};

BRINDLOW_TEST_MAIN(TestAddressRules)
#include "test_addressRules.moc"
