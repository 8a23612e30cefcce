/*
 * Checks the subscription rules against fixed inputs, all judged at one instant, nowMs. The rules
 * cover the token config URL, whether a record is usable, its tier, the order of usable records,
 * which records are shown, the map handed to a page, and the issue reported for a connection URL.
 * Helper functions build a usable VIP record and let each data row change only the fields it
 * tests, so any other field keeps the usable default. Each slot pair follows the QtTest pattern:
 * the _data slot fills a table of rows and the slot of the same name runs once per row, fetching
 * its columns.
 */
#include "apiEndpoints.h"
#include "subscriptionRules.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

// Registering these types lets QTest table columns hold whole subscription records and tiers.
Q_DECLARE_METATYPE(API::UserSubscribeItem)
Q_DECLARE_METATYPE(SubscriptionTier)

namespace {

// A fixed "now" (June 2025), so that every expiry is judged at the same instant.
constexpr qint64 nowMs = 1'750'000'000'000LL;
// One day in seconds, used to place expiries before or after now.
constexpr qint64 day = 24 * 3600;
// The same instant in seconds, 1'750'000'000, for rows that give times in seconds rather than
// milliseconds.
constexpr qint64 nowSeconds = nowMs / 1000;

// A usable vip subscription; each row changes what it tests.
API::UserSubscribeItem record(int id, const QString &token)
{
    // The default record is usable: status 1, a token, and a VIP plan name. Traffic and expiry are
    // left at their defaults.
    API::UserSubscribeItem item;
    item.id = id;
    item.token = token;
    item.status = 1;
    item.subscribe.name = QStringLiteral("VIP Monthly");
    return item;
}

API::UserSubscribeItem record(int id)
{
    // Gives each id its own token, for example id 2 gets "tok2", so tests can match a URL to one
    // record.
    return record(id, QStringLiteral("tok%1").arg(id));
}

// Applies the change after the defaults, so a row's lambda overrides only the fields it sets.
template<typename Change> API::UserSubscribeItem record(int id, Change change)
{
    API::UserSubscribeItem item = record(id);
    change(item);
    return item;
}

QList<int> idsOf(const std::vector<API::UserSubscribeItem> &items)
{
    QList<int> ids;
    for (const API::UserSubscribeItem &item : items)
        ids.append(item.id);
    return ids;
}

QString urlFor(const QString &token)
{
    // Builds the expected config URL the same way the rule under test is expected to build it, so
    // the check does not depend on the base URL.
    return ApiEndpoints::Subscribe::Config + QStringLiteral("?token=") + token;
}

// A usable vip subscription as the backend sends it (1000 bytes granted, none used, expiring in
// 30 days, no reset), with `members` (a JSON object's members) sent in place of its own.
API::UserSubscribeItem sentAs(int id, const QByteArray &members)
{
    // Fields given in members are parsed first, so they win over the defaults merged in below.
    QJsonObject record = QJsonDocument::fromJson("{" + members + "}").object();
    const QJsonObject usual { { "id", id },        { "token", QStringLiteral("tok%1").arg(id) },
                              { "status", 1 },     { "subscribe", QJsonObject { { "name", "VIP Monthly" } } },
                              { "traffic", 1000 }, { "expire_time", nowSeconds + 30 * day } };
    // Fills in only the keys the row left out, so each row varies a single figure against an
    // otherwise usable record.
    for (auto it = usual.begin(); it != usual.end(); ++it) {
        if (!record.contains(it.key()))
            record.insert(it.key(), it.value());
    }
    // The record goes through the record's own JSON reader, so these rows test how raw backend
    // figures are read, not just how the rules treat them.
    return API::fromJson<API::UserSubscribeItem>(record);
}

} // namespace

class TestSubscriptionRules : public QObject
{
    Q_OBJECT

private slots:
    // The base URL must be set before any slot runs, because configUrl and urlFor both build on
    // it.
    void initTestCase() { ApiEndpoints::setBaseUrl(QStringLiteral("https://api.brindlow.example")); }

