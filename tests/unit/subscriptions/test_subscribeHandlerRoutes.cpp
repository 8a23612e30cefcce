/*
 * Checks how SubscribeHandler sorts the routes of fetched subscriptions by plan tier and how a
 * chosen route is remembered. The test replaces the backend's node lists so a VIP and a free plan
 * list the same three tagged links, then fetches and queries eligible tags, default choices,
 * clusters, picker entries and remembered selections. A second handler built partway through reads
 * only the stored settings and has no subscriptions. The test expects fixed results from the
 * random picks made with m_random, which is set on each handler.
 */
#include "subscribeHandlerFixture.h"
#include "subscriptionSettings.h"

#include <QApplication>

using namespace SubscribeTest;

// The routes of fetched subscriptions by tier, and the route remembered across a restart.
class TestSubscribeHandlerRoutes : public SubscribeHandlerFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startBackend(); }
    void init() { resetState(); }

    // A VIP and a free plan that both offer JP-VIP-1, US-1 and HK-FREE-1.
    void routesByTier()
    {
        QJsonObject nodeLists;
        // linksTagged picks the fixture links with these tags; the size check makes sure all three
        // were found.
        const QJsonArray links = linksTagged(m_fixtureNodeLists, { "JP-VIP-1", "US-1", "HK-FREE-1" });
        QCOMPARE(links.size(), 3);
        nodeLists[QStringLiteral("vip")] = links;
        nodeLists[QStringLiteral("free")] = links;
        m_backend.replaceData(QStringLiteral("node_lists"), nodeLists);
        useDemoSubscriptions(QStringLiteral("-routes"));
        logIn();

        SubscribeHandler handler;
        handler.setRandomGenerator(&m_random);
        SignalLog log(handler);
        QVERIFY(fetchAndWait(handler, log));
        QCOMPARE(log.entries.last(), QStringLiteral("nodesFetched"));

        // Index 0 is the VIP plan and index 1 the free plan, in fetch order.
        const QString vipUrl = handler.getSubscriptionUrl(0);
        const QList<QString> tags = storedTags(vipUrl);
        QCOMPARE(tags, QList<QString>({ "JP-VIP-1", "US-1", "HK-FREE-1" }));
        // For the VIP plan the FREE route is dropped, leaving the JP and US routes.
        const QList<QString> eligible = handler.eligibleTagsForSubscription(vipUrl, tags);
        QCOMPARE(eligible, QList<QString>({ "JP-VIP-1", "US-1" }));

        bool usedAuto = false;
        // With nothing remembered yet, the default is JP-VIP-1 and usedAuto is set.
        QCOMPARE(handler.chooseDefaultTagForSubscription(vipUrl, eligible, &usedAuto),
                 QStringLiteral("JP-VIP-1"));
        QVERIFY(usedAuto);
        QCOMPARE(handler.randomTagForSubscription(0), QStringLiteral("JP-VIP-1"));
        QVERIFY(handler.hasAvailableRouteForSubscription(0));
        QCOMPARE(handler.clusterForTag(0, "US-1"), QStringLiteral("US::standard"));
        QCOMPARE(handler.randomTagForCluster(0, "JP::vip"), QStringLiteral("JP-VIP-1"));
        QCOMPARE(handler.getSubscription(0).value("node_count").toInt(), 3);
        QCOMPARE(handler.clusterFlagIconPath("JP::vip"), QStringLiteral("qrc:/flags/jp.png"));
        QCOMPARE(handler.clusterDisplayName("JP::vip", "zh"), QStringLiteral("日本"));

        // Entries are grouped by cluster: two for the VIP plan, JP::vip and US::standard, both
        // enabled; HK-FREE-1's cluster is not among them.
        const QVariantList vipEntries = handler.getNodes(0);
        QCOMPARE(vipEntries.size(), 2);
        QCOMPARE(vipEntries[0].toMap().value("name").toString(), QStringLiteral("JP::vip"));
        QCOMPARE(vipEntries[1].toMap().value("name").toString(), QStringLiteral("US::standard"));
        for (const QVariant &entry : vipEntries)
            QVERIFY(entry.toMap().value("enabled").toBool());

        QSignalSpy remembered(&handler, &SubscribeHandler::rememberedSelectionChanged);
        // Remembering US-1 stores its cluster with a "[[cluster]]" prefix under the URL's settings
        // key, emits once and raises the revision to 1.
        handler.rememberTagSelection(vipUrl, "US-1");
        QCOMPARE(remembered.size(), 1);
        QCOMPARE(handler.rememberedSelectionRevision(), 1);
        QCOMPARE(ProgramState::setting(selectionSettingsKey(vipUrl)),
                 QStringLiteral("[[cluster]]US::standard"));
        handler.rememberTagSelection(vipUrl, "HK-FREE-1"); // not for a VIP plan
        QCOMPARE(remembered.size(), 1);

        // A restarted program recalls the route from the settings file, before any fetch.
        {
            // The restarted handler has no subscriptions yet still finds the eligible tags and the
            // stored US::standard cluster, so it picks US-1 and reports no automatic choice.
            SubscribeHandler restarted;
            restarted.setRandomGenerator(&m_random);
            QCOMPARE(restarted.subscriptionCount(), 0);
            QCOMPARE(restarted.eligibleTagsForSubscription(vipUrl, tags), eligible);
            QCOMPARE(restarted.rememberedClusterForSubscription(vipUrl), QStringLiteral("US::standard"));
            QVERIFY(!restarted.rememberedAutoForSubscription(vipUrl));
            QCOMPARE(restarted.chooseDefaultTagForSubscription(vipUrl, eligible, &usedAuto),
                     QStringLiteral("US-1"));
            QVERIFY(!usedAuto);
        }

        // The free plan: only its FREE route, always automatic; the picker shows the paid routes locked.
        const QString freeUrl = handler.getSubscriptionUrl(1);
        QCOMPARE(handler.eligibleTagsForSubscription(freeUrl, tags), QList<QString>({ "HK-FREE-1" }));
        // The free plan's picker shows the two paid clusters, every entry disabled.
        const QVariantList freeEntries = handler.getNodes(1);
        QCOMPARE(freeEntries.size(), 2);
        for (const QVariant &entry : freeEntries)
            QVERIFY(!entry.toMap().value("enabled").toBool());
        // Paid clusters and tags give empty results for the free plan.
        QCOMPARE(handler.randomTagForCluster(1, "JP::vip"), QString());
        QCOMPARE(handler.randomTagForSubscription(1), QStringLiteral("HK-FREE-1"));
        QCOMPARE(handler.clusterForTag(1, "JP-VIP-1"), QString());
        // The free route emits nothing here (the count stays 1), and the free URL reports an
        // automatic choice.
        handler.rememberTagSelection(freeUrl, "HK-FREE-1");
        QCOMPARE(remembered.size(), 1);
        QVERIFY(handler.rememberedAutoForSubscription(freeUrl));
        // Even with all three tags passed in, the free plan's default is its FREE route.
        QCOMPARE(handler.chooseDefaultTagForSubscription(freeUrl, tags, &usedAuto),
                 QStringLiteral("HK-FREE-1"));
        QVERIFY(usedAuto);

        // Storing the automatic route counts every time.
        handler.rememberAutoSelection(freeUrl);
        handler.rememberAutoSelection(freeUrl);
        QCOMPARE(remembered.size(), 3);
        QCOMPARE(handler.rememberedSelectionRevision(), 3);
        // An empty URL is ignored and emits nothing.
        handler.rememberAutoSelection(QString());
        QCOMPARE(remembered.size(), 3);
    }
};

BRINDLOW_TEST_MAIN(TestSubscribeHandlerRoutes)
#include "test_subscribeHandlerRoutes.moc"
