#pragma once

#include "subscriptionTier.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

// A route is one outbound of a subscription, named by its tag ("JP-VIP-1", "US-1", "HK-FREE-1").
// The tag's text says its class (free, VIP or standard) and its cluster (the name before the first
// hyphen), and the subscription's tier decides which classes it may use.
//
// Every function that draws at random takes the generator as its last argument, the process-wide
// one by default, so tests can pass a seeded one.

// Contains "FREE" in any letter case. The free marker wins over the VIP marker everywhere.
bool isFreeTag(const QString &tag);

// Contains "VIP" in any letter case (also inside a word) and is not free.
bool isVipTag(const QString &tag);

// The trimmed text before the first '-', or the whole trimmed tag when it has none. Empty for a
// tag that starts with '-'. Clusters compare exactly, case included.
QString clusterFromTag(const QString &tag);

// Cluster + "::vip" for a VIP tag, cluster + "::standard" for any other; empty when the cluster is.
QString routeClusterKeyForTag(const QString &tag);

// A route key without its "::vip" or "::standard" ending (case-sensitive); anything else unchanged.
QString routeClusterBase(const QString &routeKey);

// The tags a tier may use: the non-free ones for vip and vip_trial, the free ones for free,
// none for no tier. Order and duplicates are kept.
QList<QString> filterTagsForTier(const QList<QString> &tags, SubscriptionTier tier);

// The tags an automatic choice draws from: VIP tags for vip and vip_trial (possibly none while
// standard tags exist), free tags for free, none for no tier.
QList<QString> autoTagsForTier(const QList<QString> &tags, SubscriptionTier tier);

// The tags of one route key's cluster, in input order. A "::vip" key keeps only VIP tags, a
// "::standard" key only the others; a bare cluster keeps every class.
QList<QString> tagsInCluster(const QList<QString> &tags, const QString &routeKey);

// A uniformly random element; empty for an empty list.
QString pickRandomTag(const QList<QString> &tags, QRandomGenerator &random = *QRandomGenerator::global());

// A random VIP tag when there is one, else a random tag of the list; empty for an empty list.
QString pickClusterTag(const QList<QString> &tags, QRandomGenerator &random = *QRandomGenerator::global());

// What a click on a picker row connects to: a tag of `routeKey` among the subscription's stored
// tags that its tier allows, VIP first. Always empty for the free tier, which cannot choose a cluster.
QString randomTagForRouteKey(const QList<QString> &storedTags, SubscriptionTier tier, const QString &routeKey,
                             QRandomGenerator &random = *QRandomGenerator::global());

// The route key under which a stored tag is listed: empty when the tag is empty, not among the
// stored tags, not allowed for the tier, or has no cluster.
QString routeKeyForStoredTag(const QString &tag, const QList<QString> &storedTags, SubscriptionTier tier);