    void configUrl()
    {
        QCOMPARE(subscriptionConfigUrlForToken(QStringLiteral("AbC123")),
                 QStringLiteral("https://api.brindlow.example/api/subscribe?token=AbC123"));
        // An empty token gives an empty URL rather than a URL with a bare "?token=".
        QCOMPARE(subscriptionConfigUrlForToken(QString()), QString());
    }

    void usability_data()
    {
        QTest::addColumn<API::UserSubscribeItem>("item");
        QTest::addColumn<bool>("usable");

        // Builds a record whose traffic allowance and use are set, so rows can test the rule that
        // used = max(download, 0) + max(upload, 0) must stay below the allowance.
        const auto traffic = [](qint64 allowed, qint64 down, qint64 up) {
            return record(1, [=](API::UserSubscribeItem &i) {
                i.traffic = allowed;
                i.download = down;
                i.upload = up;
            });
        };
        const auto expiring = [](qint64 expire) {
            return record(1, [=](API::UserSubscribeItem &i) { i.expire_time = expire; });
        };
        const auto status
            = [](int value) { return record(1, [=](API::UserSubscribeItem &i) { i.status = value; }); };

        // 600 + 400 = 1000 reaches the allowance of 1000, so nothing is left and the record is not
        // usable.
        QTest::newRow("traffic used up exactly") << traffic(1000, 600, 400) << false;
        // 600 + 399 = 999, which is below 1000, so one byte remains.
        QTest::newRow("one byte left") << traffic(1000, 600, 399) << true;
        // An allowance of 0 means no limit, however much has been used.
        QTest::newRow("no limit") << traffic(0, 1 << 30, 1 << 30) << true;
        // The negative download counts as 0, so use is 900, which is below 1000.
        QTest::newRow("negative use counts as nothing") << traffic(1000, -50, 900) << true;
        // Expiries below 100'000'000'000 are read as seconds. This one is therefore far in the
        // future.
        QTest::newRow("largest seconds (year 5138)") << expiring(99'999'999'999LL) << true;
        // From 100'000'000'000 upward a value is read as milliseconds, so this expiry is long
        // past.
        QTest::newRow("smallest milliseconds (1973)") << expiring(100'000'000'000LL) << false;
        // An expiry of 0 or less never comes.
        QTest::newRow("never expires") << expiring(0) << true;
        QTest::newRow("negative expiry never comes") << expiring(-1) << true;
        // An expiry equal to now counts as expired. Only a later instant keeps the record usable.
        QTest::newRow("expires this very millisecond") << expiring(nowMs) << false;
        QTest::newRow("expires next millisecond") << expiring(nowMs + 1) << true;
        // nowSeconds scaled to milliseconds equals nowMs, so it expires exactly now, like the row
        // above.
        QTest::newRow("expired in seconds") << expiring(nowSeconds) << false;
        QTest::newRow("tomorrow in seconds") << expiring(nowSeconds + day) << true;
        // Statuses 0, 1 and 2 leave a record usable. 3 and negative values do not.
        QTest::newRow("status 0") << status(0) << true;
        QTest::newRow("status 2") << status(2) << true;
        QTest::newRow("status 3") << status(3) << false;
        QTest::newRow("status -1") << status(-1) << false;
        // A record without a token cannot be used, whatever its other fields say.
        QTest::newRow("no token") << record(1, QString()) << false;
    }

    void usability()
    {
        QFETCH(API::UserSubscribeItem, item);
        QFETCH(bool, usable);
        QCOMPARE(isUsableSubscription(item, nowMs), usable);
    }

    void tierOfRecord_data()
    {
        QTest::addColumn<bool>("tryOut");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<SubscriptionTier>("tier");

        // The trial flag decides first. The plan name is read only when the flag is off.
        QTest::newRow("trial flag") << true << "Premium" << SubscriptionTier::VipTrial;
        QTest::newRow("trial flag beats a free name") << true << "Free Claim" << SubscriptionTier::VipTrial;
        // Plan names are matched after trimming blanks and without regard to case.
        QTest::newRow("free claim with blanks") << false << "  Free Claim  " << SubscriptionTier::Free;
        // A name holding both free and trial wording is free, so free wording is checked before
        // trial wording.
        QTest::newRow("free before trial") << false << "FREE Trial" << SubscriptionTier::Free;
        QTest::newRow("chinese free") << false << "免费套餐" << SubscriptionTier::Free;
        QTest::newRow("register gift") << false << "Register Gift" << SubscriptionTier::VipTrial;
        QTest::newRow("traditional trial") << false << "VIP 試用" << SubscriptionTier::VipTrial;
        // A name that matches neither free nor trial wording, including an empty name, is Vip.
        QTest::newRow("paid") << false << "Gold" << SubscriptionTier::Vip;
        QTest::newRow("no plan name") << false << "" << SubscriptionTier::Vip;
    }

    void tierOfRecord()
    {
        QFETCH(bool, tryOut);
        QFETCH(QString, plan);
        QFETCH(SubscriptionTier, tier);
        API::UserSubscribeItem item = record(1);
        item.is_try_out = tryOut;
        item.subscribe.name = plan;
        QCOMPARE(subscriptionTierForItem(item), tier);
    }

    void order_data()
    {
        QTest::addColumn<QList<API::UserSubscribeItem>>("items");
        QTest::addColumn<QList<int>>("expected");

        // Sets the plan name and the expiry, so rows can rank by tier first and by expiry second.
        const auto plan = [](const QString &name, qint64 expire) {
            return [=](API::UserSubscribeItem &i) {
                i.subscribe.name = name;
                i.expire_time = expire;
            };
        };
        // Keeps the expiry and tier equal, so rows can rank by status, then order id, then
        // creation time.
        const auto keys = [](int status, int orderId, qint64 createdAt) {
            return [=](API::UserSubscribeItem &i) {
                i.expire_time = nowSeconds + 30 * day;
                i.status = status;
                i.order_id = orderId;
                i.created_at = createdAt;
            };
        };

        // Tier outranks expiry: a VIP plan ending tomorrow comes before a free plan that never
        // ends.
        QTest::newRow("vip tomorrow before free for ever")
            << QList { record(1, plan("Free", 0)), record(2, plan("VIP", nowSeconds + day)) }
            << QList { 2, 1 };
        QTest::newRow("tiers: vip, trial, free")
            << QList { record(1, plan("Free", 0)), record(2, plan("Trial", 0)), record(3, plan("VIP", 0)) }
            << QList { 3, 2, 1 };
        // A never-ending expiry of 0 ranks before any finite one, even ten years away.
        QTest::newRow("never expiring before ten years")
            << QList { record(1, plan("VIP", nowSeconds + 3650 * day)), record(2, plan("VIP", 0)) }
            << QList { 2, 1 };
        // Units are compared after normalising. 2'000'000'000 is read as seconds, so it is
        // 2'000'000'000'000 ms and later than 1'900'000'000'000 ms.
        QTest::newRow("expiry in seconds against milliseconds")
            << QList { record(1, plan("VIP", 1'900'000'000'000LL)), record(2, plan("VIP", 2'000'000'000LL)) }
            << QList { 2, 1 };
        QTest::newRow("status 1 first")
            << QList { record(1, keys(0, 0, 0)), record(2, keys(1, 0, 0)) } << QList { 2, 1 };
        // Statuses 0 and 2 rank the same. The tie then goes to the record with order id 77 over
        // the one with 0.
        QTest::newRow("statuses 0 and 2 tie, the ordered one first")
            << QList { record(1, keys(0, 0, 0)), record(2, keys(2, 77, 0)) } << QList { 2, 1 };
        // 1'700'000'000 seconds is 1'700'000'000'000 ms, which is later than 1'600'000'000'000 ms,
        // so record 2 counts as created later and comes first.
        QTest::newRow("later creation first, seconds against milliseconds")
            << QList { record(1, keys(1, 0, 1'600'000'000'000LL)), record(2, keys(1, 0, 1'700'000'000LL)) }
            << QList { 2, 1 };
        // An expiry out of range is no figure to rank by: after every known one.
        QTest::newRow("unknown expiry last")
            << QList { record(1, plan("VIP", API::InvalidInt64)), record(2, plan("VIP", nowSeconds + day)),
                       record(3, plan("VIP", 0)) }
            << QList { 3, 2, 1 };
        // Records that tie on every key keep their input order, so the sort must be stable.
        QTest::newRow("equal on every key keeps input order")
            << QList { record(3, keys(1, 5, 9)), record(1, keys(1, 5, 9)), record(2, keys(1, 5, 9)) }
            << QList { 3, 1, 2 };
    }

    void order()
    {
        QFETCH(QList<API::UserSubscribeItem>, items);
        QFETCH(QList<int>, expected);
        // The rule sorts a std::vector in place, so the table's QList is copied into one first.
        std::vector<API::UserSubscribeItem> sorted(items.begin(), items.end());
        sortUsableSubscriptions(sorted);
        QCOMPARE(idsOf(sorted), expected);
    }

    void shownSubscriptions_data()
    {
        QTest::addColumn<QList<API::UserSubscribeItem>>("records");
        QTest::addColumn<QList<int>>("shown");

        // A vip plan with its traffic used up, a traffic reset on offer, not expired.
        const auto usedUp = [](auto more) {
            // Use of 1000 against an allowance of 1000 leaves nothing, and a replacement above 0
            // means a reset is offered. This is the case where a record may still be shown.
            return [=](API::UserSubscribeItem &i) {
                i.traffic = 1000;
                i.download = 1000;
                i.subscribe.replacement = 500;
                // The extra change runs last, so it can undo one condition of the fallback.
                more(i);
            };
        };
        const auto nothing = [](API::UserSubscribeItem &) {};
        const auto expired = [](API::UserSubscribeItem &i) { i.status = 3; };

        // Fallback records appear only when no record is usable. Here record 2 is usable, so
        // record 1 is hidden.
        QTest::newRow("usable hides fallback")
            << QList { record(1, usedUp(nothing)), record(2) } << QList { 2 };
        QTest::newRow("fallback alone")
            << QList { record(1, usedUp(nothing)), record(2, expired) } << QList { 1 };
        // A fallback is shown even with status 4, which would make a record unusable.
        QTest::newRow("fallback ignores status")
            << QList { record(1, usedUp([](API::UserSubscribeItem &i) { i.status = 4; })) } << QList { 1 };
        // A fallback still needs a token, must not be a trial, and must offer a reset.
        QTest::newRow("fallback without token is left out")
            << QList { record(1, usedUp([](API::UserSubscribeItem &i) { i.token.clear(); })) }
            << QList<int> {};
        QTest::newRow("fallback must be vip")
            << QList { record(1, usedUp([](API::UserSubscribeItem &i) { i.is_try_out = true; })) }
            << QList<int> {};
        QTest::newRow("fallback needs a reset on offer")
            << QList { record(1, usedUp([](API::UserSubscribeItem &i) { i.subscribe.replacement = 0; })) }
            << QList<int> {};
        // The fallback's expiry is read with the same seconds-or-milliseconds rule as usability.
        QTest::newRow("fallback with largest seconds expiry") << QList {
            record(1, usedUp([](API::UserSubscribeItem &i) { i.expire_time = 99'999'999'999LL; }))
        } << QList { 1 };
        QTest::newRow("fallback expired in milliseconds") << QList {
            record(1, usedUp([](API::UserSubscribeItem &i) { i.expire_time = 100'000'000'000LL; }))
        } << QList<int> {};
        // Fallbacks are ranked like usable records: the expiry of 0 (never) comes before tomorrow.
        QTest::newRow("fallbacks sorted")
            << QList { record(1, usedUp([](API::UserSubscribeItem &i) { i.expire_time = nowSeconds + day; })),
                       record(2, usedUp(nothing)) }
            << QList { 2, 1 };
        QTest::newRow("nothing usable")
            << QList { record(1, expired), record(2, QString()) } << QList<int> {};
        // An empty reply shows nothing and does not fail.
        QTest::newRow("empty reply") << QList<API::UserSubscribeItem> {} << QList<int> {};
    }

    void shownSubscriptions()
    {
        QFETCH(QList<API::UserSubscribeItem>, records);
        QFETCH(QList<int>, shown);
        const std::vector<API::UserSubscribeItem> input(records.begin(), records.end());
        QCOMPARE(idsOf(chooseSubscriptionsToShow(input, nowMs)), shown);
    }

    void pageMapTimes_data()
    {
        QTest::addColumn<qint64>("backendTime");
        QTest::addColumn<double>("msecs");

        // Seconds are multiplied by 1000. Values already in milliseconds pass unchanged.
        QTest::newRow("seconds") << qint64(1'700'000'000) << 1'700'000'000'000.0;
        QTest::newRow("milliseconds") << qint64(1'700'000'000'000) << 1'700'000'000'000.0;
        QTest::newRow("largest seconds") << qint64(99'999'999'999) << 99'999'999'999'000.0;
        QTest::newRow("smallest milliseconds") << qint64(100'000'000'000) << 100'000'000'000.0;
        // Zero and negative times are passed to the page as they are, so the page can tell no time
        // from a real one.
        QTest::newRow("none") << qint64(0) << 0.0;
        QTest::newRow("negative passes") << qint64(-5) << -5.0;
    }

    // Every time a page gets is in epoch milliseconds, whatever unit the backend used.
    void pageMapTimes()
    {
        QFETCH(qint64, backendTime);
        QFETCH(double, msecs);
        API::UserSubscribeItem item = record(1);
        item.expire_time = backendTime;
        item.reset_time = backendTime;
        item.created_at = backendTime;
        // The node count is 0 because only the time entries are checked here.
        const QVariantMap map = subscriptionPageMap(item, 0);
        for (const char *key : { "expire_time", "reset_time", "created_at" }) {
            // The type is checked as well as the value, so the times must reach the page as
            // doubles and not as integers.
            QCOMPARE(map.value(QLatin1String(key)).typeId(), QMetaType::Double);
            QCOMPARE(map.value(QLatin1String(key)).toDouble(), msecs);
        }
    }

    void pageMapValues_data()
    {
        QTest::addColumn<API::UserSubscribeItem>("item");
        QTest::addColumn<bool>("remaining");
        QTest::addColumn<bool>("canReset");
        QTest::addColumn<QString>("tier");

        const auto with
            = [](qint64 traffic, qint64 down, qint64 up, const QString &plan, qint64 replacement) {
                  return record(1, [=](API::UserSubscribeItem &i) {
                      i.traffic = traffic;
                      i.download = down;
                      i.upload = up;
                      i.subscribe.name = plan;
                      i.subscribe.replacement = replacement;
                  });
              };
        // With no limit there is always traffic left. A replacement of 0 means no reset can be
        // offered.
        QTest::newRow("unlimited") << with(0, 5000, 5000, "VIP", 0) << true << false << "vip";
        // 600 + 400 uses up the 1000, so nothing remains, and the VIP plan with a replacement of
        // 500 can be reset.
        QTest::newRow("used up") << with(1000, 600, 400, "VIP", 500) << false << true << "vip";
        // The negative download counts as 0, so traffic remains, and a reset is still offered. In
        // these rows the reset depends on the tier and the replacement, not on traffic being used
        // up.
        QTest::newRow("negative download") << with(1000, -50, 900, "VIP", 500) << true << true << "vip";
        // Only the vip tier offers a reset. Trial and free plans never do, whatever the
        // replacement.
        QTest::newRow("trial cannot reset") << with(1000, 0, 0, "Trial", 500) << true << false << "vip_trial";
        QTest::newRow("free cannot reset") << with(1000, 0, 0, "Free", 500) << true << false << "free";
    }

    void pageMapValues()
    {
        QFETCH(API::UserSubscribeItem, item);
        QFETCH(bool, remaining);
        QFETCH(bool, canReset);
        QFETCH(QString, tier);
        const QVariantMap map = subscriptionPageMap(item, 4);
        // The page map always carries 19 entries, so adding or dropping a key breaks this count.
        QCOMPARE(map.size(), 19);
        QCOMPARE(map.value("has_remaining_traffic").toBool(), remaining);
        QCOMPARE(map.value("can_reset_traffic").toBool(), canReset);
        QCOMPARE(map.value("tier").toString(), tier);
        // The replacement reaches the page divided by 100. For example, 500 is shown as 5.0.
        QCOMPARE(map.value("replacement").toDouble(), double(item.subscribe.replacement) / 100.0);
        QCOMPARE(map.value("download").toDouble(), double(item.download));
        QCOMPARE(map.value("node_count").toInt(), 4);
        QCOMPARE(map.value("url").toString(), urlFor(item.token));
    }

    // A figure the backend sent out of range reaches the page as NaN, which it shows as unknown;
    // it neither ends the plan nor offers a reset.
    void pageMapUnknownFigures()
    {
        const API::UserSubscribeItem item = record(1, [](API::UserSubscribeItem &i) {
            i.traffic = 1000;
            // InvalidInt64 is the value a record holds for a figure it could not read.
            i.download = API::InvalidInt64;
            i.upload = API::InvalidInt64;
            i.expire_time = API::InvalidInt64;
            i.reset_time = API::InvalidInt64;
            i.created_at = API::InvalidInt64;
            i.subscribe.replacement = API::InvalidInt64;
        });
        const QVariantMap map = subscriptionPageMap(item, 0);
        for (const char *key :
             { "download", "upload", "expire_time", "reset_time", "created_at", "replacement" }) {
            QCOMPARE(map.value(QLatin1String(key)).typeId(), QMetaType::Double);
            QVERIFY2(qIsNaN(map.value(QLatin1String(key)).toDouble()), key);
        }
        // Unknown use is not counted as used up, so the known allowance of 1000 still leaves
        // traffic and the record stays usable.
        QCOMPARE(map.value("traffic").toDouble(), 1000.0);
        QVERIFY(map.value("has_remaining_traffic").toBool());
        // An unknown replacement offers no reset.
        QVERIFY(!map.value("can_reset_traffic").toBool());
        QVERIFY(isUsableSubscription(item, nowMs));

        // An unknown allowance is shown as NaN but does not make the record unusable.
        const API::UserSubscribeItem noTotal
            = record(2, [](API::UserSubscribeItem &i) { i.traffic = API::InvalidInt64; });
        QVERIFY(qIsNaN(subscriptionPageMap(noTotal, 0).value("traffic").toDouble()));
        QVERIFY(isUsableSubscription(noTotal, nowMs));
    }

    // Use in both directions near the 64-bit end adds up without wrapping round to a negative.
    void usedTrafficDoesNotWrap()
    {
        const API::UserSubscribeItem item = record(1, [](API::UserSubscribeItem &i) {
            i.traffic = std::numeric_limits<qint64>::max();
            // Each half plus 10 sums past the largest qint64. Use must stop at the limit, so it
            // reaches the allowance and nothing remains.
            i.download = std::numeric_limits<qint64>::max() / 2 + 10;
            i.upload = std::numeric_limits<qint64>::max() / 2 + 10;
        });
        QVERIFY(!subscriptionPageMap(item, 0).value("has_remaining_traffic").toBool());
        QVERIFY(!isUsableSubscription(item, nowMs));
    }

    // Figures as the backend sends them, read by the record's reader, against what each means:
    // traffic of 0 or less is no limit, an expiry of 0 or less never comes (and ranks before every
    // one that does), a reset of 0 or less is none, and byte counts go to the page as received
    // (used = max(download, 0) + max(upload, 0)). Only what has no reading (past the 64-bit or the
    // year-9999 range, text that is no number, another kind) is unknown: NaN to the page.
    void figuresAsReceived_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("remaining");
        QTest::addColumn<bool>("beforeTenYears");

        const double unknown = qQNaN();
        const QByteArray tomorrow = QByteArray::number(nowSeconds + day);
        // Each row sends one figure and checks how it is shown, whether the record stays usable,
        // whether traffic remains, and whether it ranks ahead of a plan ending in ten years.
        QTest::newRow("traffic 0: no limit")
            << QByteArray(R"("traffic":0,"download":5000)") << "traffic" << 0.0 << true << true << false;
        QTest::newRow("traffic -1: no limit")
            << QByteArray(R"("traffic":-1,"download":5000)") << "traffic" << -1.0 << true << true << false;
        QTest::newRow("traffic 2^63 - 1") << QByteArray(R"("traffic":9223372036854775807)") << "traffic"
                                          << 9223372036854775807.0 << true << true << false;
        QTest::newRow("traffic past 64 bits")
            << QByteArray(R"("traffic":1e19)") << "traffic" << unknown << true << true << false;
        // Numeric text is read as a number: "500" against a download of 500 uses the traffic up.
        QTest::newRow("traffic as numeric text, used up") << QByteArray(R"("traffic":"500","download":500)")
                                                          << "traffic" << 500.0 << false << false << false;
        QTest::newRow("traffic of another kind")
            << QByteArray(R"("traffic":true)") << "traffic" << unknown << true << true << false;
        QTest::newRow("download -1 counts as none")
            << QByteArray(R"("download":-1,"upload":999)") << "download" << -1.0 << true << true << false;
        QTest::newRow("download past 64 bits") << QByteArray(R"("download":-1e19,"upload":999)") << "download"
                                               << unknown << true << true << false;
        // "-7" reads as -7 and then counts as 0, so the upload of 1000 alone uses up the default
        // allowance of 1000.
        QTest::newRow("download as numeric text") << QByteArray(R"("download":"-7","upload":1000)")
                                                  << "download" << -7.0 << false << false << false;
        QTest::newRow("expiry 0: never")
            << QByteArray(R"("expire_time":0)") << "expire_time" << 0.0 << true << true << true;
        QTest::newRow("expiry -1: never")
            << QByteArray(R"("expire_time":-1)") << "expire_time" << -1.0 << true << true << true;
        // The last millisecond in range is still a real expiry. It lies beyond ten years, so this
        // plan ranks first.
        QTest::newRow("expiry at the end of 9999")
            << QByteArray(R"("expire_time":253402300799999)") << "expire_time" << 253402300799999.0 << true
            << true << true;
        // One millisecond past the range is unknown, so it shows as NaN and ranks after every
        // known expiry.
        QTest::newRow("expiry past 9999") << QByteArray(R"("expire_time":253402300800000)") << "expire_time"
                                          << unknown << true << true << false;
        // Numeric text in seconds is scaled to milliseconds like a number would be.
        QTest::newRow("expiry as numeric text, tomorrow")
            << "\"expire_time\":\"" + tomorrow + "\""
            << "expire_time" << double(nowSeconds + day) * 1000 << true << true << false;
        QTest::newRow("expiry as numeric text, -1")
            << QByteArray(R"("expire_time":"-1")") << "expire_time" << -1.0 << true << true << true;
        QTest::newRow("expiry of another kind")
            << QByteArray(R"("expire_time":[1])") << "expire_time" << unknown << true << true << false;
        QTest::newRow("reset 0: none")
            << QByteArray(R"("reset_time":0)") << "reset_time" << 0.0 << true << true << false;
        QTest::newRow("reset -1: none")
            << QByteArray(R"("reset_time":-1)") << "reset_time" << -1.0 << true << true << false;
        // 1e15 is beyond the range, so the reset time is unknown.
        QTest::newRow("reset past 9999")
            << QByteArray(R"("reset_time":1e15)") << "reset_time" << unknown << true << true << false;
        QTest::newRow("reset as numeric text")
            << "\"reset_time\":\"" + tomorrow + "\""
            << "reset_time" << double(nowSeconds + day) * 1000 << true << true << false;
        QTest::newRow("reset of another kind")
            << QByteArray(R"("reset_time":{})") << "reset_time" << unknown << true << true << false;
    }

    void figuresAsReceived()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, key);
        QFETCH(double, shown);
        const API::UserSubscribeItem item = sentAs(1, members);

        const QVariantMap map = subscriptionPageMap(item, 0);
        // Even NaN must reach the page as a double, so the page can show it as unknown.
        QCOMPARE(map.value(key).typeId(), QMetaType::Double);
        if (qIsNaN(shown))
            QVERIFY2(qIsNaN(map.value(key).toDouble()), qPrintable(map.value(key).toString()));
        else
            QCOMPARE(map.value(key).toDouble(), shown);
        QTEST(isUsableSubscription(item, nowMs), "usable");
        QTEST(map.value("has_remaining_traffic").toBool(), "remaining");

        // Ranked against an otherwise equal subscription that expires in ten years.
        std::vector<API::UserSubscribeItem> both {
            sentAs(2, R"("expire_time":)" + QByteArray::number(nowSeconds + 3650 * day)), item
        };
        // Record 2 is put first, so record 1 comes out ahead only if the sort moves it there.
        sortUsableSubscriptions(both);
        QTEST(both.front().id == 1, "beforeTenYears");
    }

    void pageMapWithoutToken()
    {
        // Without a token the page gets an empty URL and an empty token, not a URL ending in
        // "?token=".
        const QVariantMap map = subscriptionPageMap(record(1, QString()), 0);
        QCOMPARE(map.value("url").toString(), QString());
        QCOMPARE(map.value("token").toString(), QString());
    }

    void usabilityIssue_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QList<API::UserSubscribeItem>>("list");
        QTest::addColumn<bool>("listIsRaw");
        QTest::addColumn<bool>("hasFetched");
        QTest::addColumn<QString>("issue");

        // The connection URL for the token of record 1, which most rows look for in the list.
        const QString mine = urlFor("tok1");
        const API::UserSubscribeItem usable = record(1);
        const auto changed = [](auto change) { return record(1, change); };
        const API::UserSubscribeItem newVip = record(2);
        const API::UserSubscribeItem trial
            = record(1, [](API::UserSubscribeItem &i) { i.is_try_out = true; });

        // An empty URL is reported as unavailable before the list is looked at.
        QTest::newRow("no url") << QString() << QList<API::UserSubscribeItem> {} << false << false
                                << "subscription_unavailable";
        // Before any fetch an unknown token is not yet an issue, so the empty string means none.
        QTest::newRow("before any list") << mine << QList<API::UserSubscribeItem> {} << false << false << "";
        QTest::newRow("empty reply") << mine << QList<API::UserSubscribeItem> {} << true << true
                                     << "subscription_verify_failed";
        // Once a list has been fetched, a URL whose token matches no record fails verification,
        // whether the raw list or the shown list is checked.
        QTest::newRow("not listed") << mine << QList { newVip } << true << true
                                    << "subscription_verify_failed";
        QTest::newRow("not among shown after a fetch")
            << mine << QList { newVip } << false << true << "subscription_verify_failed";
        QTest::newRow("listed and first") << mine << QList { usable } << true << true << "";
        // A listed record with status 3 is unavailable rather than failing verification.
        QTest::newRow("status 3") << mine
                                  << QList { changed([](API::UserSubscribeItem &i) { i.status = 3; }) }
                                  << true << true << "subscription_unavailable";
        // When a record is both expired and out of traffic, expiry is reported.
        QTest::newRow("expired and out of traffic") << mine << QList { changed([](API::UserSubscribeItem &i) {
            i.expire_time = nowSeconds;
            i.traffic = 10;
            i.download = 10;
        }) } << true << true << "subscription_expired";
        // 10 bytes of upload uses up an allowance of 10.
        QTest::newRow("out of traffic") << mine << QList { changed([](API::UserSubscribeItem &i) {
            i.traffic = 10;
            i.upload = 10;
        }) } << true << true << "no_remaining_traffic";
        // The URL's record is a trial, and a VIP record ranks above it after sorting, so the
        // connection is reported as changed.
        QTest::newRow("behind a new vip plan")
            << mine << QList { trial, newVip } << true << true << "subscription_changed";
        // The URL points at the VIP record, which ranks first, so there is no issue.
        QTest::newRow("ahead of a trial") << urlFor("tok2") << QList { trial, newVip } << true << true << "";
    }

    void usabilityIssue()
    {
        QFETCH(QString, url);
        QFETCH(QList<API::UserSubscribeItem>, list);
        QFETCH(bool, listIsRaw);
        QFETCH(bool, hasFetched);
        QFETCH(QString, issue);
        const std::vector<API::UserSubscribeItem> records(list.begin(), list.end());
        const std::vector<API::UserSubscribeItem> none;
        // The same records go either in the shown list or in the raw list, chosen by listIsRaw,
        // and the other list stays empty.
        QCOMPARE(connectionUsabilityIssue(url, listIsRaw ? none : records, listIsRaw ? records : none,
                                          listIsRaw, hasFetched, nowMs),
                 issue);
    }
};

BRINDLOW_TEST_MAIN(TestSubscriptionRules)
#include "test_subscriptionRules.moc"
