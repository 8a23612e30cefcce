/*
 * Runs SubscribeHandler's fetch against a HostileServer that trickles, floods or resets replies on
 * either the subscription-list path or the node-list path. init points ApiEndpoints at the hostile
 * server and shortens the network time-out to 1500 ms; cleanup restores the fixture backend and
 * the default time-out, so each data row starts alike. Qt messages are captured only around the
 * first fetch, so the checks on printed output cover just that fetch.
 */
#include "hostileServer.h"
#include "networkRequest.h"
#include "subscribeHandlerFixture.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace SubscribeTest;

Q_DECLARE_METATYPE(HostileReply)

namespace {

// Collects the text of every message while captureMessage is installed; it is cleared before each
// fetch.
QStringList s_messages;

// Type and context are ignored; only the text is kept.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    s_messages.append(message);
}

// A usable VIP subscription as the backend lists it.
QJsonObject usableRecord(const QString &token)
{
    // Times are relative to now, starting a day ago and expiring in 30 days, so the record stays
    // usable whenever the test runs.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return { { "id", 9001 },
             { "user_id", Demo::UserId },
             { "subscribe_id", 3 },
             { "subscribe",
               QJsonObject { { "id", 3 }, { "name", "VIP Monthly" }, { "traffic", qint64(214748364800) } } },
             { "start_time", now - 86400 },
             { "expire_time", now + 30 * 86400 },
             { "traffic", qint64(214748364800) },
             { "download", 0 },
             { "upload", 0 },
             { "token", token },
             { "status", 1 },
             { "is_try_out", false } };
}

// Wraps records in the success envelope {"msg":"success","data":{"list":[...]}} as compact JSON.
QByteArray listOf(const QJsonArray &records)
{
    return QJsonDocument(
               QJsonObject { { "msg", "success" }, { "data", QJsonObject { { "list", records } } } })
        .toJson(QJsonDocument::Compact);
}

// Share links whose password shows if any part of the list is ever printed.
const QByteArray leakMarker = "hostile-node-password";

QByteArray nodeList(int links)
{
    QByteArray text;
    const QByteArray userInfo = QByteArray("aes-256-gcm:" + leakMarker).toBase64();
    for (int i = 0; i < links; ++i)
        text += "ss://" + userInfo + "@203.0.113." + QByteArray::number(i % 250 + 1) + ":8388#JP-"
            + QByteArray::number(i) + "\n";
    return text.toBase64();
}

} // namespace

// The fetch cycle against a backend that trickles, floods or breaks off. Every fetch ends
// within its (test-shortened) deadline with a clear failure, stores nothing it shouldn't, never
// prints a node list, and the next fetch still works.
class TestSubscribeHandlerHostile : public SubscribeHandlerFixture
{
    Q_OBJECT

private:
    HostileServer m_hostile;
    QString m_hostileBase;

private slots:
    void initTestCase()
    {
        startBackend();
        // start() returns the server's base URL; an empty one means it did not start.
        m_hostileBase = m_hostile.start();
        QVERIFY(!m_hostileBase.isEmpty());
    }

    void init()
    {
        resetState();
        m_hostile.clear();
        ApiEndpoints::setBaseUrl(m_hostileBase);
        // A short deadline makes the trickled replies time out quickly; cleanup passes 0 to return
        // to the usual limit.
        NetworkHandler::setTimeoutLimitForTesting(1500);
    }

    void cleanup()
    {
        NetworkHandler::setTimeoutLimitForTesting(0);
        ApiEndpoints::setBaseUrl(m_backend.baseUrl());
    }

