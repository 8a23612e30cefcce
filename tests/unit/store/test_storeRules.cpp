#include "hostilePictures.h"
#include "storeRules.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>

Q_DECLARE_METATYPE(std::vector<API::UserSubscribeItem>)

using namespace StoreRules;

namespace {

API::UserSubscribeItem item(int id, int subscribeId, const QString &token, qint64 expireTime)
{
    API::UserSubscribeItem record;
    record.id = id;
    record.subscribe_id = subscribeId;
    record.token = token;
    record.expire_time = expireTime;
    return record;
}

} // namespace

// The store's pure rules: names, addresses, money, bodies and the renewal choice.
class TestStoreRules : public QObject
{
    Q_OBJECT

private slots:
    void paymentMethodName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");

        const QString both = QStringLiteral(R"({"zh-CN":"支付宝","en-US":"Alipay"})");
        QTest::newRow("both, English") << both << "en"
                                       << "Alipay";
        QTest::newRow("both, Simplified") << both << "zh"
                                          << "支付宝";
        QTest::newRow("both, Traditional") << both << "zh-Hant"
                                           << "支付宝";
        QTest::newRow("one other code") << R"({"ja-JP":"アリペイ"})"
                                        << "en"
                                        << "アリペイ";
        QTest::newRow("two other codes, first key") << R"({"ko-KR":"b","fr-FR":"a"})"
                                                    << "zh"
                                                    << "a";
        QTest::newRow("preferred is a number") << R"({"en-US":7,"zh-CN":"x"})"
                                               << "en"
                                               << "";
        QTest::newRow("English when preferred is missing") << R"({"en-US":"Card"})"
                                                           << "zh"
                                                           << "Card";
        QTest::newRow("empty object") << "{}"
                                      << "en"
                                      << "{}";
        QTest::newRow("plain text") << "Credit Card"
                                    << "zh"
                                    << "Credit Card";
        QTest::newRow("array") << R"(["Alipay"])"
                               << "en"
                               << R"(["Alipay"])";
        QTest::newRow("broken JSON") << "{\"en-US\":\"Ali"
                                     << "en"
                                     << "{\"en-US\":\"Ali";
    }

    void paymentMethodName()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(paymentMethodDisplayName(name, language), expected);
    }

    void publicBaseUrl_data()
    {
        QTest::addColumn<QString>("updateUrl");
        QTest::addColumn<QString>("expected");

        QTest::newRow("path, query, fragment, two slashes") << "https://brindlow.example/download//?v=2#top"
                                                            << "https://brindlow.example/download";
        QTest::newRow("port kept, blanks trimmed") << "  https://brindlow.example:8443/ "
                                                   << "https://brindlow.example:8443";
        QTest::newRow("no scheme") << "brindlow.example/download"
                                   << "";
        QTest::newRow("no host") << "https:///download"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void publicBaseUrl()
    {
        QFETCH(QString, updateUrl);
        QFETCH(QString, expected);
        QCOMPARE(normalizedPublicBaseUrl(updateUrl), expected);
    }

    void iconUrl_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("publicBase");
        QTest::addColumn<QString>("expected");

        const QString site = QStringLiteral("https://www.brindlow.example");
        const QString admin = QStringLiteral("https://admin.api.brindlow.example");
        QTest::newRow("empty") << "" << site << "";
        QTest::newRow("blanks") << "   " << site << "";
        QTest::newRow("protocol-relative")
            << "//cdn.example/pay/alipay.png" << site << "https://cdn.example/pay/alipay.png";
        QTest::newRow("absolute https")
            << " https://cdn.example/a.svg " << site << "https://cdn.example/a.svg";
        const QString dot
            = QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                             "2mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
        QTest::newRow("data image") << dot << site << dot;
        QTest::newRow("assets/") << "assets/pay/card.png" << site << admin + "/assets/pay/card.png";
        QTest::newRow("/assets/") << "/assets/pay/card.png" << site << admin + "/assets/pay/card.png";
        QTest::newRow("site name word, other case") << "Brindlow/card.png" << site << admin + "/card.png";
        QTest::newRow("admin host") << "admin.api.brindlow.example/x.png" << site
                                    << "https://admin.api.brindlow.example/x.png";
        QTest::newRow("website host")
            << "www.brindlow.example/x.png" << site << "https://www.brindlow.example/x.png";
        QTest::newRow("api host") << "api.brindlow.example/x.png" << site
                                  << "https://api.brindlow.example/x.png";
        QTest::newRow("other absolute path") << "/static/card.png" << site << site + "/static/card.png";
        QTest::newRow("other relative path") << "static/card.png" << site << site + "/static/card.png";
        QTest::newRow("no website: absolute path") << "/static/card.png"
                                                   << ""
                                                   << "";
        QTest::newRow("no website: relative path") << "static/card.png"
                                                   << ""
                                                   << "";
        QTest::newRow("no website: assets still resolve") << "assets/a.png"
                                                          << "" << admin + "/assets/a.png";
        // Only https and data:image/ are drawn.
        QTest::newRow("http") << "http://cdn.example/a.png" << site << "";
        QTest::newRow("file") << "file:///etc/passwd" << site << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << site << "";
        QTest::newRow("data, not an image") << "data:text/html,<b>x</b>" << site << "";
        // An inline icon is drawn only as a bitmap the picture gate admits, whatever its label.
        const QString svg = QString::fromLatin1(
            HostilePictures::svgWithImages({ "/etc/hostname", "//127.0.0.1/share/x.png" }).toBase64());
        QTest::newRow("data, SVG naming files") << "data:image/svg+xml;base64," + svg << site << "";
        QTest::newRow("data, SVG labelled PNG") << "data:image/png;base64," + svg << site << "";
        QTest::newRow("data, PNG cut short") << "data:image/png;base64,iVBORw0KGgo=" << site << "";
        QTest::newRow("relative path on an http website") << "/static/a.png"
                                                          << "http://brindlow.example"
                                                          << "";
    }

    void iconUrl()
    {
        QFETCH(QString, icon);
        QFETCH(QString, publicBase);
        QFETCH(QString, expected);
        const IconHosts hosts { QStringLiteral("api.brindlow.example"),
                                QStringLiteral("admin.api.brindlow.example"),
                                QStringLiteral("https://admin.api.brindlow.example") };
        QCOMPARE(paymentIconUrl(icon, publicBase, hosts), expected);
    }

    void checkoutAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("expected");

        const QString demo = QStringLiteral("http://127.0.0.1:18787");
        const QString live = QStringLiteral("https://api.brindlow.example");
        QTest::newRow("https") << "https://pay.example/c/123" << live << "https://pay.example/c/123";
        QTest::newRow("https, trimmed") << "  https://pay.example/c  " << live << "https://pay.example/c";
        QTest::newRow("https without host") << "https:/c/123" << live << "";
        QTest::newRow("https, user information dropped")
            << "https://user:pass@pay.example/c/123" << live << "https://pay.example/c/123";
        QTest::newRow("payment app, user information dropped")
            << "alipays://u@platformapi/startapp?appId=1" << live << "alipays://platformapi/startapp?appId=1";
        QTest::newRow("http on the demo's origin")
            << demo + "/pay?order_no=1" << demo << demo + "/pay?order_no=1";
        QTest::newRow("http, other port") << "http://127.0.0.1:9/pay" << demo << "";
        QTest::newRow("http, other host") << "http://pay.example/pay" << demo << "";
        QTest::newRow("http next to an https backend") << "http://api.brindlow.example/pay" << live << "";
        QTest::newRow("alipays app") << "alipays://platformapi/startapp?appId=1" << live
                                     << "alipays://platformapi/startapp?appId=1";
        QTest::newRow("weixin app") << "weixin://wxpay/bizpayurl?pr=abc" << live
                                    << "weixin://wxpay/bizpayurl?pr=abc";
        QTest::newRow("file") << "file:///C:/Windows/System32/calc.exe" << live << "";
        QTest::newRow("smb") << "smb://host/share/setup.exe" << live << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << live << "";
        QTest::newRow("data") << "data:text/html,<script>x</script>" << live << "";
        QTest::newRow("local path") << "/tmp/pay.html" << live << "";
        QTest::newRow("drive path") << "C:\\Users\\pay.exe" << live << "";
        QTest::newRow("QR text, not an address") << "wxp://f2f0abcdef" << live << "";
        QTest::newRow("plain text") << "pay at the counter" << live << "";
        QTest::newRow("empty") << "" << live << "";
        const QString base = QStringLiteral("https://pay.example/c?x=");
        const QString longest = base + QString(MaxCheckoutAddressChars - base.size(), QLatin1Char('a'));
        QTest::newRow("https at the length cap") << longest << live << longest;
        QTest::newRow("https past the length cap") << longest + "a" << live << "";
    }

    void checkoutAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, backend);
        QFETCH(QString, expected);
        QCOMPARE(safeCheckoutAddress(address, backend), expected);
    }

    void renewalChoice_data()
    {
        QTest::addColumn<std::vector<API::UserSubscribeItem>>("items");
        QTest::addColumn<int>("expected");

        const qint64 now = 1800000000000; // ms
        const qint64 past = now / 1000 - 3600;
        QTest::newRow("expired, then never expiring")
            << std::vector { item(7, 3, "a", past), item(9, 3, "b", 0) } << 9;
        QTest::newRow("only expired: the first")
            << std::vector { item(7, 3, "a", past), item(8, 3, "b", past) } << 7;
        QTest::newRow("no token: new purchase") << std::vector { item(7, 3, "", 0) } << 0;
        QTest::newRow("other plan: new purchase") << std::vector { item(7, 4, "a", 0) } << 0;
        QTest::newRow("nothing: new purchase") << std::vector<API::UserSubscribeItem>() << 0;
        QTest::newRow("milliseconds in the future") << std::vector { item(5, 3, "a", now + 60000) } << 5;
        // 99,999,999,999 is seconds (year 5138); one more is milliseconds (1973).
        QTest::newRow("largest seconds value")
            << std::vector { item(7, 3, "a", past), item(6, 3, "b", 99999999999) } << 6;
        QTest::newRow("smallest milliseconds value")
            << std::vector { item(7, 3, "a", past), item(6, 3, "b", 100000000000) } << 7;
        // An expiry the backend sent out of range is not known to lie ahead.
        QTest::newRow("unknown expiry, then a live one")
            << std::vector { item(7, 3, "a", API::InvalidInt64), item(8, 3, "b", now + 60000) } << 8;
        QTest::newRow("unknown expiry alone: the first")
            << std::vector { item(7, 3, "a", API::InvalidInt64) } << 7;
    }

    void renewalChoice()
    {
        QFETCH(std::vector<API::UserSubscribeItem>, items);
        QFETCH(int, expected);
        QCOMPARE(renewalUserSubscribeId(items, 3, 1800000000000), expected);
    }

    // The expiry as the backend sends it, read by the record's reader: 0 or less is no expiry,
    // which the renewal takes; what has no reading is not known to lie ahead. The first
    // subscription of the plan has expired; the second's expiry is the row's.
    void renewalReadsTheExpiryAsSent_data()
    {
        QTest::addColumn<QByteArray>("expiry");
        QTest::addColumn<int>("renewed");

        const qint64 now = 1800000000000; // ms
        QTest::newRow("0: no expiry") << QByteArray("0") << 9;
        QTest::newRow("-1: no expiry") << QByteArray("-1") << 9;
        QTest::newRow("far ahead, in milliseconds") << QByteArray("253402300799999") << 9;
        QTest::newRow("past 9999") << QByteArray("253402300800000") << 7;
        QTest::newRow("past the 64-bit range") << QByteArray("-1e19") << 7;
        QTest::newRow("numeric text, ahead") << "\"" + QByteArray::number(now / 1000 + 60) + "\"" << 9;
        QTest::newRow("numeric text, -1") << QByteArray("\"-1\"") << 9;
        QTest::newRow("another kind") << QByteArray("true") << 7;
    }

    void renewalReadsTheExpiryAsSent()
    {
        QFETCH(QByteArray, expiry);
        const QByteArray reply = R"({"list":[{"id":7,"subscribe_id":3,"token":"a","expire_time":1700000000},)"
                                 R"({"id":9,"subscribe_id":3,"token":"b","expire_time":)"
            + expiry + "}]}";
        const auto items = API::arrayFromJson<API::UserSubscribeItem>(
            QJsonDocument::fromJson(reply).object().value(QLatin1String("list")).toArray());
        QCOMPARE(items.size(), size_t(2));
        QTEST(renewalUserSubscribeId(items, 3, 1800000000000), "renewed");
    }

    void requestBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("order without coupon")
            << orderRequestBody(12, 3, 2, QString())
            << QByteArray(R"({"payment":2,"quantity":3,"subscribe_id":12})");
        QTest::newRow("order, blank coupon sent as it is")
            << orderRequestBody(12, 3, -1, " ")
            << QByteArray(R"({"coupon":" ","payment":-1,"quantity":3,"subscribe_id":12})");
        QTest::newRow("renewal with coupon")
            << renewalOrderRequestBody(9, 1, 2, "WELCOME10")
            << QByteArray(R"({"coupon":"WELCOME10","payment":2,"quantity":1,"user_subscribe_id":9})");
        QTest::newRow("traffic reset")
            << resetTrafficOrderRequestBody(9, 2) << QByteArray(R"({"payment":2,"user_subscribe_id":9})");
        QTest::newRow("checkout, device trimmed")
            << checkoutRequestBody(" 2026A ", "https://brindlow.example", " jump ")
            << QByteArray("{\"device\":\"jump\",\"orderNo\":\" 2026A "
                          "\",\"returnUrl\":\"https://brindlow.example\"}");
        QTest::newRow("checkout, blank device left out")
            << checkoutRequestBody("", "https://brindlow.example", "   ")
            << QByteArray("{\"orderNo\":\"\",\"returnUrl\":\"https://brindlow.example\"}");
    }

    void requestBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(body, expected);
    }

    void previewKeyAndFreshness()
    {
        QCOMPARE(orderPreviewKey(12, 3, 2), QStringLiteral("12:3:2"));
        QCOMPARE(orderPreviewKey(5, 1, -1), QStringLiteral("5:1:-1"));
        QVERIFY(!isCacheFresh(0, 600000, 100));
        QVERIFY(isCacheFresh(1000, 600000, 600999));
        QVERIFY(!isCacheFresh(1000, 600000, 601000));
    }

    // What the store offers and shows: a plan with a price, a preview whose amounts are figures.
    void figuresOutOfRange()
    {
        API::Subscribe plan;
        plan.unit_price = 0;
        QVERIFY(isSellablePlan(plan));
        plan.unit_price = API::InvalidAmount;
        QVERIFY(!isSellablePlan(plan));
        plan.traffic = API::InvalidInt64;
        const QVariant traffic = planMap(plan).value("traffic");
        QCOMPARE(traffic.typeId(), QMetaType::Double);
        QVERIFY(qIsNaN(traffic.toDouble()));

        API::PreOrderData preview;
        QVERIFY(isValidPreview(preview));
        for (double API::PreOrderData::*amount :
             { &API::PreOrderData::price, &API::PreOrderData::amount, &API::PreOrderData::discount,
               &API::PreOrderData::coupon_discount, &API::PreOrderData::fee_amount }) {
            API::PreOrderData broken;
            broken.*amount = API::InvalidAmount;
            QVERIFY(!isValidPreview(broken));
        }
    }

    // Cents become currency units in exactly the values a page prices with.
    void moneyInCurrencyUnits()
    {
        API::Subscribe plan;
        plan.id = 3;
        plan.unit_price = 1990;
        plan.replacement = 500;
        plan.traffic = 214748364800;
        plan.discount = { { 3, 95 }, { 12, 85.5 } };
        const QVariantMap map = planMap(plan);
        QCOMPARE(map.size(), 12);
        QCOMPARE(map.value("unit_price").toDouble(), 19.9);
        QCOMPARE(map.value("replacement").toDouble(), 5.0);
        QCOMPARE(map.value("traffic").toLongLong(), 214748364800);
        const QVariantList discounts = map.value("discount").toList();
        QCOMPARE(discounts.size(), 2);
        QCOMPARE(discounts[1].toMap().value("quantity").toInt(), 12);
        QCOMPARE(discounts[1].toMap().value("discount").toDouble(), 85.5);

        API::PreOrderData preview;
        preview.price = 3897;
        preview.amount = 3415;
        preview.discount = 195;
        preview.coupon_discount = 370;
        preview.fee_amount = 83;
        preview.coupon = QStringLiteral("WELCOME10");
        const QVariantMap shown = previewMap(preview);
        QCOMPARE(shown.keys(),
                 QStringList({ "amount", "coupon_discount", "discount", "fee_amount", "price" }));
        QCOMPARE(shown.value("price").toDouble(), 38.97);
        QCOMPARE(shown.value("amount").toDouble(), 34.15);
        QCOMPARE(shown.value("fee_amount").toDouble(), 0.83);
    }
};

BRINDLOW_TEST_MAIN(TestStoreRules)
#include "test_storeRules.moc"
