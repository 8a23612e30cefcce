#include "api.h"
#include "contentBounds.h"
#include "networkError.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>

#include <limits>
#include <string_view>

namespace {
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestApiRecords : public QObject
{
    Q_OBJECT

private slots:
    void successTest_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("success");
        QTest::newRow("success") << QByteArray("{\"msg\":\"success\"}") << true;
        QTest::newRow("capital S") << QByteArray("{\"msg\":\"Success\"}") << false;
        QTest::newRow("trailing blank") << QByteArray("{\"msg\":\"success \"}") << false;
        QTest::newRow("leading blank") << QByteArray("{\"msg\":\" success\"}") << false;
        QTest::newRow("line break after it") << QByteArray("{\"msg\":\"success\\n\"}") << false;
        QTest::newRow("control character before it") << QByteArray("{\"msg\":\"\\u0007success\"}") << false;
        QTest::newRow("empty object") << QByteArray("{}") << false;
        QTest::newRow("not an object") << QByteArray("[\"success\"]") << false;
        QTest::newRow("number") << QByteArray("{\"msg\":1}") << false;
    }

    void successTest()
    {
        QFETCH(QByteArray, json);
        const API::LoginResponse reply = API::fromJson<API::LoginResponse>(parse(json));
        QTEST(reply.msg == API::SuccessMsg, "success");
    }

