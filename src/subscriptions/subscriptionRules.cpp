/*
 * Implements the rules on backend subscription records. Private helpers for traffic, expiry,
 * status and ranking are shared by the usability test, the sort, the fallback rule, the page map
 * and the connection check. Expiry, sorting and page times go through backendTimeToMsecs, so
 * `nowMs` is compared in epoch milliseconds. Values that fail API::isValid sort last and reach the
 * pages as NaN.
 */
#include "subscriptionRules.h"

#include "apiEndpoints.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace {

// Both directions; a negative or unknown count reads as 0, and a sum past the 64-bit range as its
// largest value.
qint64 usedTraffic(const API::UserSubscribeItem &item)
{
    // Example: a download of 5 and an upload of -3 give 5. A download above max minus upload is
    // clamped to the largest value instead of overflowing.
    const qint64 download = std::max<qint64>(item.download, 0);
    const qint64 upload = std::max<qint64>(item.upload, 0);
    return download > std::numeric_limits<qint64>::max() - upload ? std::numeric_limits<qint64>::max()
                                                                  : download + upload;
}

bool hasRemainingTraffic(const API::UserSubscribeItem &item)
{
    // Example: an allowance of 100 with 100 used has nothing left, while an allowance of 0 always
    // has traffic left.
    return item.traffic <= 0 || usedTraffic(item) < item.traffic;
}

bool hasExpired(const API::UserSubscribeItem &item, qint64 nowMs)
{
    // An expiry exactly equal to now already counts as expired.
    return item.expire_time > 0 && nowMs >= backendTimeToMsecs(item.expire_time);
}

// Statuses 0, 1 and 2 are live; a negative status read as unsigned is above 2 as well.
bool hasLiveStatus(const API::UserSubscribeItem &item)
{
    return static_cast<unsigned int>(item.status) <= 2;
}

// The sort key of the expiry: a subscription that never expires outlasts every other, and one
// whose expiry is unknown (out of range) comes after every known one.
qint64 expiryRank(const API::UserSubscribeItem &item)
{
    // comesBefore puts the larger key first, so min sends an unknown expiry to the end and max
    // puts a never-expiring record ahead of every dated one.
    if (!API::isValid(item.expire_time))
        return std::numeric_limits<qint64>::min();
    if (item.expire_time <= 0)
        return std::numeric_limits<qint64>::max();
    return backendTimeToMsecs(item.expire_time);
}

// A strict weak ordering for stable_sort, where each key is compared only when all earlier keys
// tie. Example: with equal tiers, the record expiring later comes first.
bool comesBefore(const API::UserSubscribeItem &a, const API::UserSubscribeItem &b)
{
    const int tierA = static_cast<int>(subscriptionTierForItem(a));
    const int tierB = static_cast<int>(subscriptionTierForItem(b));
    if (tierA != tierB)
        return tierA > tierB;
    const qint64 expiryA = expiryRank(a);
    const qint64 expiryB = expiryRank(b);
    if (expiryA != expiryB)
        return expiryA > expiryB;
    const bool activeA = a.status == 1;
    const bool activeB = b.status == 1;
    if (activeA != activeB)
        return activeA;
    const bool orderedA = a.order_id > 0;
    const bool orderedB = b.order_id > 0;
    if (orderedA != orderedB)
        return orderedA;
    // When creation times are equal too, the result is false, and stable_sort keeps the reply's
    // order.
    return backendTimeToMsecs(a.created_at) > backendTimeToMsecs(b.created_at);
}

// A figure as the pages read it: NaN, which they show as unknown, for one the backend sent out of
// its range.
double pageFigure(qint64 figure)
{
    return API::isValid(figure) ? double(figure) : qQNaN();
}

double pageTime(qint64 time)
{
    return API::isValid(time) ? double(backendTimeToMsecs(time)) : qQNaN();
}

} // namespace

// The token is set through QUrlQuery rather than appended as text, so QUrl applies its own query
// encoding. Equal tokens always give equal URLs, which is why they serve as keys.
QString subscriptionConfigUrlForToken(const QString &token)
{
    if (token.isEmpty())
        return QString();
    QUrl url(ApiEndpoints::Subscribe::Config);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token);
    url.setQuery(query);
    return url.toString();
}

bool isUsableSubscription(const API::UserSubscribeItem &item, qint64 nowMs)
{
    // All four tests must hold. Status, traffic and expiry use the same helpers as
    // connectionUsabilityIssue, so a shown subscription and a connection check judge these three
    // the same way.
    return !item.token.isEmpty() && hasLiveStatus(item) && hasRemainingTraffic(item)
        && !hasExpired(item, nowMs);
}

SubscriptionTier subscriptionTierForItem(const API::UserSubscribeItem &item)
{
    return subscriptionTierForPlan(item.is_try_out, item.subscribe.name);
}

void sortUsableSubscriptions(std::vector<API::UserSubscribeItem> &items)
{
    std::stable_sort(items.begin(), items.end(), comesBefore);
}

