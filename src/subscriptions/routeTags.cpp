/*
 * Classifies route tags by their text, derives cluster names and route keys from them, filters
 * them by tier and draws random ones. Class comes from RouteNames::classOf. The cluster is the
 * text before the first hyphen. A route key joins the cluster with a class suffix, so one cluster
 * yields separate VIP and standard keys. randomTagForRouteKey composes the tier filter, the
 * cluster match and the VIP-first pick, in that order.
 */
#include "routeTags.h"

#include "routeNames.h"

namespace {

// These suffixes are shared by key building, base stripping and tagsInCluster, so they must change
// together.
constexpr QLatin1String vipSuffix("::vip");
constexpr QLatin1String standardSuffix("::standard");

bool allowsPaidRoutes(SubscriptionTier tier)
{
    // None and Free allow no paid routes.
    return tier == SubscriptionTier::Vip || tier == SubscriptionTier::VipTrial;
}

} // namespace

bool isFreeTag(const QString &tag)
{
    return RouteNames::classOf(tag) == RouteNames::Class::Free;
}

bool isVipTag(const QString &tag)
{
    return RouteNames::classOf(tag) == RouteNames::Class::Vip;
}

QString clusterFromTag(const QString &tag)
{
    const qsizetype hyphen = tag.indexOf(QLatin1Char('-'));
    // Example: " JP -VIP-1" gives "JP"; "-X" gives "".
    return (hyphen < 0 ? tag : tag.left(hyphen)).trimmed();
}

QString routeClusterKeyForTag(const QString &tag)
{
    const QString cluster = clusterFromTag(tag);
    if (cluster.isEmpty())
        return QString();
    // Any non-VIP tag, a free one included, gets "::standard": "HK-FREE-1" gives "HK::standard".
    return cluster + (isVipTag(tag) ? vipSuffix : standardSuffix);
}

QString routeClusterBase(const QString &routeKey)
{
    if (routeKey.endsWith(vipSuffix))
        return routeKey.chopped(vipSuffix.size());
    if (routeKey.endsWith(standardSuffix))
        return routeKey.chopped(standardSuffix.size());
    return routeKey;
}

QList<QString> filterTagsForTier(const QList<QString> &tags, SubscriptionTier tier)
{
    QList<QString> result;
    if (tier == SubscriptionTier::None)
        return result;
    const bool wantFree = tier == SubscriptionTier::Free;
    for (const QString &tag : tags) {
        // The free tier keeps only free tags; a paid tier keeps every non-free tag, VIP and
        // standard alike.
        if (isFreeTag(tag) == wantFree)
            result.append(tag);
    }
    return result;
}

QList<QString> autoTagsForTier(const QList<QString> &tags, SubscriptionTier tier)
{
    QList<QString> result;
    for (const QString &tag : tags) {
        // Unlike filterTagsForTier, standard tags are left out for paid tiers.
        if ((tier == SubscriptionTier::Free && isFreeTag(tag)) || (allowsPaidRoutes(tier) && isVipTag(tag)))
            result.append(tag);
    }
    return result;
}

QList<QString> tagsInCluster(const QList<QString> &tags, const QString &routeKey)
{
    const QString base = routeClusterBase(routeKey);
    const bool wantsVip = routeKey.endsWith(vipSuffix);
    // A key with neither suffix matches every class of its cluster.
    const bool hasClass = wantsVip || routeKey.endsWith(standardSuffix);
    QList<QString> result;
    for (const QString &tag : tags) {
        // Compares exactly, case included, so "jp" and "JP" are different clusters.
        if (clusterFromTag(tag) != base)
            continue;
        if (hasClass && isVipTag(tag) != wantsVip)
            continue;
        result.append(tag);
    }
    return result;
}

QString pickRandomTag(const QList<QString> &tags, QRandomGenerator &random)
{
    if (tags.isEmpty())
        return QString();
    // bounded(n) returns an index in [0, n), and n is at least 1 after the empty check.
    return tags.at(random.bounded(static_cast<int>(tags.size())));
}

QString pickClusterTag(const QList<QString> &tags, QRandomGenerator &random)
{
    QList<QString> vip;
    for (const QString &tag : tags) {
        if (isVipTag(tag))
            vip.append(tag);
    }
    // Example: for ["JP-1", "JP-VIP-2"] the result is always "JP-VIP-2".
    return pickRandomTag(vip.isEmpty() ? tags : vip, random);
}

QString randomTagForRouteKey(const QList<QString> &storedTags, SubscriptionTier tier, const QString &routeKey,
                             QRandomGenerator &random)
{
    if (tier == SubscriptionTier::Free)
        return QString();
    // The tier filter runs before the cluster match, so a standard key never yields a free tag.
    return pickClusterTag(tagsInCluster(filterTagsForTier(storedTags, tier), routeKey), random);
}

QString routeKeyForStoredTag(const QString &tag, const QList<QString> &storedTags, SubscriptionTier tier)
{
    // Membership among the stored tags is checked before the tier, so an unknown tag never yields
    // a key.
    if (tag.isEmpty() || !storedTags.contains(tag))
        return QString();
    if (!filterTagsForTier({ tag }, tier).contains(tag))
        return QString();
    return routeClusterKeyForTag(tag);
}