    void int32Field_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("7") << 7;
        QTest::newRow("whole float") << QByteArray("12.0") << 12;
        QTest::newRow("fraction") << QByteArray("12.5") << 0;
        QTest::newRow("beyond 32 bits") << QByteArray("3000000000") << 0;
        QTest::newRow("numeric text") << QByteArray("\"7\"") << 0;
        QTest::newRow("boolean") << QByteArray("true") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
    }

    void int32Field()
    {
        QFETCH(QByteArray, value);
        const auto plan = API::fromJson<API::Subscribe>(parse("{\"replacement\":" + value + "}"));
        QTEST(plan.replacement, "expected");
    }

    // Traffic, times and the reset price are 64-bit figures: a number or its decimal text within
    // the field's range; what does not convert is no figure (see figuresOutOfRange).
    void int64Field_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("100 GiB") << QByteArray("107374182400") << qint64(107374182400);
        QTest::newRow("3e9") << QByteArray("3000000000") << qint64(3000000000);
        QTest::newRow("numeric text") << QByteArray("\"1767225600\"") << qint64(1767225600);
        QTest::newRow("text not a number") << QByteArray("\"soon\"") << API::InvalidInt64;
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("object") << QByteArray("{}") << API::InvalidInt64;
    }

    void int64Field()
    {
        QFETCH(QByteArray, value);
        const auto item = API::fromJson<API::UserSubscribeItem>(
            parse("{\"traffic\":" + value + ",\"expire_time\":" + value
                  + ",\"subscribe\":{\"replacement\":" + value + "}}"));
        QTEST(item.traffic, "expected");
        QTEST(item.expire_time, "expected");
        QTEST(item.subscribe.replacement, "expected");
    }

    // The plain 64-bit kind, as the handlers read counts of their own (a list's total).
    void plainInt64_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << QJsonValue(qint64(5000000000)) << qint64(5000000000);
        QTest::newRow("numeric text") << QJsonValue(QStringLiteral("12")) << qint64(12);
        QTest::newRow("text not a number") << QJsonValue(QStringLiteral("soon")) << qint64(0);
        QTest::newRow("object") << QJsonValue(QJsonObject {}) << qint64(0);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
    }

    void plainInt64()
    {
        QFETCH(QJsonValue, value);
        QTEST(API::Read::int64(value), "expected");
    }

    // Each figure's range, as the records read it: `money` for amounts of money and points,
    // `traffic` for bytes, `time` for times (NaN and API::InvalidInt64: invalid). Traffic and times
    // of 0 or less are readings (no limit, none), kept as received.
    void figuresOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("money");
        QTest::addColumn<qint64>("traffic");
        QTest::addColumn<qint64>("time");
        const double noMoney = API::InvalidAmount;
        const qint64 none = API::InvalidInt64;
        QTest::newRow("zero") << QByteArray("0") << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("ordinary") << QByteArray("1999") << 1999.0 << qint64(1999) << qint64(1999);
        QTest::newRow("a fraction of a cent") << QByteArray("0.5") << 0.5 << qint64(1) << qint64(1);
        QTest::newRow("null") << QByteArray("null") << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("-1") << QByteArray("-1") << noMoney << qint64(-1) << qint64(-1);
        QTest::newRow("negative") << QByteArray("-1299") << noMoney << qint64(-1299) << qint64(-1299);
        // The lowest 64-bit number marks an invalid figure; received, it reads one higher.
        QTest::newRow("lowest 64-bit number")
            << QByteArray("-9223372036854775808") << noMoney << std::numeric_limits<qint64>::min() + 1
            << std::numeric_limits<qint64>::min() + 1;
        QTest::newRow("1e308") << QByteArray("1e308") << noMoney << none << none;
        QTest::newRow("-1e308") << QByteArray("-1e308") << noMoney << none << none;
        QTest::newRow("below the 64-bit range as text")
            << QByteArray("\"-9223372036854775809\"") << noMoney << none << none;
        QTest::newRow("2^53 - 1") << QByteArray("9007199254740991") << 9007199254740991.0
                                  << qint64(9007199254740991) << none;
        QTest::newRow("2^53") << QByteArray("9007199254740992") << noMoney << qint64(9007199254740992)
                              << none;
        QTest::newRow("2^63 - 1") << QByteArray("9223372036854775807") << noMoney
                                  << std::numeric_limits<qint64>::max() << none;
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << noMoney << none << none;
        QTest::newRow("2^63 as text") << QByteArray("\"9223372036854775808\"") << noMoney << none << none;
        QTest::newRow("end of 9999") << QByteArray("253402300799999") << 253402300799999.0
                                     << qint64(253402300799999) << qint64(253402300799999);
        QTest::newRow("past 9999") << QByteArray("253402300800000") << 253402300800000.0
                                   << qint64(253402300800000) << none;
        // The floating kind takes no text; the 64-bit kind takes decimal text in its range.
        QTest::newRow("numeric text") << QByteArray("\"1299\"") << noMoney << qint64(1299) << qint64(1299);
        QTest::newRow("negative text") << QByteArray("\"-5\"") << noMoney << qint64(-5) << qint64(-5);
        QTest::newRow("boolean") << QByteArray("true") << noMoney << none << none;
        QTest::newRow("array") << QByteArray("[1]") << noMoney << none << none;
    }

    void figuresOutOfRange()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, money);
        QFETCH(qint64, traffic);
        QFETCH(qint64, time);

        const auto user = API::fromJson<API::User>(
            parse("{\"balance\":" + value + ",\"gift_amount\":" + value + ",\"created_at\":" + value + "}"));
        QCOMPARE(user.balance, money);
        QCOMPARE(user.gift_amount, money);
        QCOMPARE(user.created_at, time);
        const auto plan = API::fromJson<API::Subscribe>(
            parse("{\"traffic\":" + value + ",\"updated_at\":" + value + "}"));
        QCOMPARE(plan.traffic, traffic);
        QCOMPARE(plan.updated_at, time);
        const auto preview = API::fromJson<API::PreOrderResponse>(parse(
            "{\"data\":{\"price\":" + value + ",\"amount\":" + value + ",\"fee_amount\":" + value + "}}"));
        QCOMPARE(preview.data.price, money);
        QCOMPARE(preview.data.amount, money);
        QCOMPARE(preview.data.fee_amount, money);
        const auto item = API::fromJson<API::UserSubscribeItem>(
            parse("{\"traffic\":" + value + ",\"download\":" + value + ",\"upload\":" + value
                  + ",\"expire_time\":" + value + ",\"reset_time\":" + value + "}"));
        QCOMPARE(item.traffic, traffic);
        QCOMPARE(item.download, traffic);
        QCOMPARE(item.upload, traffic);
        QCOMPARE(item.expire_time, time);
        QCOMPARE(item.reset_time, time);
        const auto ticket = API::fromJson<API::Ticket>(parse("{\"created_at\":" + value + "}"));
        QCOMPARE(ticket.created_at, time);
        const auto order = API::fromJson<API::OrderDetail>(
            parse("{\"amount\":" + value + ",\"commission\":" + value + "}"));
        QCOMPARE(order.amount, money);
        QCOMPARE(order.commission.has_value(), value != "null");
    }

    // A reset price is money of the 64-bit kind: whole hundredths below 2^53, decimal text too.
    void wholeMoney_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("ordinary") << QByteArray("990") << qint64(990);
        QTest::newRow("text") << QByteArray("\"990\"") << qint64(990);
        QTest::newRow("2^53 - 1") << QByteArray("9007199254740991") << qint64(9007199254740991);
        QTest::newRow("2^63 - 1") << QByteArray("9223372036854775807") << API::InvalidInt64;
        QTest::newRow("negative") << QByteArray("-990") << API::InvalidInt64;
        QTest::newRow("1e308") << QByteArray("1e308") << API::InvalidInt64;
    }

    void wholeMoney()
    {
        QFETCH(QByteArray, value);
        const auto item
            = API::fromJson<API::UserSubscribeItem>(parse("{\"subscribe\":{\"replacement\":" + value + "}}"));
        QTEST(item.subscribe.replacement, "expected");
    }

    // A plan's unit price is of the floating kind: a number, and 0 when it is missing or of
    // another kind (the catalogue's preview then prices the plan); a number below 0 or past the
    // money range is invalid, and its plan is not offered.
    void planUnitPrice_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<double>("expected");
        QTest::newRow("ordinary") << QByteArray(R"("unit_price":1299)") << 1299.0;
        QTest::newRow("free") << QByteArray(R"("unit_price":0)") << 0.0;
        QTest::newRow("missing") << QByteArray(R"("id":1)") << 0.0;
        QTest::newRow("null") << QByteArray(R"("unit_price":null)") << 0.0;
        QTest::newRow("numeric text") << QByteArray(R"("unit_price":"1299")") << 0.0;
        QTest::newRow("boolean") << QByteArray(R"("unit_price":true)") << 0.0;
        QTest::newRow("object") << QByteArray(R"("unit_price":{})") << 0.0;
        QTest::newRow("-1") << QByteArray(R"("unit_price":-1)") << API::InvalidAmount;
        QTest::newRow("1e308") << QByteArray(R"("unit_price":1e308)") << API::InvalidAmount;
        QTest::newRow("2^53") << QByteArray(R"("unit_price":9007199254740992)") << API::InvalidAmount;
    }

    void planUnitPrice()
    {
        QFETCH(QByteArray, members);
        QFETCH(double, expected);
        const double price = API::fromJson<API::Subscribe>(parse("{" + members + "}")).unit_price;
        if (qIsNaN(expected))
            QVERIFY2(!API::isValid(price), qPrintable(QString::number(price)));
        else
            QCOMPARE(price, expected);
    }

    // Elsewhere too a missing amount is 0.
    void missingAmountsAreZero()
    {
        QCOMPARE(API::fromJson<API::User>(parse("{}")).balance, 0.0);
        QCOMPARE(API::fromJson<API::PreOrderResponse>(parse("{\"data\":{}}")).data.amount, 0.0);
    }

    void flagAndTextFields_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("text");
        QTest::newRow("true") << QByteArray("true") << true << "";
        QTest::newRow("number 1") << QByteArray("1") << false << "";
        QTest::newRow("text true") << QByteArray("\"true\"") << false << "true";
        QTest::newRow("null") << QByteArray("null") << false << "";
        QTest::newRow("array") << QByteArray("[1]") << false << "";
    }

    void flagAndTextFields()
    {
        QFETCH(QByteArray, value);
        const auto announcement
            = API::fromJson<API::Announcement>(parse("{\"popup\":" + value + ",\"title\":" + value + "}"));
        QTEST(announcement.popup, "flag");
        QTEST(announcement.title, "text");
    }

    void optionalFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("adminPresent");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("deletedPresent");
        QTest::newRow("missing") << QByteArray("{}") << false << false << false;
        QTest::newRow("null") << QByteArray("{\"is_admin\":null,\"deleted_at\":null}") << false << false
                              << false;
        QTest::newRow("false and zero")
            << QByteArray("{\"is_admin\":false,\"deleted_at\":0}") << true << false << true;
        QTest::newRow("wrong kinds") << QByteArray("{\"is_admin\":\"yes\",\"deleted_at\":\"x\"}") << true
                                     << false << true;
        QTest::newRow("true") << QByteArray("{\"is_admin\":true,\"deleted_at\":5}") << true << true << true;
    }

    void optionalFields()
    {
        QFETCH(QByteArray, json);
        const API::User user = API::fromJson<API::User>(parse(json));
        QTEST(user.is_admin.has_value(), "adminPresent");
        QTEST(user.is_admin.value_or(false), "admin");
        QTEST(user.deleted_at.has_value(), "deletedPresent");
    }

    void sendCodeOptionalCode()
    {
        const auto withNumber
            = API::fromJson<API::SendCodeResponse>(parse("{\"msg\":\"success\",\"data\":{\"code\":5}}"));
        QVERIFY(withNumber.code.has_value());
        QVERIFY(withNumber.code->isEmpty());
        QVERIFY(!withNumber.status);
        const auto withNull
            = API::fromJson<API::SendCodeResponse>(parse("{\"data\":{\"status\":true,\"code\":null}}"));
        QVERIFY(!withNull.code.has_value());
        QVERIFY(withNull.status);
        const auto withEmpty = API::fromJson<API::SendCodeResponse>(parse("{\"data\":{\"code\":\"\"}}"));
        QVERIFY(withEmpty.code.has_value());
    }

    void recordLists()
    {
        const auto items = API::arrayFromJson<API::Ticket>(
            QJsonDocument::fromJson("[{\"id\":1},5,null,{\"id\":2,\"follow\":null}]").array());
        QCOMPARE(items.size(), size_t(4));
        QCOMPARE(items[0].id, 1);
        QCOMPARE(items[1].id, 0);
        QCOMPARE(items[2].id, 0);
        QCOMPARE(items[3].id, 2);
        QVERIFY(items[3].follow.empty());

        const QStringList texts = API::strArrayFromJson(QJsonDocument::fromJson("[\"JP-1\",3,null]").array());
        QCOMPARE(texts, (QStringList { QStringLiteral("JP-1"), QString(), QString() }));

        const auto plan
            = API::fromJson<API::Subscribe>(parse("{\"nodes\":[1,{\"id\":2},3.5,4],\"discount\":[7]}"));
        QCOMPARE(plan.nodes, (std::vector<int> { 1, 0, 0, 4 }));
        QCOMPARE(plan.discount.size(), size_t(1));
        QCOMPARE(plan.discount[0].quantity, 0);

        const auto item = API::fromJson<API::UserSubscribeItem>(parse("{\"nodes\":[1,2],\"subscribe\":7}"));
        QCOMPARE(item.nodes.size(), size_t(2));
        QCOMPARE(item.nodes[0].id, 0);
        QVERIFY(item.subscribe.name.isEmpty());
        QVERIFY(!item.subscribe.renewal_reset);

        const auto wrongKinds = API::fromJson<API::User>(parse("{\"auth_methods\":{},\"rules\":5}"));
        QVERIFY(wrongKinds.auth_methods.empty());
        QVERIFY(wrongKinds.rules.isEmpty());
    }

    void envelopeShapes()
    {
        // msg "success" without data: a success with a default payload.
        const auto login = API::fromJson<API::LoginResponse>(parse("{\"msg\":\"success\"}"));
        QCOMPARE(login.msg, API::SuccessMsg);
        QVERIFY(login.token.isEmpty());
        // data given as an array reads as a default payload.
        const auto config
            = API::fromJson<API::SiteConfigResponse>(parse("{\"msg\":\"success\",\"data\":[1]}"));
        QVERIFY(config.data.currency_symbol.isEmpty());
        const auto plans = API::fromJson<API::PortalSubscribeListResponse>(parse("{\"data\":\"x\"}"));
        QVERIFY(plans.list.empty());
        const auto announcements = API::fromJson<API::AnnouncementListResponse>(
            parse("{\"data\":{\"total\":\"12\",\"announcements\":[{\"id\":3,\"pinned\":1}]}}"));
        QCOMPARE(announcements.total, 0);
        QCOMPARE(announcements.announcements.size(), size_t(1));
        QVERIFY(!announcements.announcements[0].pinned);
    }

    void siteAndRegistrationConfig()
    {
        const QJsonObject reply = parse(
            "{\"msg\":\"success\",\"data\":{\"site_name\":\"Brindlow VPN\",\"custom_data\":{\"a\":1},"
            "\"currency\":{\"currency_unit\":\"USD\",\"currency_symbol\":\"$\"},"
            "\"auth\":{\"mobile\":{\"enable\":true,\"whitelist\":[\"86\",1]},"
            "\"email\":{\"enable\":true,\"enable_verify\":true,\"domain_suffix_list\":[\"a.example\"]}}}}");
        const auto site = API::fromJson<API::SiteConfigResponse>(reply);
        QCOMPARE(site.data.site_name, QStringLiteral("Brindlow VPN"));
        QCOMPARE(site.data.currency_symbol, QStringLiteral("$"));
        QVERIFY(site.data.custom_data.isEmpty());
        const auto methods = API::fromJson<API::GlobalConfigResponse>(reply);
        QVERIFY(methods.data.mobile.enable);
        QVERIFY(!methods.data.mobile.enable_whitelist);
        QCOMPARE(methods.data.mobile.whitelist, (QStringList { QStringLiteral("86"), QString() }));
        QVERIFY(methods.data.email.enable_verify);
        QVERIFY(methods.data.email.domain_suffix_list.isEmpty());
        const auto bare
            = API::fromJson<API::GlobalConfigResponse>(parse("{\"msg\":\"success\",\"data\":{}}"));
        QVERIFY(!bare.data.mobile.enable && !bare.data.email.enable);
    }

    void orderRecords()
    {
        const auto checkout
            = API::fromJson<API::CheckoutResponse>(parse("{\"msg\":\"success\",\"data\":{\"type\":\"url\","
                                                         "\"payurl\":\"\",\"pay_url\":null,\"qrcode\":3}}"));
        QCOMPARE(checkout.data.type, QStringLiteral("url"));
        QVERIFY(checkout.data.payurl.has_value() && checkout.data.payurl->isEmpty());
        QVERIFY(!checkout.data.pay_url.has_value());
        QVERIFY(checkout.data.qrcode.has_value() && checkout.data.qrcode->isEmpty());
        QVERIFY(!checkout.data.checkout_url.has_value());

        const auto detail = API::fromJson<API::OrderDetailResponse>(parse("{\"msg\":\"success\"}"));
        QVERIFY(!detail.data.commission.has_value());
        QCOMPARE(detail.data.payment.id, 0);
        QVERIFY(detail.data.subscribe.name.isEmpty());
        const auto withCommission = API::fromJson<API::OrderDetail>(parse("{\"commission\":0,\"status\":2}"));
        QVERIFY(withCommission.commission.has_value());
        QCOMPARE(withCommission.status, 2);

        const auto preview
            = API::fromJson<API::PreOrderResponse>(parse("{\"data\":{\"amount\":1999,\"coupon\":7}}"));
        QCOMPARE(preview.data.amount, 1999.0);
        QVERIFY(preview.data.coupon.isEmpty());
        QCOMPARE(API::fromJson<API::PurchaseResponse>(parse("{\"data\":{\"order_no\":\"B2026\"}}")).order_no,
                 QStringLiteral("B2026"));
    }
    // A backend's "msg" is shown in the window and written to the log: whatever it holds, every
    // reader (the records, and the handlers that read the envelope themselves) gives the same
    // short line of plain text.
    void messagesAreShortPlainExcerpts_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("shown");

        QString page = QStringLiteral("<!DOCTYPE html><html><head><title>503 Service Unavailable</title>"
                                      "<script>var a = 1;</script></head><body>");
        page += QString(5 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("</body></html>");
        const QString huge(5 * 1024 * 1024, QLatin1Char('m'));
        QTest::newRow("success word") << QStringLiteral("success") << QStringLiteral("success");
        QTest::newRow("ordinary refusal") << QStringLiteral("Invalid code") << QStringLiteral("Invalid code");
        QTest::newRow("5 MB of text") << huge << huge.left(NetworkError::MaxExcerptChars) + QChar(0x2026);
        QTest::newRow("5 MB HTML page") << page
                                        << QStringLiteral("503 Service Unavailable ")
                + QString(NetworkError::MaxExcerptChars - 24, QLatin1Char('x')) + QChar(0x2026);
        QTest::newRow("multi-line") << QStringLiteral("first line\r\nsecond line\n\n\tthird")
                                    << QStringLiteral("first line second line third");
        QTest::newRow("control characters")
            << QString::fromUtf16(u"bell\x07 escape\x1b[2J nul\x00 c1\x9b end", 29)
            << QStringLiteral("bell escape [2J nul c1 end");
        QTest::newRow("token in it") << QStringLiteral("bad link /api/subscribe?token=abcdef0123456789")
                                     << QStringLiteral("bad link /api/subscribe?token=<redacted>");
        const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJVc2VySWQiOjQyfQ.c2lnbmF0dXJlX2J5dGVz");
        QTest::newRow("session token after token=")
            << "invalid token=" + jwt << QStringLiteral("invalid token=<redacted>");
        QTest::newRow("bare session token")
            << "session " + jwt + " refused" << QStringLiteral("session <redacted> refused");
        QTest::newRow("success tidied from a near miss") << QStringLiteral(" success\r\n") << QString();
        QTest::newRow("missing") << QString() << QString();
    }

    void messagesAreShortPlainExcerpts()
    {
        QFETCH(QString, msg);
        QFETCH(QString, shown);
        const QJsonObject envelope { { QStringLiteral("msg"), msg } };
        QCOMPARE(API::replyMessage(envelope), shown);
        QCOMPARE(API::fromJson<API::LoginResponse>(envelope).msg, shown);
        QCOMPARE(API::fromJson<API::AnnouncementListResponse>(envelope).msg, shown);
        QCOMPARE(API::fromJson<API::PreOrderResponse>(envelope).msg, shown);
    }

    // Lists past what the window shows are read only as far as it shows them: the first records,
    // or for a ticket's thread the latest ones.
    void listsAreReadToTheirBound()
    {
        QJsonArray records;
        for (int i = 1; i <= 1000; ++i)
            records.append(QJsonObject { { "id", i } });
        const auto first = API::arrayFromJson<API::Ticket>(records, 3, API::Keep::First);
        QCOMPARE(first.size(), size_t(3));
        QCOMPARE(first.back().id, 3);
        const auto last = API::arrayFromJson<API::Ticket>(records, 3, API::Keep::Last);
        QCOMPARE(last.front().id, 998);
        QCOMPARE(API::arrayFromJson<API::Ticket>(records, 5000, API::Keep::Last).size(), size_t(1000));

        const QJsonObject thread { { "id", 1 }, { "follow", records } };
        const auto ticket = API::fromJson<API::Ticket>(thread);
        QCOMPARE(ticket.follow.size(), size_t(ContentBounds::MaxThreadMessages));
        QCOMPARE(ticket.follow.back().id, 1000);
    }

    void textsAreElidedWithinTheirBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "abc"
                               << "abc";
        QTest::newRow("at the bound") << "abcde"
                                      << "abcde";
        QTest::newRow("past the bound") << "abcdef"
                                        << "abcd\u2026";
        QTest::newRow("a surrogate pair is not split")
            << QString("abc") + QString::fromUtf8("\xF0\x9F\x98\x80") + "z"
            << "abc\u2026";
    }

    void textsAreElidedWithinTheirBound()
    {
        QFETCH(QString, text);
        QTEST(ContentBounds::elided(text, 5), "expected");
    }

    // Names and titles from outside as the window lays them out: one line, read as written.
    void shownLinesAreCleanAndBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");
        // Literals with their NULs.
        using namespace std::string_view_literals;
        const auto u16
            = [](std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); };
        QTest::newRow("plain") << "JP-1 Tokyo" << 20 << "JP-1 Tokyo";
        QTest::newRow("right-to-left override and its end") << u16(u"\u202eevil\u202c") << 20 << "evil";
        QTest::newRow("embeddings and isolates")
            << u16(u"\u202aa\u202bb\u202dc\u2066d\u2067e\u2068f\u2069") << 20 << "abcdef";
        QTest::newRow("direction marks go, a no-break space stays")
            << u16(u"\u200eA\u200fB\u00a0C") << 20 << u16(u"AB\u00a0C");
        QTest::newRow("line breaks and tabs are blanks, CR LF one")
            << u16(u"a\r\nb\tc\u2028d\u0085e") << 20 << "a b c d e";
        QTest::newRow("CR and LF apart are two line breaks")
            << u16(u"a\n\rb\r\rc\r\n\nd") << 20 << "a  b  c  d";
        const QChar high(0xd83d);
        const QChar low(0xde00);
        QTest::newRow("a lone surrogate half reads U+FFFD")
            << QString("a") + low + "b" + high + "c" + high << 20 << u16(u"a\ufffdb\ufffdc\ufffd");
        QTest::newRow("two high halves, then a pair")
            << QString("a") + high + high + low + "b" << 20 << u16(u"a\ufffd\U0001f600b");
        QTest::newRow("other controls go")
            << u16(u"a\u0000b\u0007c\u001bd\u007fe\u009bf"sv) << 20 << "abcdef";
        QTest::newRow("nothing but controls") << u16(u"\u202e\u0001\u2069") << 20 << "";
        QTest::newRow("cut past the bound") << "abcdefgh" << 5 << "abcd\u2026";
        QTest::newRow("at the bound") << "abcde" << 5 << "abcde";
        QTest::newRow("removed characters do not count")
            << u16(u"\u202ea\u202eb\u202ec\u202ed\u202ee") << 5 << "abcde";
        QTest::newRow("a surrogate pair is not split")
            << QString("abc") + QString::fromUtf8("\xF0\x9F\x98\x80") + "zz" << 5 << "abc\u2026";
    }

    void shownLinesAreCleanAndBounded()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QTEST(ContentBounds::shownLine(text, maxChars), "expected");
    }

    // What draws nothing in one line goes (so that names reading alike are alike, and none seems
    // empty), and the format characters that draw a sign stay; what draws nothing stays only where
    // the writing needs it: joiners inside words of the scripts that shape with
    // them and inside emoji sequences, tags inside an emoji flag. A stack of combining marks keeps
    // a few. Left out as blanks, the removed characters keep the letters around them apart.
    void invisibleCharactersAndMarkStacks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("asBlanks");
        const auto u16
            = [](std::u16string_view text) { return QString::fromUtf16(text.data(), text.size()); };
        // Rows whose text stays as it is, in both forms.
        const auto kept
            = [](const char *name, const QString &text) { QTest::newRow(name) << text << text << text; };
        const QString acute = QString(QChar(0x301));
        const QString zalgo = QStringLiteral("Z") + acute.repeated(60) + QStringLiteral("alg")
            + acute.repeated(31) + QStringLiteral("o");
        QTest::newRow("zero-width space, word joiner, no-break space, soft hyphen")
            << u16(u"J\u200bP\u2060-\ufeff1\u00ad") << "JP-1"
            << "J P - 1 ";
        QTest::newRow("invisible operators and deprecated format characters")
            << u16(u"a\u2061b\u2064c\u206ad\u206fe") << "abcde"
            << "a b c d e";
        QTest::newRow("Hangul fillers") << u16(u"\u3164\uffa0\u115f\u1160") << ""
                                        << "    ";
        QTest::newRow("Hangul fillers around a name") << u16(u"\u3164US\uffa0") << "US"
                                                      << " US ";
        kept("Hangul syllables stay", u16(u"\ud55c\uad6d \u1100\u1161"));
        QTest::newRow("noncharacters, in the first plane and past it")
            << u16(u"a\ufdd0b\ufdefc\ufffed\uffffe\U0001fffef\U0010ffffg") << "abcdefg"
            << "a b c d e f g";
        QTest::newRow("joiners between Latin letters") << u16(u"F\u200dR\u200cEE") << "FREE"
                                                       << "F R EE";
        QTest::newRow("a joiner between Cyrillic letters")
            << u16(u"\u041c\u200d\u0421\u041a") << u16(u"\u041c\u0421\u041a") << u16(u"\u041c \u0421\u041a");
        kept("non-joiner inside a Persian word stays",
             u16(u"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645"));
        kept("joiner after a virama stays (Devanagari half form)", u16(u"\u0915\u094d\u200d\u0937"));
        kept("emoji sequences keep their joiners",
             u16(u"\U0001f468\u200d\U0001f469\u200d\U0001f467 \U0001f3f3\ufe0f\u200d\U0001f308 "
                 u"\U0001f9d1\U0001f3fd\u200d\U0001f4bb"));
        QTest::newRow("a joiner after an emoji, before a letter")
            << u16(u"\U0001f680\u200dUS") << u16(u"\U0001f680US") << u16(u"\U0001f680 US");
        kept("an emoji flag keeps its tags",
             u16(u"\U0001f3f4\U000e0067\U000e0062\U000e0073\U000e0063\U000e0074\U000e007f UK"));
        QTest::newRow("tags anywhere else carry hidden text")
            << u16(u"JP\U000e0069\U000e0067\U000e006e\U000e007f-1") << "JP-1"
            << "JP    -1";
        QTest::newRow("direction marks, the Arabic letter mark among them")
            << u16(u"A\u200eB\u200fC\u061cD") << "ABCD"
            << "A B C D";
        QTest::newRow("the Mongolian vowel separator inside a Latin name") << u16(u"ad\u180emin") << "admin"
                                                                           << "ad min";
        QTest::newRow("shorthand format controls")
            << u16(u"a\U0001bca0b\U0001bca1c\U0001bca2d\U0001bca3e") << "abcde"
            << "a b c d e";
        QTest::newRow("Egyptian hieroglyph format controls, old and new")
            << u16(u"a\U00013430b\U00013438c\U00013439d\U0001343fe") << "abcde"
            << "a b c d e";
        kept("prepended concatenation marks set their sign over the digits",
             u16(u"\u0600\u0661\u0662 \u0601\u0663 \u0602\u0664 \u0603\u0665 \u0604\u0666 \u0605\u0667 "
                 u"\u06dd\u0661\u0662\u0663 \u070f\u0710 \u0890\u0661 \u0891\u0662 \u08e2\u0663 "
                 u"\U000110bd\u0967 \U000110cd\u0968"));
        QTest::newRow("prepended concatenation marks stay among removed format characters")
            << u16(u"\u200b\u06dd\u0661\u0662\u200e") << u16(u"\u06dd\u0661\u0662")
            << u16(u" \u06dd\u0661\u0662 ");
        kept("a Mongolian word keeps its letters", u16(u"\u182e\u1823\u1829\u182d\u1823\u182f"));
        kept("marks as writing stacks them stay",
             u16(u"Vie\u0323\u0302t \u05e9\u05c1\u05bc\u05b8 \u0f66\u0f90\u0fb1\u0f7c"));
        QTest::newRow("a tall stack keeps four marks on each character")
            << zalgo << "Z" + acute.repeated(4) + "alg" + acute.repeated(4) + "o"
            << "Z" + acute.repeated(4) + "alg" + acute.repeated(4) + "o";
        QTest::newRow("marks past the bound do not count against the line")
            << "ab" + acute.repeated(500) + "cd"
            << "ab" + acute.repeated(4) + "cd"
            << "ab" + acute.repeated(4) + "cd";
        QTest::newRow("marks with no character before them")
            << acute.repeated(9) + "x" << acute.repeated(4) + "x" << acute.repeated(4) + "x";
        QTest::newRow("marks in the supplementary planes count too")
            << u16(u"x\U0001d167\U0001d168\U0001d169\U0001d16d\U0001d165\U0001d166y")
            << u16(u"x\U0001d167\U0001d168\U0001d169\U0001d16dy")
            << u16(u"x\U0001d167\U0001d168\U0001d169\U0001d16dy");
        QTest::newRow("controls and bidirectional marks become blanks too")
            << u16(u"a\u0001b\u202ec") << "abc"
            << "a b c";
    }

    void invisibleCharactersAndMarkStacks()
    {
        QFETCH(QString, text);
        QTEST(ContentBounds::shownLine(text, ContentBounds::MaxTitleChars), "expected");
        QTEST(ContentBounds::shownLine(text, ContentBounds::MaxTitleChars, ContentBounds::Removed::AsBlanks),
              "asBlanks");
    }

    void shownLineReadsOnlyWhatItShows()
    {
        const QString name = QString(1024 * 1024, QLatin1Char('N')) + QChar(0x202e);
        QCOMPARE(ContentBounds::shownLine(name, ContentBounds::MaxTitleChars),
                 name.left(ContentBounds::MaxTitleChars - 1) + QChar(0x2026));
    }

    void authFailureMessage_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<bool>("authFailure");

        QTest::newRow("unauthorized") << "Unauthorized" << true;
        QTest::newRow("upper case") << "UNAUTHORIZED, please log in again" << true;
        QTest::newRow("invalid access") << "Invalid Access" << true;
        QTest::newRow("login") << "Please Login first" << true;
        QTest::newRow("chinese") << "请先登录" << true;
        QTest::newRow("chinese variant with stop") << "请先登陆。" << true;
        QTest::newRow("other failure") << "feature not enabled" << false;
        QTest::newRow("log in with a space") << "please log in" << false;
        QTest::newRow("empty") << "" << false;
    }

    void authFailureMessage()
    {
        QFETCH(QString, msg);
        QFETCH(bool, authFailure);
        QCOMPARE(API::looksLikeAuthFailureMessage(msg), authFailure);
    }
};

BRINDLOW_TEST_MAIN(TestApiRecords)
#include "test_apiRecords.moc"
