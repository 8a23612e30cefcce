#include "hostileServer.h"
#include "interfaceFetches.h"
#include "networkTestSupport.h"
#include "qmlContext.h"
#include "qmlNetworkAccess.h"
#include "testEnvironment.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

// The network access the QML engine gets for its pictures, against hosts that misbehave: a host
// that takes the request and never answers, one that drips the picture a byte at a time. Its
// manager can go while a fetch runs (as it does when the window closes), and no fetch outlasts the
// deadline every request of the program has.
class TestQmlNetworkAccess : public QObject
{
    Q_OBJECT

private:
    HostileServer m_server;
    QString m_base;
    int m_addresses = 0;

    // A manager as an engine's image thread gets it from the factory.
    static std::unique_ptr<QNetworkAccessManager> manager()
    {
        return std::unique_ptr<QNetworkAccessManager>(QmlNetworkAccess::instance()->create(nullptr));
    }

    // An address of the test server at `path` that the interface fetches on purpose; each one is
    // new (Qt keeps pictures it loaded).
    QUrl allowed(const QString &path)
    {
        const QUrl url(m_base + path + QStringLiteral("?n=%1").arg(++m_addresses));
        InterfaceFetches::allow(url);
        return url;
    }

    static QByteArray pngBytes()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // What the host does with the picture's request, by name.
    static HostileReply hostReply(const QString &host)
    {
        if (host == QLatin1String("silent"))
            return HostileReply::silent();
        // A byte every 50 ms never leaves the connection idle, and the picture never ends.
        HostileReply drip = HostileReply::trickle(QByteArray(1024 * 1024, 'x'), 50);
        drip.contentType = "image/png";
        return drip;
    }

private slots:
    void initTestCase()
    {
        m_base = m_server.start();
        QVERIFY(!m_base.isEmpty());
    }

    void init() { m_server.clear(); }

    void cleanup() { resetRouteState(); }

    void misbehavingHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("takes the request, never answers") << QStringLiteral("silent");
        QTest::newRow("drips the picture") << QStringLiteral("drip");
    }

    // The manager goes while its fetch waits on the host: every reply it made goes with it, once.
    void managerGoesMidFetch_data() { misbehavingHosts_data(); }
    void managerGoesMidFetch()
    {
        QFETCH(QString, host);
        m_server.on(QStringLiteral("/icon.png"), hostReply(host));
        auto access = manager();
        QPointer<QNetworkReply> reply = access->get(QNetworkRequest(allowed(QStringLiteral("/icon.png"))));
        QTRY_COMPARE(m_server.hits(QStringLiteral("/icon.png")), 1);
        QVERIFY(reply);
        QVERIFY(!reply->isFinished());
        access.reset();
        QVERIFY(reply.isNull());
    }

    // An engine that goes while an Image of it waits on such a host: its image thread's manager
    // goes with the fetch still running, as when the window closes over the checkout sheet.
    void engineGoesMidFetch_data() { misbehavingHosts_data(); }
    void engineGoesMidFetch()
    {
        QFETCH(QString, host);
        m_server.on(QStringLiteral("/icon.png"), hostReply(host));
        const QUrl icon = allowed(QStringLiteral("/icon.png"));
        auto engine = std::make_unique<QQmlEngine>();
        prepareQmlEngine(engine.get());
        QQmlComponent component(engine.get());
        component.setData(
            QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(icon.toString()).toUtf8(), QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE(m_server.hits(QStringLiteral("/icon.png")), 1);
        QCOMPARE(image->property("status").toInt(), 2); // Image.Loading
        image.reset();
        engine.reset();
    }

    // Neither host keeps a picture loading past the deadline of every request: the fetch fails as
    // a time-out, with nothing to read. The deadline is lowered for the test (as every request's
    // is, through the request layer's seam); the wait below only bounds a test gone wrong.
    void deadlineEndsAFetch_data() { misbehavingHosts_data(); }
    void deadlineEndsAFetch()
    {
        QFETCH(QString, host);
        m_server.on(QStringLiteral("/icon.png"), hostReply(host));
        NetworkHandler::setTimeoutLimitForTesting(300);
        auto access = manager();
        std::unique_ptr<QNetworkReply> reply(
            access->get(QNetworkRequest(allowed(QStringLiteral("/icon.png")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 60000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(reply->error(), QNetworkReply::TimeoutError);
        QCOMPARE(reply->readAll(), QByteArray());
        QCOMPARE(m_server.hits(QStringLiteral("/icon.png")), 1);
    }

    // An icon host may move its file: a hop is followed to another path or another host (the
    // servers here are on this machine, and a hop within it stays allowed; a public host may not
    // reach in, see the hop table of the address rules), never to what is not the web (a file,
    // inline data, the program's resources).
    void redirectHops_data()
    {
        QTest::addColumn<QString>("hop"); // %1: this server, %2: another one on this machine
        QTest::addColumn<int>("error"); // -1: any error
        QTest::newRow("the same host, another path") << "%1/other.png" << int(QNetworkReply::NoError);
        QTest::newRow("another host") << "%2/card.png" << int(QNetworkReply::NoError);
        QTest::newRow("a file") << "file:///etc/hostname" << -1;
        QTest::newRow("inline data") << "data:image/png;base64,iVBORw0KGgo=" << -1;
        QTest::newRow("the program's resources") << "qrc:/icons/check.svg" << -1;
    }

    void redirectHops()
    {
        QFETCH(QString, hop);
        QFETCH(int, error);
        HostileServer other;
        const QString otherBase = other.start();
        QVERIFY(!otherBase.isEmpty());
        const QByteArray png = pngBytes();
        other.on(QStringLiteral("/card.png"), HostileReply::whole(png, 200, "image/png"));
        m_server.on(QStringLiteral("/other.png"), HostileReply::whole(png, 200, "image/png"));
        const QUrl target(
            QString(hop).replace(QLatin1String("%1"), m_base).replace(QLatin1String("%2"), otherBase));
        m_server.on(QStringLiteral("/icon.png"), HostileReply::redirect(target.toEncoded()));

        auto access = manager();
        std::unique_ptr<QNetworkReply> reply(
            access->get(QNetworkRequest(allowed(QStringLiteral("/icon.png")))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 60000);
        QCOMPARE(m_server.hits(QStringLiteral("/icon.png")), 1);
        const int hopHits
            = other.hits(QStringLiteral("/card.png")) + m_server.hits(QStringLiteral("/other.png"));
        if (error == int(QNetworkReply::NoError)) {
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(QImage::fromData(reply->readAll()).size(), QSize(4, 4));
            QCOMPARE(hopHits, 1);
            return;
        }
        if (error >= 0)
            QCOMPARE(int(reply->error()), error);
        else
            QVERIFY(reply->error() != QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray());
        QCOMPARE(hopHits, 0);
    }

    // The same deadline leaves a picture that comes in time alone.
    void pictureInTimeArrives()
    {
        const QByteArray png = pngBytes();
        m_server.on(QStringLiteral("/icon.png"), HostileReply::whole(png, 200, "image/png"));
        auto access = manager();
        std::unique_ptr<QNetworkReply> reply(
            access->get(QNetworkRequest(allowed(QStringLiteral("/icon.png")))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 60000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(QImage::fromData(reply->readAll()).size() == QSize(4, 4));
    }
};

BRINDLOW_TEST_MAIN(TestQmlNetworkAccess)
#include "test_qmlNetworkAccess.moc"
