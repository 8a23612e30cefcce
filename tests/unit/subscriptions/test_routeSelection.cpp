/*
 * Exercises RouteSelection, the per-subscription memory of which route to connect by, on top of
 * the tag rules in routeTags. Each slot starts from cleared settings. It stores a choice through
 * rememberTagSelection, rememberSelection or rememberAutoSelection. It then reads the value back
 * raw through storedSelection, and as interpreted through the recall and remembered* queries and
 * chooseDefaultTagForSubscription. Stored values take the forms "[[cluster]]<route key>",
 * "[[auto]]", or a bare tag under the legacy key. The tier decides which tags count, and an empty
 * URL stores and finds nothing. Seeded QRandomGenerator instances make the automatic pick
 * repeatable.
 */
#include "appSettings.h"
#include "programState.h"
#include "routePicker.h"
#include "routeSelection.h"
#include "routeTags.h"
#include "subscriptionSettings.h"
#include "testEnvironment.h"

#include <QApplication>

// Registers SubscriptionTier with QMetaType so the data-driven slots can use it as a QTest column
// and QFETCH it.
Q_DECLARE_METATYPE(SubscriptionTier)

namespace {

// Every slot keys its stored selection by this one subscription URL.
const QString url = "https://api.brindlow.example/api/subscribe?token=abc123"; // padded legacy key differs
// Holds one tag of each class: VIP, standard and free.
const QStringList planTags { "JP-VIP-1", "US-1", "HK-FREE-1" };

// Returns the raw value under the current settings key for url, without RouteSelection's
// interpretation, so tests can check the exact stored text; it is empty when nothing is stored.
QString storedSelection()
{
    // selectionSettingsKey derives the per-URL key; the legacy key for the same URL is a different
    // one.
    return ProgramState::setting(selectionSettingsKey(url));
}

} // namespace

