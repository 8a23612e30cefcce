/*
 * Answers route-selection questions for the one shared instance by looking up the tier stored for
 * a subscription URL, turning it into a tier with tierFromKey and handing that to tag filtering or
 * to RouteSelection. Remembering a choice bumps m_rememberedSelectionRevision and emits
 * rememberedSelectionChanged only when RouteSelection returns true. A tag is remembered only when
 * it is among the eligible tags of that subscription as SubscriptionHandler holds it.
 */
#include "subscribeHandler.h"

#include "routeSelection.h"
#include "routeTags.h"
#include "subscription.h"
#include "subscriptionSettings.h"
#include "subscriptionTier.h"

SubscribeHandler::SubscribeHandler(QObject *parent)
    : QObject(parent)
{
}

SubscribeHandler *SubscribeHandler::getInstance()
{
    static SubscribeHandler instance;
    return &instance;
}

QString SubscribeHandler::subscriptionTierForUrl(const QString &subscriptionUrl) const
{
    return storedSubscriptionTier(subscriptionUrl);
}

QList<QString> SubscribeHandler::eligibleTagsForSubscription(const QString &subscriptionUrl,
                                                             const QList<QString> &tags) const
{
    // Without a URL there is no tier to filter by, so nothing is eligible, and an empty tag list
    // stays empty.
    if (subscriptionUrl.isEmpty() || tags.isEmpty())
        return {};
    return filterTagsForTier(tags, tierFromKey(subscriptionTierForUrl(subscriptionUrl)));
}

void SubscribeHandler::rememberAutoSelection(const QString &subscriptionUrl)
{
    if (!RouteSelection::rememberAutoSelection(subscriptionUrl))
        return;
    ++m_rememberedSelectionRevision;
    emit rememberedSelectionChanged();
}

void SubscribeHandler::rememberTagSelection(const QString &subscriptionUrl, const QString &tag)
{
    const QList<QString> storedTags
        = SubscriptionHandler::getInstance()->getSubscription(subscriptionUrl).tags;
    // A tag the stored subscription does not list, or one its tier filters out, is ignored without
    // a signal or a revision change.
    if (!eligibleTagsForSubscription(subscriptionUrl, storedTags).contains(tag))
        return;
    if (!RouteSelection::rememberTagSelection(subscriptionUrl, tag,
                                              tierFromKey(subscriptionTierForUrl(subscriptionUrl))))
        return;
    ++m_rememberedSelectionRevision;
    emit rememberedSelectionChanged();
}

QString SubscribeHandler::chooseDefaultTagForSubscription(const QString &subscriptionUrl,
                                                          const QList<QString> &tags, bool *usedAuto) const
{
    return RouteSelection::chooseDefaultTagForSubscription(
        subscriptionUrl, tags, tierFromKey(subscriptionTierForUrl(subscriptionUrl)), usedAuto);
}
