/*
 * Keeps each subscription's remembered route in the settings file and turns it into a concrete tag
 * when connecting. The writers resolve the URL's selection key, store a value and sync. The
 * readers go through recallSelectionForSubscription, which falls back to the legacy key. Readers
 * and the tag writer screen tags through eligibleTags, so a stored cluster or tag the tier no
 * longer allows counts as no choice. The free tier is short-circuited in the tag writer and in
 * every reader, which then answer with the automatic route.
 */
#include "routeSelection.h"

#include "appSettings.h"
#include "routeTags.h"
#include "subscriptionSettings.h"

#include <QSettings>

namespace RouteSelection {

namespace {

// The tags the subscription may use; none without a URL, as the handler has no tier for it.
QList<QString> eligibleTags(const QString &url, const QList<QString> &tags, SubscriptionTier tier)
{
    // With no URL or no tags the result is empty, so isEligible is false and
    // chooseDefaultTagForSubscription returns "" before it tries the automatic set.
    if (url.isEmpty() || tags.isEmpty())
        return {};
    return filterTagsForTier(tags, tier);
}

bool isEligible(const QString &url, const QString &tag, SubscriptionTier tier)
{
    // A one-element check through the same URL rule and tier filter: "HK-FREE-1" under a VIP tier
    // is dropped by the filter, so false.
    return eligibleTags(url, { tag }, tier).contains(tag);
}

} // namespace

bool rememberSelection(const QString &url, const QString &value)
{
    const QString key = selectionSettingsKey(url);
    // Without a key nothing is written, and false tells the caller not to count a revision.
    if (key.isEmpty())
        return false;
    QSettings settings = AppSettings::create();
    settings.setValue(key, value);
    // Synced at once, so another handler reading the same file sees the value straight away.
    settings.sync();
    return true;
}

bool rememberAutoSelection(const QString &url)
{
    return rememberSelection(url, QLatin1String(AutoValue));
}

bool rememberTagSelection(const QString &url, const QString &tag, SubscriptionTier tier)
{
    // A free plan always takes the automatic route.
    if (tier == SubscriptionTier::Free)
        return false;
    if (!isEligible(url, tag, tier))
        return false;
    // Example: "JP-VIP-1" gives "JP::vip", which is stored as "[[cluster]]JP::vip".
    const QString routeKey = routeClusterKeyForTag(tag);
    if (routeKey.isEmpty())
        return false;
    // The cluster, not the tag: the next connection picks again inside it, so a node that has
    // gone does not strand the choice.
    return rememberSelection(url, QLatin1String(ClusterPrefix) + routeKey);
}

QString recallSelectionForSubscription(const QString &url)
{
    const QString key = selectionSettingsKey(url);
    if (key.isEmpty())
        return QString();
    QSettings settings = AppSettings::create();
    const QString value = settings.value(key).toString();
    if (!value.isEmpty())
        return value;
    // The legacy key is read only when the current key holds nothing; a value under the current
    // key always wins.
    return settings.value(legacySelectionSettingsKey(url)).toString();
}

bool rememberedAutoForSubscription(const QString &url, SubscriptionTier tier)
{
    if (tier == SubscriptionTier::Free)
        return true;
    const QString value = recallSelectionForSubscription(url);
    // Nothing stored counts as automatic, as does the explicit marker.
    return value.isEmpty() || value == QLatin1String(AutoValue);
}

QString rememberedClusterForSubscription(const QString &url, SubscriptionTier tier,
                                         const QList<QString> &storedTags)
{
    if (tier == SubscriptionTier::Free)
        return QString();
    const QString value = recallSelectionForSubscription(url);
    if (value.isEmpty() || value == QLatin1String(AutoValue))
        return QString();

    const QLatin1String prefix(ClusterPrefix);
    if (value.startsWith(prefix)) {
        // Example: "[[cluster]]JP::vip" gives "JP::vip".
        const QString routeKey = value.mid(prefix.size());
        // The cluster counts only while the stored tags still hold an eligible tag of that key and
        // class; otherwise no cluster is reported.
        if (tagsInCluster(eligibleTags(url, storedTags, tier), routeKey).isEmpty())
            return QString();
        return routeKey;
    }
    // A legacy bare tag: only the tier is asked, not whether the node still exists.
    if (!isEligible(url, value, tier))
        return QString();
    // Example: "US-1" gives "US::standard".
    return routeClusterKeyForTag(value);
}

QString chooseDefaultTagForSubscription(const QString &url, const QList<QString> &tags, SubscriptionTier tier,
                                        bool *usedAuto, QRandomGenerator &random)
{
    // Reset first, so every path that does not go through the automatic pick leaves it false.
    if (usedAuto)
        *usedAuto = false;
    const QList<QString> eligible = eligibleTags(url, tags, tier);
    if (eligible.isEmpty())
        return QString();

    const auto automatic = [&]() {
        if (usedAuto)
            *usedAuto = true;
        // Draws from all of `tags` through autoTagsForTier, which for VIP tiers keeps VIP tags
        // only. With only standard tags this returns "" while usedAuto is set.
        return pickRandomTag(autoTagsForTier(tags, tier), random);
    };

    const QString value = recallSelectionForSubscription(url);
    // The free tier ignores any stored value.
    if (tier == SubscriptionTier::Free || value.isEmpty() || value == QLatin1String(AutoValue))
        return automatic();

    const QLatin1String prefix(ClusterPrefix);
    if (value.startsWith(prefix)) {
        const QList<QString> candidates = tagsInCluster(eligible, value.mid(prefix.size()));
        if (!candidates.isEmpty())
            return pickClusterTag(candidates, random);
        return automatic();
    }
    // A legacy bare tag is used as is only while it is still eligible.
    if (eligible.contains(value))
        return value;
    return automatic();
}

} // namespace RouteSelection