    void hostileReplies_data()
    {
        QTest::addColumn<bool>("listIsHostile");
        QTest::addColumn<HostileReply>("hostile");
        QTest::addColumn<QString>("failure");

        // Every node-list failure, whatever its kind, reports this one text.
        const QString configFailure = QStringLiteral("Failed to fetch subscription config");
        // One subscription copied until the list is past the ceiling for JSON replies.
        const QByteArray copy
            = QJsonDocument(usableRecord(QStringLiteral("hostile-copy"))).toJson(QJsonDocument::Compact);
        QByteArray flood = R"({"msg":"success","data":{"list":[)" + copy;
        // The loop below can overshoot the ceiling by one copy and a comma, and "]}}" follows, so
        // two copies of headroom cover the final size.
        flood.reserve(NetworkRequest::DefaultMaxReplyBytes + 2 * copy.size());
        // The loop stops once the size exceeds DefaultMaxReplyBytes, so the list is always past
        // the JSON ceiling.
        while (flood.size() <= NetworkRequest::DefaultMaxReplyBytes)
            flood += ',' + copy;
        flood += "]}}";

        QTest::newRow("list trickled") << true << HostileReply::trickle(listOf({ usableRecord("t") }), 50)
                                       << QStringLiteral("Connection timed out");
        // An oversized JSON reply ends in the server-error text, not in the time-out text.
        QTest::newRow("list of copies past the ceiling")
            << true << HostileReply::whole(flood) << QStringLiteral("Server error, please try again later");
        QTest::newRow("node list trickled")
            << false << HostileReply::trickle(nodeList(3), 50) << configFailure;
        // MaxNodeListBytes + 1 bytes: one byte past the node-list ceiling.
        QTest::newRow("node list past the ceiling")
            << false
            << HostileReply::whole(QByteArray(SubscriptionHandler::MaxNodeListBytes + 1, 'A'), 200,
                                   "text/plain")
            << configFailure;
        // One link more than MaxNodesPerSubscription allows.
        QTest::newRow("node list with too many links")
            << false
            << HostileReply::whole(nodeList(int(SubscriptionHandler::MaxNodesPerSubscription) + 1), 200,
                                   "text/plain")
            << configFailure;
        const QByteArray broken = nodeList(200);
        // The connection is reset after half of a 200-link list has been sent.
        QTest::newRow("node list broken off")
            << false << HostileReply::resetMidBody(broken, broken.size() / 2) << configFailure;
    }

    void hostileReplies()
    {
        QFETCH(bool, listIsHostile);
        QFETCH(HostileReply, hostile);
        QFETCH(QString, failure);
        // A token per row from its data tag, e.g. "list trickled" gives "hostile-list-trickled",
        // so each row checks its own config URL.
        const QString token = QStringLiteral("hostile-%1").arg(QTest::currentDataTag()).replace(' ', '-');
        const QString configUrl = ApiEndpoints::Subscribe::Config + QStringLiteral("?token=") + token;
        const QByteArray goodList = listOf({ usableRecord(token) });
        // Only one of the two paths is hostile; the other answers normally, so the failure comes
        // from the hostile reply.
        m_hostile.on(listPath, listIsHostile ? hostile : HostileReply::whole(goodList));
        m_hostile.on(nodeListPath,
                     listIsHostile ? HostileReply::whole(nodeList(3), 200, "text/plain") : hostile);
        logIn();

        SubscribeHandler handler;
        SignalLog log(handler);
        s_messages.clear();
        // The previous handler is restored before any QVERIFY, since a failing check returns early
        // and would otherwise leave capture installed.
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        QElapsedTimer elapsed;
        elapsed.start();
        const bool finished = fetchAndWait(handler, log);
        qInstallMessageHandler(previous);
        QVERIFY(finished);
        // The 10-second bound sits well above the 1500 ms time-out; the message shows the measured
        // milliseconds.
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));

        QCOMPARE(log.entries.last(), QStringLiteral("fetchFailed: ") + failure);
        QVERIFY(!handler.isLoading());
        QVERIFY(!handler.hasFetchedNodes());
        // A failed fetch must not store a subscription under this row's config URL.
        QVERIFY(!SubscriptionHandler::getInstance()->hasSubscription(configUrl));
        const QString output = s_messages.join(QLatin1Char('\n'));
        QVERIFY2(!output.contains(QLatin1String(leakMarker)), "a node list reached the debug output");
        QVERIFY2(!output.contains(QLatin1String(nodeList(1).left(24))),
                 "a node list reached the debug output");
        // Output is capped at 20000 characters, so a flooded reply is never echoed in bulk.
        QVERIFY(output.size() < 20000);

        // Nothing is left blocked: the next fetch against a sane backend completes (at the usual
        // time-out: the hostile server may still be pushing a flood to the connection it lost).
        NetworkHandler::setTimeoutLimitForTesting(0);
        m_hostile.on(listPath, HostileReply::whole(goodList));
        m_hostile.on(nodeListPath, HostileReply::whole(nodeList(3), 200, "text/plain"));
        // A new log, so entries from the failed fetch don't count for this one.
        SignalLog next(handler);
        QVERIFY(fetchAndWait(handler, next));
        QCOMPARE(next.entries.last(), QStringLiteral("nodesFetched"));
        // The same config URL is stored once a fetch succeeds.
        QVERIFY(SubscriptionHandler::getInstance()->hasSubscription(configUrl));
    }
};

BRINDLOW_TEST_MAIN(TestSubscribeHandlerHostile)
#include "test_subscribeHandlerHostile.moc"