bool meetsFallbackRule(const API::UserSubscribeItem &item, qint64 nowMs)
{
    // Requires a finite allowance that is fully used, the Vip tier and a positive reset price.
    // Status is not tested, unlike in isUsableSubscription.
    return !hasExpired(item, nowMs) && item.traffic > 0 && usedTraffic(item) >= item.traffic
        && subscriptionTierForItem(item) == SubscriptionTier::Vip && item.subscribe.replacement > 0;
}

std::vector<API::UserSubscribeItem>
chooseSubscriptionsToShow(const std::vector<API::UserSubscribeItem> &records, qint64 nowMs)
{
    std::vector<API::UserSubscribeItem> usable;
    std::vector<API::UserSubscribeItem> fallback;
    for (const API::UserSubscribeItem &item : records) {
        if (isUsableSubscription(item, nowMs))
            usable.push_back(item);
        else if (meetsFallbackRule(item, nowMs) && !item.token.isEmpty())
            fallback.push_back(item);
    }
    sortUsableSubscriptions(usable);
    sortUsableSubscriptions(fallback);
    // Both lists are sorted by the same ranking; when neither has a record, an empty list is
    // returned.
    return usable.empty() ? fallback : usable;
}

QVariantMap subscriptionPageMap(const API::UserSubscribeItem &item, int nodeCount)
{
    const SubscriptionTier tier = subscriptionTierForItem(item);
    const qint64 replacement = item.subscribe.replacement;
    return QVariantMap {
        { QStringLiteral("id"), item.id },
        { QStringLiteral("name"), item.subscribe.name },
        { QStringLiteral("token"), item.token },
        { QStringLiteral("traffic"), pageFigure(item.traffic) },
        { QStringLiteral("download"), pageFigure(item.download) },
        { QStringLiteral("upload"), pageFigure(item.upload) },
        { QStringLiteral("has_remaining_traffic"), hasRemainingTraffic(item) },
        { QStringLiteral("expire_time"), pageTime(item.expire_time) },
        { QStringLiteral("reset_time"), pageTime(item.reset_time) },
        { QStringLiteral("replacement"), API::isValid(replacement) ? double(replacement) / 100.0 : qQNaN() },
        { QStringLiteral("device_limit"), item.subscribe.device_limit },
        { QStringLiteral("reset_cycle"), item.subscribe.reset_cycle },
        { QStringLiteral("renewal_reset"), item.subscribe.renewal_reset },
        // A reset at a price out of range is not offered.
        { QStringLiteral("can_reset_traffic"), tier == SubscriptionTier::Vip && replacement > 0 },
        { QStringLiteral("node_count"), nodeCount },
        { QStringLiteral("created_at"), pageTime(item.created_at) },
        { QStringLiteral("subscribe_id"), item.subscribe_id },
        { QStringLiteral("tier"), tierString(tier) },
        { QStringLiteral("url"), subscriptionConfigUrlForToken(item.token) },
    };
}

QString connectionUsabilityIssue(const QString &subscriptionUrl,
                                 const std::vector<API::UserSubscribeItem> &shown,
                                 const std::vector<API::UserSubscribeItem> &raw, bool hasRawSubscriptions,
                                 bool hasFetchedNodes, qint64 nowMs)
{
    if (subscriptionUrl.isEmpty())
        return QStringLiteral("subscription_unavailable");

    // Once any reply has arrived, the raw list with every record is searched, so a subscription
    // hidden from the page can still be judged.
    const std::vector<API::UserSubscribeItem> &list = hasRawSubscriptions ? raw : shown;
    // A successful reply without records means no record can stand behind the connected URL.
    if (hasRawSubscriptions && raw.empty())
        return QStringLiteral("subscription_verify_failed");

    const auto found = std::find_if(list.begin(), list.end(), [&](const API::UserSubscribeItem &item) {
        return subscriptionConfigUrlForToken(item.token) == subscriptionUrl;
    });
    if (found == list.end()) {
        // Before the first list there is nothing to judge by.
        if (hasRawSubscriptions || hasFetchedNodes)
            return QStringLiteral("subscription_verify_failed");
        return QString();
    }

    // Checked in this order, so a record that is both expired and out of traffic reports
    // "subscription_expired".
    if (!hasLiveStatus(*found))
        return QStringLiteral("subscription_unavailable");
    if (hasExpired(*found, nowMs))
        return QStringLiteral("subscription_expired");
    if (!hasRemainingTraffic(*found))
        return QStringLiteral("no_remaining_traffic");

    std::vector<API::UserSubscribeItem> usable;
    std::copy_if(list.begin(), list.end(), std::back_inserter(usable),
                 [&](const API::UserSubscribeItem &item) { return isUsableSubscription(item, nowMs); });
    // The connected subscription is usable here, but it must also be the top-ranked usable record.
    // Example: connected to a plan while a higher-tier usable plan exists gives
    // "subscription_changed".
    sortUsableSubscriptions(usable);
    if (usable.empty() || subscriptionConfigUrlForToken(usable.front().token) == subscriptionUrl)
        return QString();
    return QStringLiteral("subscription_changed");
}
