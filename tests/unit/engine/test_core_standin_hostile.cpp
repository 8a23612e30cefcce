#include "coreStandinFixture.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

// The control API against a hostile local process. The stand-in runs inside the program, so a
// connection it holds costs the program a descriptor: hoarded, idle, trickling and garbage
// connections must all end, and the program must still get its answer.
class TestCoreStandinHostile : public CoreStandinFixture
{
    Q_OBJECT

private:
    // Sends `bytes` one at a time, `intervalMs` apart, until the core closes the connection; the
    // answer, and how long the connection lasted.
    QByteArray trickle(const QByteArray &bytes, int intervalMs, qint64 *lastedMs)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(10000))
            return "not connected";
        QElapsedTimer elapsed;
        elapsed.start();
        QByteArray answer;
        qsizetype sent = 0;
        while (socket.state() == QAbstractSocket::ConnectedState && elapsed.elapsed() < 20000) {
            if (sent < bytes.size()) {
                socket.write(bytes.mid(sent++, 1));
                socket.waitForBytesWritten(1000);
            }
            if (socket.waitForReadyRead(intervalMs))
                answer += socket.readAll();
        }
        answer += socket.readAll();
        *lastedMs = elapsed.elapsed();
        return answer;
    }

private slots:
    void init() { setUp(); }
    void cleanup()
    {
        qunsetenv("BRINDLOW_CORE_STANDIN_REQUEST_DEADLINE_MS");
        tearDown();
    }

    // A process that opens far more connections than the cap and leaves them idle: the oldest
    // make room, the core's side stays within the cap, and the program's request is answered.
    void hoardedConnectionsDontLockOutTheProgram()
    {
        QCOMPARE(startCore(m_configPath), QString());
        constexpr int hoard = 200;
        constexpr int cap = 64; // the stand-in's ControlApiLimits::maxConnections
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        int closedByCore = 0;
        for (int i = 0; i < hoard; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            connect(socket.get(), &QTcpSocket::disconnected, this, [&closedByCore] { ++closedByCore; });
            socket->connectToHost(QHostAddress::LocalHost, m_port);
            QVERIFY(socket->waitForConnected(10000));
            sockets.push_back(std::move(socket));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(closedByCore >= hoard - cap, qPrintable(QString::number(closedByCore)),
                                  20000);

        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 204);
        QCOMPARE(selectorNow(), QStringLiteral("US-VIP-1"));
    }

    void slowOrSilentPeersAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("connects and says nothing") << QByteArray() << QByteArray();
        QTest::newRow("one byte per write")
            << QByteArray("GET /proxies HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") << QByteArray("HTTP/1.1 408 ");
        QTest::newRow("request line without end")
            << QByteArray("GET /proxies") << QByteArray("HTTP/1.1 408 ");
    }

    // Trickled one byte every 50 ms, a request would take longer than the deadline to arrive.
    void slowOrSilentPeersAreCutOff()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answer);
        qputenv("BRINDLOW_CORE_STANDIN_REQUEST_DEADLINE_MS", "400");
        QCOMPARE(startCore(m_configPath), QString());
        qint64 lasted = 0;
        const QByteArray received = trickle(bytes, 50, &lasted);
        QVERIFY2(received.startsWith(answer), received.constData());
        QVERIFY2(lasted >= 300 && lasted < 5000, qPrintable(QString::number(lasted)));
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 204);
    }

    void garbageIsTurnedAwayAtOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("random bytes") << QByteArray("\x8f\x13\xd2\x07\x99\xfe\x41\x00", 8);
        QTest::newRow("bare carriage return") << QByteArray("GET /proxies HTTP/1.1\rHost: x");
        QTest::newRow("carriage return after the method") << QByteArray("GET\r/proxies");
        QTest::newRow("TLS hello") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
    }

    // Bytes that can't begin a request end the connection before any deadline would.
    void garbageIsTurnedAwayAtOnce()
    {
        QFETCH(QByteArray, bytes);
        qputenv("BRINDLOW_CORE_STANDIN_REQUEST_DEADLINE_MS", "60000");
        QCOMPARE(startCore(m_configPath), QString());
        QElapsedTimer elapsed;
        elapsed.start();
        const QByteArray answer = exchange({ bytes });
        QVERIFY2(answer.startsWith("HTTP/1.1 400 "), answer.constData());
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 204);
    }

    // A keep-alive connection gets a fresh deadline for each request, so a client that talks
    // promptly is never cut off between requests.
    void promptKeepAliveClientIsServed()
    {
        // Four pauses of under a third of the deadline each: together past it, each well within it
        // even when a busy machine stretches them.
        qputenv("BRINDLOW_CORE_STANDIN_REQUEST_DEADLINE_MS", "1000");
        QCOMPARE(startCore(m_configPath), QString());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(socket.waitForConnected(10000));
        const QByteArray get = "GET /proxies/proxy HTTP/1.1\r\nAuthorization: Bearer " + kSecret + "\r\n\r\n";
        for (int i = 0; i < 4; ++i) {
            QTest::qWait(300);
            socket.write(get);
            QVERIFY(socket.waitForReadyRead(5000));
            QVERIFY(socket.readAll().startsWith("HTTP/1.1 200 "));
        }
    }
};

BRINDLOW_TEST_MAIN(TestCoreStandinHostile)
#include "test_core_standin_hostile.moc"