class TestRouteSelection : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot, so no slot sees a choice remembered by another.
    void init() { ProgramState::clearSettings(); }

    void vipPlanRemembersTheChosenCluster()
    {
        // The VIP tier keeps VIP and standard tags in input order and drops the free one.
        QCOMPARE(filterTagsForTier(planTags, SubscriptionTier::Vip), QStringList({ "JP-VIP-1", "US-1" }));

        // Nothing remembered: the automatic route, drawn from the VIP tags only.
        for (quint32 seed = 0; seed < 16; ++seed) {
            // Sixteen seeds give sixteen different random streams, yet JP-VIP-1 must come back
            // every time, because it is the only automatic candidate for this tier.
            QRandomGenerator random(seed);
            bool usedAuto = false;
            QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, planTags, SubscriptionTier::Vip,
                                                                     &usedAuto, random),
                     QString("JP-VIP-1"));
            // usedAuto reports that the tag came from the automatic route rather than from a
            // remembered choice.
            QVERIFY(usedAuto);
        }
        // With nothing stored, the subscription counts as remembered-auto.
        QVERIFY(RouteSelection::rememberedAutoForSubscription(url, SubscriptionTier::Vip));

        // Remembering a standard tag stores its cluster route key, not the tag: US-1 becomes
        // US::standard behind the cluster prefix.
        QVERIFY(RouteSelection::rememberTagSelection(url, "US-1", SubscriptionTier::Vip));
        QCOMPARE(storedSelection(), QString("[[cluster]]US::standard"));
        // Proves the value reached the settings file on disk and is not only held in memory.
        QVERIFY(ProgramState::settingsFileBytes().contains("[[cluster]]US::standard"));

        // What the next connection (or the next start) makes of it.
        QCOMPARE(RouteSelection::recallSelectionForSubscription(url), QString("[[cluster]]US::standard"));
        // A stored cluster ends the remembered-auto answer.
        QVERIFY(!RouteSelection::rememberedAutoForSubscription(url, SubscriptionTier::Vip));
        // The cluster comes back as the bare route key, without its "[[cluster]]" prefix.
        QCOMPARE(RouteSelection::rememberedClusterForSubscription(url, SubscriptionTier::Vip, planTags),
                 QString("US::standard"));
        // Set to true first, so the later check proves the call wrote false.
        bool usedAuto = true;
        QCOMPARE(
            RouteSelection::chooseDefaultTagForSubscription(url, planTags, SubscriptionTier::Vip, &usedAuto),
            QString("US-1"));
        // The remembered US::standard cluster resolves to its only tag, US-1, so the automatic
        // route is not used.
        QVERIFY(!usedAuto);

        // Overwrites the cluster; auto is stored explicitly as "[[auto]]", not as an empty value.
        QVERIFY(RouteSelection::rememberAutoSelection(url));
        QCOMPARE(storedSelection(), QString("[[auto]]"));
        QVERIFY(RouteSelection::rememberedAutoForSubscription(url, SubscriptionTier::Vip));
    }

    void freePlanGetsOnlyFreeRoutes()
    {
        // The free tier keeps only free tags.
        QCOMPARE(filterTagsForTier(planTags, SubscriptionTier::Free), QStringList { "HK-FREE-1" });
        bool usedAuto = false;
        QCOMPARE(
            RouteSelection::chooseDefaultTagForSubscription(url, planTags, SubscriptionTier::Free, &usedAuto),
            QString("HK-FREE-1"));
        // The free tag is reached by the automatic route.
        QVERIFY(usedAuto);

        // A free plan cannot remember any route: both a free tag and a standard tag are refused,
        // and nothing is stored.
        QVERIFY(!RouteSelection::rememberTagSelection(url, "HK-FREE-1", SubscriptionTier::Free));
        QVERIFY(!RouteSelection::rememberTagSelection(url, "US-1", SubscriptionTier::Free));
        QCOMPARE(storedSelection(), QString());
        // No route key yields a tag on a free tier, not even HK::standard, the free tag's own key.
        QCOMPARE(randomTagForRouteKey(planTags, SubscriptionTier::Free, "HK::standard"), QString());

        // The picker shows what an upgrade would open, locked.
        const QVariantList entries = routePickerEntries(planTags, SubscriptionTier::Free);
        // Two entries, JP::vip and US::standard, in planTags order; the free tag's HK route is not
        // listed.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toMap().value("name").toString(), QString("JP::vip"));
        QCOMPARE(entries.at(1).toMap().value("name").toString(), QString("US::standard"));
        // Every entry is disabled on the free tier.
        for (const QVariant &entry : entries)
            QVERIFY(!entry.toMap().value("enabled").toBool());
    }

    // A cluster remembered while the plan was paid means nothing once it is free.
    void freePlanIgnoresARememberedCluster()
    {
        // rememberSelection stores the value verbatim, without the tier checks that
        // rememberTagSelection applies.
        QVERIFY(RouteSelection::rememberSelection(url, "[[cluster]]JP::vip"));
        // On the free tier the stored cluster is ignored, so the answer is auto.
        QVERIFY(RouteSelection::rememberedAutoForSubscription(url, SubscriptionTier::Free));
        QCOMPARE(RouteSelection::rememberedClusterForSubscription(url, SubscriptionTier::Free, planTags),
                 QString());
        bool usedAuto = false;
        QCOMPARE(
            RouteSelection::chooseDefaultTagForSubscription(url, planTags, SubscriptionTier::Free, &usedAuto),
            QString("HK-FREE-1"));
        QVERIFY(usedAuto);
    }

    // Each row gives the tag handed to rememberTagSelection, the tier, and the exact stored text;
    // an empty expectation means the call must return false and store nothing.
    void rememberTagSelection_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<SubscriptionTier>("tier");
        QTest::addColumn<QString>("stored");

        QTest::newRow("vip tag") << "JP-1 VIP" << SubscriptionTier::Vip << "[[cluster]]JP::vip";
        // VipTrial behaves as Vip here.
        QTest::newRow("trial") << "JP-1 VIP" << SubscriptionTier::VipTrial << "[[cluster]]JP::vip";
        QTest::newRow("standard tag") << "JP-2" << SubscriptionTier::Vip << "[[cluster]]JP::standard";
        QTest::newRow("free plan") << "JP-1 VIP" << SubscriptionTier::Free << "";
        // A free tag is refused on a VIP plan.
        QTest::newRow("free tag on vip plan") << "JP-4 FREE" << SubscriptionTier::Vip << "";
        // "-VIP" has nothing before its hyphen, so it has no cluster and nothing to store.
        QTest::newRow("no cluster") << "-VIP" << SubscriptionTier::Vip << "";
        // SubscriptionTier::None refuses every tag.
        QTest::newRow("no tier") << "JP-1 VIP" << SubscriptionTier::None << "";
    }

    void rememberTagSelection()
    {
        QFETCH(QString, tag);
        QFETCH(SubscriptionTier, tier);
        QFETCH(QString, stored);
        // The bool result is true exactly when something was stored.
        QCOMPARE(RouteSelection::rememberTagSelection(url, tag, tier), !stored.isEmpty());
        QCOMPARE(storedSelection(), stored);
    }

    void emptyUrlStoresAndFindsNothing()
    {
        // With an empty URL both writes fail, and no settings key at all is created.
        QVERIFY(!RouteSelection::rememberAutoSelection(QString()));
        QVERIFY(!RouteSelection::rememberTagSelection(QString(), "JP-1 VIP", SubscriptionTier::Vip));
        QVERIFY(AppSettings::create().allKeys().isEmpty());
        QCOMPARE(RouteSelection::recallSelectionForSubscription(QString()), QString());
        // The empty URL still reads as remembered-auto, since nothing is stored for it.
        QVERIFY(RouteSelection::rememberedAutoForSubscription(QString(), SubscriptionTier::Vip));
        QCOMPARE(RouteSelection::rememberedClusterForSubscription(QString(), SubscriptionTier::Vip, planTags),
                 QString());
        bool usedAuto = true;
        // No tag is chosen, and usedAuto is set false, unlike the free and standard-only cases,
        // where usedAuto is true.
        QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(QString(), planTags, SubscriptionTier::Vip,
                                                                 &usedAuto),
                 QString());
        QVERIFY(!usedAuto);
    }

    void legacyBareTagIsHonoured()
    {
        // The legacy key must differ from the current one, or the test could not write the old
        // form alone.
        QVERIFY(legacySelectionSettingsKey(url) != selectionSettingsKey(url));
        // Legacy values are bare tags, written straight into the settings without RouteSelection.
        AppSettings::create().setValue(legacySelectionSettingsKey(url), "JP-2");
        const QStringList tags { "JP-1 VIP", "JP-2", "US-3" };
        // With the current key empty, recall returns the legacy value untouched.
        QCOMPARE(RouteSelection::recallSelectionForSubscription(url), QString("JP-2"));
        bool usedAuto = true;
        // The bare legacy tag is used as it stands while the tag list contains it.
        QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, tags, SubscriptionTier::Vip, &usedAuto),
                 QString("JP-2"));
        QVERIFY(!usedAuto);
        // The cluster is derived from the legacy tag: JP-2 becomes JP::standard.
        QCOMPARE(RouteSelection::rememberedClusterForSubscription(url, SubscriptionTier::Vip, tags),
                 QString("JP::standard"));

        // The node has gone: back to the automatic route.
        QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, { "JP-1 VIP", "US-3" },
                                                                 SubscriptionTier::Vip, &usedAuto),
                 QString("JP-1 VIP"));
        // The remembered node is missing, so the automatic route picks JP-1 VIP, the only VIP tag
        // left.
        QVERIFY(usedAuto);
    }

    void vanishedClusterFallsBackToAutomatic()
    {
        // JP::vip matches no tag in this list, because the only JP tag, JP-2, is a standard one.
        QVERIFY(RouteSelection::rememberSelection(url, "[[cluster]]JP::vip"));
        const QStringList tags { "JP-2", "US-1 VIP", "SG-2 VIP" };
        QCOMPARE(RouteSelection::rememberedClusterForSubscription(url, SubscriptionTier::Vip, tags),
                 QString());
        // One seeded generator serves all ten calls, so each call draws a different value.
        QRandomGenerator random(11);
        for (int i = 0; i < 10; ++i) {
            bool usedAuto = false;
            const QString tag = RouteSelection::chooseDefaultTagForSubscription(
                url, tags, SubscriptionTier::Vip, &usedAuto, random);
            // The automatic pick lands on one of the two VIP tags, never on the standard JP-2.
            QVERIFY2(tag == "US-1 VIP" || tag == "SG-2 VIP", qPrintable(tag));
            QVERIFY(usedAuto);
        }
    }

    void bareClusterPrefersVipTags()
    {
        // Stores a cluster without a ::vip or ::standard suffix.
        QVERIFY(RouteSelection::rememberSelection(url, "[[cluster]]JP"));
        const QStringList tags { "JP-1", "JP-2 VIP", "US-3 VIP" };
        // A bare cluster is returned as it stands.
        QCOMPARE(RouteSelection::rememberedClusterForSubscription(url, SubscriptionTier::Vip, tags),
                 QString("JP"));
        for (quint32 seed = 0; seed < 8; ++seed) {
            QRandomGenerator random(seed);
            // Within cluster JP the VIP tag wins over JP-1 for every seed; passing nullptr shows
            // that usedAuto is optional.
            QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, tags, SubscriptionTier::Vip,
                                                                     nullptr, random),
                     QString("JP-2 VIP"));
        }
    }

    // Standard routes only: no automatic route until the user picks a cluster.
    void standardOnlyPlanNeedsAChosenCluster()
    {
        // Two standard tags and no VIP tag, so there is no automatic candidate.
        const QStringList tags { "US-1", "DE-2" };
        bool usedAuto = false;
        // The result is empty with usedAuto true: the automatic route was tried and found nothing.
        QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, tags, SubscriptionTier::Vip, &usedAuto),
                 QString());
        QVERIFY(usedAuto);

        // Once DE-2's cluster is stored, the same call returns DE-2 with usedAuto false.
        QVERIFY(RouteSelection::rememberTagSelection(url, "DE-2", SubscriptionTier::Vip));
        QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, tags, SubscriptionTier::Vip, &usedAuto),
                 QString("DE-2"));
        QVERIFY(!usedAuto);
    }

    void nothingEligibleGivesNothing()
    {
        // Auto is stored explicitly before the calls that find nothing.
        QVERIFY(RouteSelection::rememberAutoSelection(url));
        bool usedAuto = true;
        // The only tag is free, so a VIP plan has nothing eligible: the result is empty and
        // usedAuto is false, which differs from the standard-only case, where usedAuto stays true.
        QCOMPARE(RouteSelection::chooseDefaultTagForSubscription(url, { "HK-FREE-1" }, SubscriptionTier::Vip,
                                                                 &usedAuto),
                 QString());
        QVERIFY(!usedAuto);
        // SubscriptionTier::None makes every tag ineligible, with the same empty result.
        QCOMPARE(
            RouteSelection::chooseDefaultTagForSubscription(url, planTags, SubscriptionTier::None, &usedAuto),
            QString());
        QVERIFY(!usedAuto);
    }
};

// Provides main() for this test class; the .moc include follows because Q_OBJECT is declared in
// this .cpp.
BRINDLOW_TEST_MAIN(TestRouteSelection)
#include "test_routeSelection.moc"
