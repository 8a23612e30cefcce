#pragma once

#include "subscriptionTier.h"

#include <QList>
#include <QString>
#include <QVariant>

// The route picker lists one entry per route key (cluster and class) of a subscription. Each entry
// is a QVariantMap with "name" (route key), "cluster", "routeTier" and "section" ("vip" or
// "standard", after the entry's first tag), "count", "hasVip" and "enabled".

// Entries in the order their route keys first occur among `tags`, all enabled. Tags with an empty
// cluster share one entry with an empty name.
QVariantList groupTagsByCluster(const QList<QString> &tags);

// Stable: entries holding VIP tags first, then by the region of the cluster's country
// (North America, Asia, Europe, the rest); ties keep their order.
QList<QVariant> sortClustersForDisplay(QList<QVariant> entries);

// 0 North America, 1 Asia, 2 Europe, 3 anything else (a label without a code included).
int countryRegionRank(const QString &clusterLabel);

// The picker's list for a subscription of tier `tier` (never None for a listed item) with these
// stored tags. A free subscription sees the paid entries it could have, all disabled (they show a
// lock and lead to the upgrade prompt); its own free tags are reached through the automatic route.
QVariantList routePickerEntries(const QList<QString> &storedTags, SubscriptionTier tier);
