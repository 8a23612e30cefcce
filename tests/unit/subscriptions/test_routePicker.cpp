/*
 * Tests how stored node tags become route-picker entries. groupTagsByCluster keys each tag by the
 * trimmed text before its first hyphen plus a vip or standard class, counting tags per key in
 * first-appearance order. routePickerEntries drops free tags, lists vip entries before standard
 * ones and orders each group by countryRegionRank, with ties kept in node-list order. The
 * anonymous-namespace helpers pull one field out of each entry so whole lists compare at once.
 */
#include "routePicker.h"
#include "testEnvironment.h"

#include <QApplication>

Q_DECLARE_METATYPE(SubscriptionTier)

namespace {

QStringList names(const QVariantList &entries)
{
    QStringList result;
    for (const QVariant &entry : entries)
        result.append(entry.toMap().value("name").toString());
    return result;
}

QList<int> counts(const QVariantList &entries)
{
    QList<int> result;
    for (const QVariant &entry : entries)
        result.append(entry.toMap().value("count").toInt());
    return result;
}

QList<bool> flags(const QVariantList &entries, const QString &key)
{
    QList<bool> result;
    for (const QVariant &entry : entries)
        result.append(entry.toMap().value(key).toBool());
    return result;
}

// Mixed vip, standard and free tags out of display order; JP-VIP and US appear twice, which gives
// them counts of 2.
const QStringList workedExample { "DE-1", "JP-VIP-1", "US-1", "JP-VIP-2", "BR-VIP", "US-2", "HK-FREE-1" };

} // namespace

class TestRoutePicker : public QObject
{
    Q_OBJECT

private slots:
    void pickerEntries_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<SubscriptionTier>("tier");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("counts");

