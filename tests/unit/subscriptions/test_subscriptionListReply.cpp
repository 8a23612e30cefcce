/*
 * Drives readSubscriptionListReply directly with parsed JSON envelopes, with no network and no
 * application object. Table rows map each reply to an outcome (Success, Failure or Malformed) and
 * an expected record count, and every row also checks that a problem text is present exactly when
 * the reply is Malformed. Further slots check the fields of a read record and that the reply's msg
 * comes from API::replyMessage.
 */
#include "apiCommon.h"
#include "subscriptionListReply.h"

#include <QJsonDocument>
#include <QtTest>

// Registered so Outcome can be a QTest data column.
Q_DECLARE_METATYPE(SubscriptionListReply::Outcome)

// Which "success" replies of the subscription list are lists, and which are refused as
// unreadable. Kinds follow the reading rules: a 64-bit number may be decimal text, a 32-bit one
// may not (it would read as 0 and make a live subscription look dead).
class TestSubscriptionListReply : public QObject
{
    Q_OBJECT

private:
    // Wraps one or more comma-separated records in a success envelope with a list.
    static QByteArray withRecord(const QByteArray &record)
    {
        return R"({"msg":"success","data":{"list":[)" + record + "]}}";
    }

private slots:
    void outcomes_data()
    {
        using Outcome = SubscriptionListReply::Outcome;
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("records");

        // traffic is given as decimal text, which a 64-bit field accepts.
        const QByteArray good
            = R"({"id":1,"token":"abc","status":1,"expire_time":1900000000,)"
              R"("traffic":"107374182400","is_try_out":false,"subscribe":{"name":"VIP"},"nodes":[]})";
        QTest::newRow("one record") << withRecord(good) << Outcome::Success << 1;
        QTest::newRow("nulls read as defaults")
            << withRecord(R"({"token":"a","status":null,"subscribe":null,"expire_time":null})")
            << Outcome::Success << 1;
        // A missing data field, a null data field or a null list each count as success with zero
        // records.
        QTest::newRow("no data") << QByteArray(R"({"msg":"success"})") << Outcome::Success << 0;
        QTest::newRow("data null") << QByteArray(R"({"msg":"success","data":null})") << Outcome::Success << 0;
        QTest::newRow("list null") << QByteArray(R"({"msg":"success","data":{"list":null}})")
                                   << Outcome::Success << 0;
        // "Success" with a capital S is not success, so the reply is a Failure and its "x" list is
        // never checked as Malformed.
        QTest::newRow("not success") << QByteArray(R"({"msg":"Success","data":{"list":"x"}})")
                                     << Outcome::Failure << 0;
        // Text that is not JSON parses to an empty object, which reads as a Failure.
        QTest::newRow("not JSON") << QByteArray("<html>") << Outcome::Failure << 0;

        // A data field of the wrong type is Malformed, unlike a missing or null one.
        QTest::newRow("data is text")
            << QByteArray(R"({"msg":"success","data":"x"})") << Outcome::Malformed << 0;
        QTest::newRow("list is an object")
            << QByteArray(R"({"msg":"success","data":{"list":{}}})") << Outcome::Malformed << 0;
        QTest::newRow("record is null") << withRecord("null") << Outcome::Malformed << 0;
        QTest::newRow("token is a number") << withRecord(R"({"token":7})") << Outcome::Malformed << 0;
        // status is a 32-bit field, so decimal text is refused.
        QTest::newRow("status is text") << withRecord(R"({"status":"1"})") << Outcome::Malformed << 0;
        QTest::newRow("expire_time is not a number")
            << withRecord(R"({"expire_time":"soon"})") << Outcome::Malformed << 0;
        // is_try_out must be a JSON boolean; the number 1 is refused.
        QTest::newRow("is_try_out is 1") << withRecord(R"({"is_try_out":1})") << Outcome::Malformed << 0;
        QTest::newRow("plan name is a number")
            << withRecord(R"({"subscribe":{"name":3}})") << Outcome::Malformed << 0;
        QTest::newRow("plan is text") << withRecord(R"({"subscribe":"VIP"})") << Outcome::Malformed << 0;

        // limit starts with one record and the loop adds MaxRecords - 1 more, e.g. MaxRecords 3
        // gives good,good,good.
        QByteArray limit = good;
        QByteArray over = good;
        for (int i = 1; i < SubscriptionListLimits::MaxRecords; ++i)
            limit += "," + good;
        over = limit + "," + good;
        QTest::newRow("as many records as allowed")
            << withRecord(limit) << Outcome::Success << SubscriptionListLimits::MaxRecords;
        // One record past the limit makes the whole reply Malformed, with no records kept.
        QTest::newRow("one record more") << withRecord(over) << Outcome::Malformed << 0;
    }

    void outcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, records);
        const SubscriptionListReply read = readSubscriptionListReply(QJsonDocument::fromJson(reply).object());
        QTEST(read.outcome, "outcome");
        QCOMPARE(int(read.records.size()), records);
        // The problem text is empty exactly when the outcome is not Malformed.
        QCOMPARE(read.problem.isEmpty(), read.outcome != SubscriptionListReply::Outcome::Malformed);
    }

    void readsTheRecords()
    {
        const SubscriptionListReply read = readSubscriptionListReply(
            QJsonDocument::fromJson(
                withRecord(R"({"token":"t1","traffic":"1024","subscribe":{"name":"VIP"}})"))
                .object());
        QCOMPARE(read.outcome, SubscriptionListReply::Outcome::Success);
        QCOMPARE(read.records.at(0).token, QStringLiteral("t1"));
        // The text "1024" is read as the number 1024.
        QCOMPARE(read.records.at(0).traffic, 1024);
        QCOMPARE(read.records.at(0).subscribe.name, QStringLiteral("VIP"));
        QCOMPARE(read.msg, QStringLiteral("success"));
    }

    // The list's "msg" is shown and logged like every reply's: read by the envelope's one rule,
    // never as it came.
    void msgReadByTheEnvelopeRule_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<bool>("success");
        QTest::newRow("success") << QStringLiteral("success") << true;
        QTest::newRow("refusal") << QStringLiteral("Invalid token") << false;
        QTest::newRow("multi-line") << QStringLiteral("first\r\nsecond\n\tthird") << false;
        QTest::newRow("control characters") << QStringLiteral("bell\x07 escape\x1b[2J end") << false;
        QTest::newRow("token in it") << QStringLiteral("bad link /api/subscribe?token=abcdef0123456789")
                                     << false;
        QTest::newRow("HTML page") << QStringLiteral("<html><title>502 Bad Gateway</title><body>")
                + QString(100000, QLatin1Char('x'))
                                   << false;
    }

    void msgReadByTheEnvelopeRule()
    {
        QFETCH(QString, msg);
        QFETCH(bool, success);
        // The envelope holds only msg, so whether it counts as success depends on msg alone.
        const QJsonObject envelope { { QStringLiteral("msg"), msg } };
        const SubscriptionListReply read = readSubscriptionListReply(envelope);
        QCOMPARE(read.outcome == SubscriptionListReply::Outcome::Success, success);
        // read.msg must equal what API::replyMessage makes of the same envelope, not the raw text.
        QCOMPARE(read.msg, API::replyMessage(envelope));
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestSubscriptionListReply)
#include "test_subscriptionListReply.moc"
