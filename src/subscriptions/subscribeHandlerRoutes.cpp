// SubscribeHandler: the routes of a subscription (eligible tags, random picks, the picker's
// clusters, countries and flags) and the route remembered for it.

#include "subscribeHandler.h"

#include "countries.h"
#include "routePicker.h"
#include "routeSelection.h"
#include "routeTags.h"
#include "subscriptionRules.h"
#include "subscriptionTier.h"

namespace {

// The tier the handler has stored for this config URL, converted back from its key. Every tag
// filter in this file except getNodes uses it.
SubscriptionTier tierOf(const SubscribeHandler &handler, const QString &subscriptionUrl)
{
    return tierFromKey(handler.subscriptionTierForUrl(subscriptionUrl));
}

} // namespace

QRandomGenerator &SubscribeHandler::random() const
{
    // When m_random is set, every random pick in this file draws from it; otherwise Qt's global
    // generator is used.
    return m_random ? *m_random : *QRandomGenerator::global();
}

// Returns "" both for an index with no shown item and for one that isn't usable at the current
// time. The random picks and the availability check treat "" as having no route.
QString SubscribeHandler::usableSubscriptionUrl(int index) const
{
    const API::UserSubscribeItem *item = shownItem(index);
    if (!item || !isUsableSubscription(*item))
        return QString();
    return subscriptionConfigUrlForToken(item->token);
}

QList<QString> SubscribeHandler::eligibleTagsForSubscription(const QString &subscriptionUrl,
                                                             const QList<QString> &tags) const
{
    // Either empty input yields an empty list without looking up the tier.
    if (subscriptionUrl.isEmpty() || tags.isEmpty())
        return {};
    return filterTagsForTier(tags, tierOf(*this, subscriptionUrl));
}

QString SubscribeHandler::randomTagForSubscription(int subscriptionIndex) const
{
    const QString url = usableSubscriptionUrl(subscriptionIndex);
    if (url.isEmpty())
        return QString();
    // Picks among the stored tags narrowed to the ones the tier allows for automatic choice.
    return pickRandomTag(autoTagsForTier(storedTags(url), tierOf(*this, url)), random());
}

QString SubscribeHandler::clusterForTag(int subscriptionIndex, const QString &tag) const
{
    // Unlike the random picks this does not ask whether the subscription is usable: the page
    // still marks the connected route of a subscription that has just run out.
    const QString url = getSubscriptionUrl(subscriptionIndex);
    if (url.isEmpty())
        return QString();
    return routeKeyForStoredTag(tag, storedTags(url), tierOf(*this, url));
}

QString SubscribeHandler::randomTagForCluster(int subscriptionIndex, const QString &cluster) const
{
    const QString url = usableSubscriptionUrl(subscriptionIndex);
    if (url.isEmpty())
        return QString();
    // Picks a random tag whose route key equals `cluster`, among the stored tags the tier allows.
    return randomTagForRouteKey(storedTags(url), tierOf(*this, url), cluster, random());
}

QVariantList SubscribeHandler::getNodes(int subscriptionIndex) const
{
    const QString url = getSubscriptionUrl(subscriptionIndex);
    if (url.isEmpty())
        return {};
    // Takes the tier from the shown record itself rather than from the stored key that tierOf
    // reads.
    return routePickerEntries(storedTags(url), subscriptionTierForItem(*shownItem(subscriptionIndex)));
}

QString SubscribeHandler::clusterFlagIconPath(const QString &cluster) const
{
    return Countries::clusterFlagIconPath(cluster);
}

QString SubscribeHandler::clusterDisplayName(const QString &cluster, const QString &language) const
{
    return Countries::clusterDisplayName(cluster, language);
}

void SubscribeHandler::noteSelectionStored()
{
    // No comparison with the old value: the page re-reads on every store.
    ++m_rememberedSelectionRevision;
    emit rememberedSelectionChanged();
}

void SubscribeHandler::rememberSelection(const QString &subscriptionUrl, const QString &value)
{
    // Signals only when RouteSelection reports that it stored the value.
    if (RouteSelection::rememberSelection(subscriptionUrl, value))
        noteSelectionStored();
}

void SubscribeHandler::rememberAutoSelection(const QString &subscriptionUrl)
{
    // An automatic choice is stored as the AutoValue marker in place of a tag.
    rememberSelection(subscriptionUrl, QLatin1String(RouteSelection::AutoValue));
}

void SubscribeHandler::rememberTagSelection(const QString &subscriptionUrl, const QString &tag)
{
    // Refused silently for a free plan, a tag the tier may not use, or a tag without a cluster.
    if (RouteSelection::rememberTagSelection(subscriptionUrl, tag, tierOf(*this, subscriptionUrl)))
        noteSelectionStored();
}

QString SubscribeHandler::recallSelectionForSubscription(const QString &subscriptionUrl) const
{
    return RouteSelection::recallSelectionForSubscription(subscriptionUrl);
}

bool SubscribeHandler::rememberedAutoForSubscription(const QString &subscriptionUrl) const
{
    return RouteSelection::rememberedAutoForSubscription(subscriptionUrl, tierOf(*this, subscriptionUrl));
}

QString SubscribeHandler::rememberedClusterForSubscription(const QString &subscriptionUrl) const
{
    return RouteSelection::rememberedClusterForSubscription(subscriptionUrl, tierOf(*this, subscriptionUrl),
                                                            storedTags(subscriptionUrl));
}

QString SubscribeHandler::chooseDefaultTagForSubscription(const QString &subscriptionUrl,
                                                          const QList<QString> &tags, bool *usedAuto) const
{
    // `usedAuto` is passed straight through, and a random pick draws from random().
    return RouteSelection::chooseDefaultTagForSubscription(
        subscriptionUrl, tags, tierOf(*this, subscriptionUrl), usedAuto, random());
}

bool SubscribeHandler::hasAvailableRouteForSubscription(int subscriptionIndex) const
{
    const QString url = usableSubscriptionUrl(subscriptionIndex);
    if (url.isEmpty())
        return false;
    // True only when the subscription is usable now and the default choice over its stored tags
    // yields a tag.
    return !chooseDefaultTagForSubscription(url, storedTags(url)).isEmpty();
}
