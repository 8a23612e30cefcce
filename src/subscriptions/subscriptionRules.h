#pragma once

#include "apiSubscribe.h"
#include "subscriptionTier.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <vector>

// What the client makes of the backend's subscription records: whether one can be used now, its
// tier, the order subscriptions are offered in, which ones are shown, the record the pages draw,
// and why a connected subscription may no longer be used. Pure: the current time is an argument
// (the wall clock by default) so the rules can be checked at any instant.

inline qint64 currentTimeMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The subscription config URL: the node-list address with the single query item `token`. It is
// the identity of a subscription everywhere (stored configuration, settings keys, the engine's
// selected subscription). "" for an empty token.
QString subscriptionConfigUrlForToken(const QString &token);

// Has a token, a status of 0 to 2, traffic left (an allowance of 0 or less is unlimited; negative
// use counts as 0) and has not expired (an expiry of 0 or less never comes).
bool isUsableSubscription(const API::UserSubscribeItem &item, qint64 nowMs = currentTimeMs());

// The trial flag, then the plan name's keywords (see subscriptionTierForPlan). Never None.
SubscriptionTier subscriptionTierForItem(const API::UserSubscribeItem &item);

// Stable: higher tier, later expiry (never expiring first), status 1, bought through an order,
// later creation.
void sortUsableSubscriptions(std::vector<API::UserSubscribeItem> &items);

// A paid subscription whose traffic is used up but which could be topped up (a reset is on
// offer) and has not expired: shown when nothing usable is, so the user can reset its traffic.
bool meetsFallbackRule(const API::UserSubscribeItem &item, qint64 nowMs = currentTimeMs());

// The subscriptions to show, in display order: the usable records, or when there is none the
// fallback records. A fallback record without a token has no node list to fetch and is left out.
std::vector<API::UserSubscribeItem>
chooseSubscriptionsToShow(const std::vector<API::UserSubscribeItem> &records, qint64 nowMs = currentTimeMs());

// The map a page draws for one subscription: 19 plain values, every time in epoch milliseconds,
// byte counts as doubles. `nodeCount` is the number of route-picker entries of its stored tags.
QVariantMap subscriptionPageMap(const API::UserSubscribeItem &item, int nodeCount);

// Why the subscription with this config URL may no longer carry a connection, as an issue code
// ("subscription_unavailable", "subscription_verify_failed", "subscription_expired",
// "no_remaining_traffic", "subscription_changed"), or "" when it may. The raw list (every record
// of the last successful reply) is searched once one has arrived, else the shown list; before any
// list there is no verdict.
QString connectionUsabilityIssue(const QString &subscriptionUrl,
                                 const std::vector<API::UserSubscribeItem> &shown,
                                 const std::vector<API::UserSubscribeItem> &raw, bool hasRawSubscriptions,
                                 bool hasFetchedNodes, qint64 nowMs = currentTimeMs());
