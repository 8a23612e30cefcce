/*
 * Checks three free functions with data-driven QTest rows: tierFromKey and tierString as an exact,
 * case-sensitive pair of conversions between keys and tiers, subscriptionTierForPlan choosing a
 * tier from a trial flag and a plan name, and backendTimeToMsecs turning backend timestamps into
 * milliseconds.
 */
#include "subscriptionTier.h"
#include "testEnvironment.h"

#include <QApplication>

// Registers the enum with the meta-type system so addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(SubscriptionTier)

class TestSubscriptionTier : public QObject
{
    Q_OBJECT

private slots:
    void tierFromKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<SubscriptionTier>("tier");

        QTest::newRow("free") << "free" << SubscriptionTier::Free;
        QTest::newRow("vip_trial") << "vip_trial" << SubscriptionTier::VipTrial;
        QTest::newRow("vip") << "vip" << SubscriptionTier::Vip;
        // Matching is exact, so each of the following gives None: a key differing only in case, a
        // leading space, an empty key or an unknown word.
        QTest::newRow("capitals") << "VIP" << SubscriptionTier::None;
        QTest::newRow("leading space") << " vip" << SubscriptionTier::None;
        QTest::newRow("empty") << "" << SubscriptionTier::None;
        QTest::newRow("other word") << "gold" << SubscriptionTier::None;
    }

    void tierFromKey()
    {
        QFETCH(QString, key);
        QFETCH(SubscriptionTier, tier);
        QCOMPARE(::tierFromKey(key), tier);
        // Only real tiers are checked on the way back, because None has no key: tierString must
        // give back the exact key, so Vip gives "vip".
        if (tier != SubscriptionTier::None)
            QCOMPARE(tierString(tier), key);
    }

    void noTierHasNoString() { QCOMPARE(tierString(SubscriptionTier::None), QString()); }

    void tierForPlan_data()
    {
        QTest::addColumn<bool>("isTryOut");
        QTest::addColumn<QString>("planName");
        QTest::addColumn<SubscriptionTier>("tier");

        // The rows pin down this precedence. A true trial flag gives VipTrial whatever the name.
        // Otherwise a name matching free in any case gives Free, even when it also says trial, and
        // trial or gift names give VipTrial. Anything else, the empty name included, counts as
        // paid Vip.
        QTest::newRow("free claim with spaces") << false << "  Free Claim  " << SubscriptionTier::Free;
        QTest::newRow("free beats trial") << false << "FREE Trial" << SubscriptionTier::Free;
        QTest::newRow("simplified free") << false << "免费套餐" << SubscriptionTier::Free;
        QTest::newRow("traditional free") << false << "免費方案" << SubscriptionTier::Free;
        QTest::newRow("traditional trial") << false << "VIP 試用" << SubscriptionTier::VipTrial;
        QTest::newRow("registration gift") << false << "新用户注册礼包" << SubscriptionTier::VipTrial;
        QTest::newRow("gift in capitals") << false << "Welcome GIFT" << SubscriptionTier::VipTrial;
        QTest::newRow("trial flag wins") << true << "Premium" << SubscriptionTier::VipTrial;
        QTest::newRow("trial flag beats free name") << true << "Free" << SubscriptionTier::VipTrial;
        QTest::newRow("paid") << false << "Gold" << SubscriptionTier::Vip;
        QTest::newRow("empty name") << false << "" << SubscriptionTier::Vip;
    }

    void tierForPlan()
    {
        QFETCH(bool, isTryOut);
        QFETCH(QString, planName);
        QFETCH(SubscriptionTier, tier);
        QCOMPARE(subscriptionTierForPlan(isTryOut, planName), tier);
    }

    void backendTime_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("msecs");

        // Values below 100000000000 are read as seconds and scaled by 1000, so 1700000000 becomes
        // 1700000000000. From 100000000000 up they are taken as milliseconds already, and zero and
        // negative values pass through unchanged.
        QTest::newRow("one second") << qint64(1) << qint64(1000);
        QTest::newRow("seconds") << qint64(1700000000) << qint64(1700000000000);
        QTest::newRow("largest seconds (year 5138)") << qint64(99999999999) << qint64(99999999999000);
        QTest::newRow("smallest milliseconds (1973)") << qint64(100000000000) << qint64(100000000000);
        QTest::newRow("milliseconds") << qint64(1700000000000) << qint64(1700000000000);
        QTest::newRow("zero") << qint64(0) << qint64(0);
        QTest::newRow("negative") << qint64(-1) << qint64(-1);
    }

    void backendTime()
    {
        QFETCH(qint64, value);
        QFETCH(qint64, msecs);
        QCOMPARE(backendTimeToMsecs(value), msecs);
    }
};

BRINDLOW_TEST_MAIN(TestSubscriptionTier)
#include "test_subscriptionTier.moc"