        // JP and BR carry VIP tags, so they lead, with JP (Asia) before BR (rest of world). US
        // (North America) comes before DE (Europe), and the free HK tag is dropped.
        const QStringList order { "JP::vip", "BR::vip", "US::standard", "DE::standard" };
        const QList<int> orderCounts { 2, 1, 2, 1 };
        QTest::newRow("vip: vip first, then by region")
            << workedExample << SubscriptionTier::Vip << order << orderCounts;
        // The trial and free tiers list the same entries; only their enabled flag differs, as
        // pickerEntries checks.
        QTest::newRow("trial lists the same")
            << workedExample << SubscriptionTier::VipTrial << order << orderCounts;
        QTest::newRow("free sees the paid routes")
            << workedExample << SubscriptionTier::Free << order << orderCounts;
        // A VIP marker after a space still counts, and one cluster then yields separate vip and
        // standard entries, with vip first.
        QTest::newRow("one cluster, two classes")
            << QStringList { "X-2", "X-1 VIP" } << SubscriptionTier::Vip
            << QStringList { "X::vip", "X::standard" } << QList<int> { 1, 1 };
        QTest::newRow("clusters differing in case")
            << QStringList { "jp-1", "JP-2", "US-3" } << SubscriptionTier::Vip
            << QStringList { "US::standard", "jp::standard", "JP::standard" } << QList<int> { 1, 1, 1 };
        QTest::newRow("ties keep node-list order")
            << QStringList { "KR-VIP-1", "DE-2", "SG-VIP", "JP-VIP-3", "FR-1" } << SubscriptionTier::Vip
            << QStringList { "KR::vip", "SG::vip", "JP::vip", "DE::standard", "FR::standard" }
            << QList<int> { 1, 1, 1, 1, 1 };
        QTest::newRow("chinese labels rank by country")
            << QStringList { "英国-1", "日本-1", "美国-1", "Japan-1", "UK-1" } << SubscriptionTier::Vip
            << QStringList { "美国::standard", "日本::standard", "英国::standard", "Japan::standard",
                             "UK::standard" }
            << QList<int> { 1, 1, 1, 1, 1 };
        QTest::newRow("vip plan with only free tags")
            << QStringList { "HK-FREE-1", "JP-free-2" } << SubscriptionTier::Vip << QStringList {}
            << QList<int> {};
        QTest::newRow("free plan with only free tags")
            << QStringList { "HK-FREE-1" } << SubscriptionTier::Free << QStringList {} << QList<int> {};
        QTest::newRow("nothing stored")
            << QStringList {} << SubscriptionTier::Vip << QStringList {} << QList<int> {};
    }

    void pickerEntries()
    {
        QFETCH(QStringList, tags);
        QFETCH(SubscriptionTier, tier);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, counts);

        const QVariantList entries = routePickerEntries(tags, tier);
        QCOMPARE(::names(entries), names);
        QCOMPARE(::counts(entries), counts);
        for (const QVariant &value : entries) {
            const QVariantMap entry = value.toMap();
            // Each entry has exactly seven keys, and its hasVip, section and routeTier must all
            // agree with the name's suffix.
            QCOMPARE(entry.size(), 7);
            // A free plan's routes are all locked behind the upgrade prompt.
            QCOMPARE(entry.value("enabled").toBool(), tier != SubscriptionTier::Free);
            const bool vip = entry.value("name").toString().endsWith("::vip");
            QCOMPARE(entry.value("hasVip").toBool(), vip);
            QCOMPARE(entry.value("section").toString(), QString(vip ? "vip" : "standard"));
            QCOMPARE(entry.value("routeTier").toString(), entry.value("section").toString());
            QVERIFY(entry.value("name").toString().startsWith(entry.value("cluster").toString()));
        }
    }

    // The node count of a subscription groups every stored tag, free ones included.
    void groupingCountsEveryTag()
    {
        // Plain grouping keeps the free HK tag as a standard entry, keeps first-appearance order
        // and enables every entry.
        const QVariantList entries = groupTagsByCluster(workedExample);
        QCOMPARE(names(entries),
                 QStringList({ "DE::standard", "JP::vip", "US::standard", "BR::vip", "HK::standard" }));
        QCOMPARE(flags(entries, "enabled"), QList<bool>({ true, true, true, true, true }));
    }

    void tagWithBothMarkersIsStandard()
    {
        // A FREE marker outweighs VIP, so the tag counts as standard and hasVip stays false.
        const QVariantList entries = groupTagsByCluster({ "A-1 VIP FREE" });
        QCOMPARE(names(entries), QStringList { "A::standard" });
        QCOMPARE(flags(entries, "hasVip"), QList<bool> { false });
    }

    void tagsWithoutClusterShareOneEntry()
    {
        // Tags with nothing before the hyphen, even after trimming, all group under one empty
        // cluster.
        const QVariantList entries
            = sortClustersForDisplay(groupTagsByCluster({ "-2", "US-1", "-VIP 3", " -x" }));
        // It holds a VIP tag, so it sorts ahead although it ranks with the rest of the world.
        QCOMPARE(names(entries), QStringList({ "", "US::standard" }));
        const QVariantMap empty = entries.at(0).toMap();
        QCOMPARE(empty.value("cluster").toString(), QString());
        QCOMPARE(empty.value("count").toInt(), 3);
        QCOMPARE(empty.value("section").toString(), QString("standard")); // follows its first tag
        QCOMPARE(empty.value("hasVip").toBool(), true);
    }

    void regionRank_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rank");

        QTest::newRow("US") << "US" << 0;
        QTest::newRow("lower-case code") << "ca" << 0;
        QTest::newRow("chinese north america") << "墨西哥" << 0;
        QTest::newRow("JP") << "JP" << 1;
        QTest::newRow("chinese asia") << "香港" << 1;
        QTest::newRow("alias") << "沙特" << 1;
        QTest::newRow("TR is asia") << "TR" << 1;
        QTest::newRow("GB") << "GB" << 2;
        QTest::newRow("chinese europe") << "英国" << 2;
        QTest::newRow("RU is europe") << "俄罗斯" << 2;
        // UK is not the table's code for Britain, so it ranks with the rest of the world, unlike
        // GB.
        QTest::newRow("UK is not GB") << "UK" << 3;
        QTest::newRow("rest of the world") << "BR" << 3;
        QTest::newRow("oceania") << "新西兰" << 3;
        // English names are not ranked; only codes in any case, Chinese names and aliases are.
        QTest::newRow("english name") << "Japan" << 3;
        QTest::newRow("unknown code") << "XX" << 3;
        QTest::newRow("empty") << "" << 3;
    }

    void regionRank()
    {
        QFETCH(QString, label);
        QFETCH(int, rank);
        QCOMPARE(countryRegionRank(label), rank);
    }
};

BRINDLOW_TEST_MAIN(TestRoutePicker)
#include "test_routePicker.moc"
