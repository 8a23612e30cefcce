/*
 * Tabulates the pure tag helpers that route selection rests on. They classify a tag as free or
 * VIP, extract its cluster, form the "<cluster>::vip" or "<cluster>::standard" route key and strip
 * it again, filter tags by tier, and pick one tag. Most slots are data-driven: a *_data slot lists
 * rows, and the matching slot QFETCHes each row and compares. Random picks take a seeded
 * QRandomGenerator so runs repeat, and the tests assert only on sets or rules that hold for any
 * draw.
 */
#include "routeTags.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QSet>

// Lets SubscriptionTier serve as a QTest column type.
Q_DECLARE_METATYPE(SubscriptionTier)

class TestRouteTags : public QObject
{
    Q_OBJECT

private slots:
    // The route key is "<cluster>::vip" for VIP tags and "<cluster>::standard" for all others, and
    // it is empty when the tag has no cluster.
    void tagClasses_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("free");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("routeKey");

        QTest::newRow("vip") << "JP-VIP-1" << false << true << "JP"
                             << "JP::vip";
        QTest::newRow("standard") << "US-1" << false << false << "US"
                                  << "US::standard";
        QTest::newRow("free") << "HK-FREE-1" << true << false << "HK"
                              << "HK::standard";
        // A tag with both markers counts as free only, so its key is standard.
        QTest::newRow("free wins over vip") << "HK-Free VIP 02" << true << false << "HK"
                                            << "HK::standard";
        // Markers match regardless of case, and the cluster is trimmed of the spaces around it.
        QTest::newRow("lower-case marker, spaces") << "  JP - Tokyo vip" << false << true << "JP"
                                                   << "JP::vip";
        // The VIP marker is found as a substring, so "Viper" counts as VIP and keeps its whole
        // text as the cluster.
        QTest::newRow("marker inside a word") << "Viper-1" << false << true << "Viper"
                                              << "Viper::vip";
        // With no hyphen the whole tag is the cluster.
        QTest::newRow("no hyphen") << "US" << false << false << "US"
                                   << "US::standard";
        // Nothing before the hyphen means an empty cluster and an empty key, though the tag is
        // still VIP.
        QTest::newRow("leading hyphen") << "-VIP 3" << false << true << ""
                                        << "";
        QTest::newRow("empty") << "" << false << false << ""
                               << "";
        // Only the text before the first hyphen counts, with tabs and spaces trimmed from it.
        QTest::newRow("only the first hyphen") << "\tSG \t- 2-b" << false << false << "SG"
                                               << "SG::standard";
        // Cluster case is kept, so "jp" and "JP" are distinct clusters.
        QTest::newRow("case kept") << "jp-3" << false << false << "jp"
                                   << "jp::standard";
        // Non-ASCII cluster text is handled the same way.
        QTest::newRow("chinese label") << "美国-01 VIP" << false << true << "美国"
                                       << "美国::vip";
    }

    void tagClasses()
    {
        QFETCH(QString, tag);
        QFETCH(bool, free);
        QFETCH(bool, vip);
        QFETCH(QString, cluster);
        QFETCH(QString, routeKey);
        QCOMPARE(isFreeTag(tag), free);
        QCOMPARE(isVipTag(tag), vip);
        QCOMPARE(clusterFromTag(tag), cluster);
        QCOMPARE(routeClusterKeyForTag(tag), routeKey);
    }

    // routeClusterBase removes one trailing "::vip" or "::standard", matched case-sensitively; any
    // other text passes through unchanged.
    void routeClusterBase_data()
    {
        QTest::addColumn<QString>("routeKey");
        QTest::addColumn<QString>("base");

        QTest::newRow("vip") << "JP::vip"
                             << "JP";
        QTest::newRow("standard") << "JP::standard"
                                  << "JP";
        // Only the last suffix is removed, leaving JP::vip.
        QTest::newRow("one suffix only") << "JP::vip::standard"
                                         << "JP::vip";
        QTest::newRow("suffix is case-sensitive") << "JP::VIP"
                                                  << "JP::VIP";
        QTest::newRow("bare cluster") << "JP"
                                      << "JP";
        QTest::newRow("chinese") << "美国::vip"
                                 << "美国";
        // The suffix alone leaves an empty base.
        QTest::newRow("suffix alone") << "::standard"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void routeClusterBase()
    {
        QFETCH(QString, routeKey);
        QFETCH(QString, base);
        // The :: prefix calls the free function, which the slot of the same name hides.
        QCOMPARE(::routeClusterBase(routeKey), base);
    }

    // eligible is the expected output of filterTagsForTier and automatic that of autoTagsForTier;
    // the slot also checks that automatic is a subset of eligible.
    void tierFilters_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<SubscriptionTier>("tier");
        QTest::addColumn<QStringList>("eligible");
        QTest::addColumn<QStringList>("automatic");

        const QStringList dup { "A-1", "A-1", "B-1 FREE" };
        // Duplicates survive filtering, and with no VIP tag a VIP plan has no automatic tags.
        QTest::newRow("vip keeps duplicates")
            << dup << SubscriptionTier::Vip << QStringList { "A-1", "A-1" } << QStringList {};
        // On a free plan the free tags are both eligible and automatic.
        QTest::newRow("free") << dup << SubscriptionTier::Free << QStringList { "B-1 FREE" }
                              << QStringList { "B-1 FREE" };
        QTest::newRow("no tier") << dup << SubscriptionTier::None << QStringList {} << QStringList {};

        const QStringList mixed { "JP-VIP-1", "US-1", "HK-FREE-1" };
        QTest::newRow("mixed vip") << mixed << SubscriptionTier::Vip << QStringList { "JP-VIP-1", "US-1" }
                                   << QStringList { "JP-VIP-1" };
        QTest::newRow("mixed trial") << mixed << SubscriptionTier::VipTrial
                                     << QStringList { "JP-VIP-1", "US-1" } << QStringList { "JP-VIP-1" };
        QTest::newRow("mixed free") << mixed << SubscriptionTier::Free << QStringList { "HK-FREE-1" }
                                    << QStringList { "HK-FREE-1" };
        // A tag marked both free and VIP is free, so a VIP plan drops it.
        QTest::newRow("free vip tag is free")
            << QStringList { "HK-Free VIP 02", "SG-vip" } << SubscriptionTier::Vip << QStringList { "SG-vip" }
            << QStringList { "SG-vip" };
        QTest::newRow("empty") << QStringList {} << SubscriptionTier::Vip << QStringList {} << QStringList {};
    }

    void tierFilters()
    {
        QFETCH(QStringList, tags);
        QFETCH(SubscriptionTier, tier);
        QFETCH(QStringList, eligible);
        QFETCH(QStringList, automatic);
        QCOMPARE(filterTagsForTier(tags, tier), eligible);
        QCOMPARE(autoTagsForTier(tags, tier), automatic);
        // Each automatic tag must also be eligible.
        for (const QString &tag : automatic)
            QVERIFY(eligible.contains(tag));
    }

    // Lists the tags that match a route key. A "::standard" key matches every non-VIP tag of the
    // cluster, free ones included, and a "::vip" key only VIP tags. A bare key matches any tag of
    // the cluster. Cluster comparison is case-sensitive.
    void tagsInCluster_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("routeKey");
        QTest::addColumn<QStringList>("expected");

        const QStringList tags { "JP-1 VIP", "JP-2", "jp-3", "JP-4 FREE" };
        QTest::newRow("standard") << tags << "JP::standard" << QStringList { "JP-2", "JP-4 FREE" };
        QTest::newRow("vip") << tags << "JP::vip" << QStringList { "JP-1 VIP" };
        QTest::newRow("bare cluster") << tags << "JP" << QStringList { "JP-1 VIP", "JP-2", "JP-4 FREE" };
        QTest::newRow("other case") << tags << "jp::standard" << QStringList { "jp-3" };
        // "::VIP" is not a recognised suffix, so "JP::VIP" is taken whole as a cluster name and
        // matches nothing.
        QTest::newRow("upper-case suffix is part of the cluster") << tags << "JP::VIP" << QStringList {};
        QTest::newRow("unknown") << tags << "US::vip" << QStringList {};
    }

    void tagsInCluster()
    {
        QFETCH(QStringList, tags);
        QFETCH(QString, routeKey);
        QFETCH(QStringList, expected);
        QCOMPARE(::tagsInCluster(tags, routeKey), expected);
    }

    void pickClusterTagPrefersVip()
    {
        // With one VIP tag among standard ones, the VIP tag is chosen for all 64 seeds.
        for (quint32 seed = 0; seed < 64; ++seed) {
            QRandomGenerator random(seed);
            QCOMPARE(pickClusterTag({ "A-1", "A-2 VIP", "A-3" }, random), QString("A-2 VIP"));
        }
    }

    // One generator serves 200 draws; each of the three tags must turn up in both kinds of pick,
    // and both picks return empty for an empty list.
    void picksAreUniformOverTheList()
    {
        const QStringList tags { "A-1", "A-2", "A-3" };
        QSet<QString> seenRandom;
        QSet<QString> seenCluster;
        QRandomGenerator random(7);
        for (int i = 0; i < 200; ++i) {
            seenRandom.insert(pickRandomTag(tags, random));
            seenCluster.insert(pickClusterTag(tags, random));
        }
        QCOMPARE(seenRandom, QSet<QString>(tags.begin(), tags.end()));
        QCOMPARE(seenCluster, QSet<QString>(tags.begin(), tags.end()));
        // These overloads run without a generator argument.
        QCOMPARE(pickRandomTag({}), QString());
        QCOMPARE(pickClusterTag({}), QString());
    }

    // Each row gives the tier, the route key, and the tags a pick may return; an empty allowed
    // list means every pick must be empty.
    void randomTagForRouteKey_data()
    {
        QTest::addColumn<SubscriptionTier>("tier");
        QTest::addColumn<QString>("routeKey");
        QTest::addColumn<QStringList>("allowed");

        QTest::newRow("vip row") << SubscriptionTier::Vip << "JP::vip"
                                 << QStringList { "JP-VIP-1", "JP-VIP-2" };
        QTest::newRow("standard row") << SubscriptionTier::Vip << "US::standard" << QStringList { "US-1" };
        // A bare cluster on VipTrial yields only the two VIP JP tags, never JP-2.
        QTest::newRow("bare cluster prefers vip")
            << SubscriptionTier::VipTrial << "JP" << QStringList { "JP-VIP-1", "JP-VIP-2" };
        // HK::standard holds only a free tag, which a VIP plan cannot use.
        QTest::newRow("free tag not for vip") << SubscriptionTier::Vip << "HK::standard" << QStringList {};
        // A free plan gets nothing for any route key.
        QTest::newRow("free plan cannot choose")
            << SubscriptionTier::Free << "HK::standard" << QStringList {};
        QTest::newRow("no tier") << SubscriptionTier::None << "US::standard" << QStringList {};
    }

    void randomTagForRouteKey()
    {
        QFETCH(SubscriptionTier, tier);
        QFETCH(QString, routeKey);
        QFETCH(QStringList, allowed);
        const QStringList stored { "JP-VIP-1", "US-1", "HK-FREE-1", "JP-2", "JP-VIP-2" };
        QRandomGenerator random(3);
        // Twenty draws from one seeded generator, so that any pick outside the allowed set would
        // be caught.
        for (int i = 0; i < 20; ++i) {
            const QString tag = ::randomTagForRouteKey(stored, tier, routeKey, random);
            if (allowed.isEmpty())
                QCOMPARE(tag, QString());
            else
                QVERIFY2(allowed.contains(tag), qPrintable(tag));
        }
    }

    // Expects a route key only for a tag that is in the stored list, has a cluster and suits the
    // tier; in every other case the key is empty.
    void routeKeyForStoredTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<SubscriptionTier>("tier");
        QTest::addColumn<QString>("routeKey");

        QTest::newRow("vip tag") << "JP-VIP-1" << SubscriptionTier::Vip << "JP::vip";
        QTest::newRow("free tag on free plan") << "HK-FREE-1" << SubscriptionTier::Free << "HK::standard";
        QTest::newRow("free tag on vip plan") << "HK-FREE-1" << SubscriptionTier::Vip << "";
        QTest::newRow("not stored") << "SG-VIP-9" << SubscriptionTier::Vip << "";
        QTest::newRow("no cluster") << "-VIP 3" << SubscriptionTier::Vip << "";
        QTest::newRow("no tier") << "US-1" << SubscriptionTier::None << "";
        QTest::newRow("empty tag") << "" << SubscriptionTier::Vip << "";
    }

    void routeKeyForStoredTag()
    {
        QFETCH(QString, tag);
        QFETCH(SubscriptionTier, tier);
        QFETCH(QString, routeKey);
        // The stored list includes a cluster-less tag and an empty tag, so those rows fail for
        // lacking a cluster rather than for being absent.
        const QStringList stored { "JP-VIP-1", "US-1", "HK-FREE-1", "-VIP 3", "" };
        QCOMPARE(::routeKeyForStoredTag(tag, stored, tier), routeKey);
    }
};

// Provides main() for this test class.
BRINDLOW_TEST_MAIN(TestRouteTags)
#include "test_routeTags.moc"
