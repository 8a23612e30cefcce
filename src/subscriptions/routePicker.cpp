/*
 * Turns a subscription's stored tags into the entries a route picker shows: the tags are filtered
 * for a tier, grouped into one map per cluster key in first-seen order, then stably sorted with
 * clusters holding a VIP tag first and by region after that. A free-tier user gets the list the
 * VIP tier would see, with every entry disabled.
 */
#include "routePicker.h"

#include "countries.h"
#include "routeTags.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

QVariantList groupTagsByCluster(const QList<QString> &tags)
{
    QVariantList entries;
    // Index of each key's entry in entries, so a repeated key updates that entry instead of adding
    // one.
    QHash<QString, qsizetype> positionOfKey;
    for (const QString &tag : tags) {
        const bool vip = isVipTag(tag);
        const QString cluster = clusterFromTag(tag);
        // Tags without a cluster all land in one entry (empty key), whatever their class.
        const QString key = routeClusterKeyForTag(tag);

        const auto found = positionOfKey.constFind(key);
        if (found != positionOfKey.constEnd()) {
            // The list holds QVariant copies: the map is taken out, changed and written back.
            QVariantMap entry = entries.at(*found).toMap();
            entry.insert(QStringLiteral("count"), entry.value(QStringLiteral("count")).toInt() + 1);
            // hasVip only ever turns true; a later standard tag never clears it.
            if (vip)
                entry.insert(QStringLiteral("hasVip"), true);
            entries[*found] = entry;
            continue;
        }

        positionOfKey.insert(key, entries.size());
        // The section and routeTier come from the cluster's first tag, so a cluster begun by a
        // standard tag keeps "standard" even when a VIP tag joins it.
        const QString section = vip ? QStringLiteral("vip") : QStringLiteral("standard");
        entries.append(QVariantMap {
            { QStringLiteral("name"), key },
            { QStringLiteral("cluster"), cluster },
            { QStringLiteral("routeTier"), section },
            { QStringLiteral("section"), section },
            { QStringLiteral("count"), 1 },
            { QStringLiteral("hasVip"), vip },
            { QStringLiteral("enabled"), true },
        });
    }
    return entries;
}

int countryRegionRank(const QString &clusterLabel)
{
    static const QStringList northAmerica { QStringLiteral("US"), QStringLiteral("CA"),
                                            QStringLiteral("MX") };
    static const QStringList asia {
        QStringLiteral("CN"), QStringLiteral("HK"), QStringLiteral("MO"), QStringLiteral("TW"),
        QStringLiteral("JP"), QStringLiteral("KR"), QStringLiteral("KP"), QStringLiteral("SG"),
        QStringLiteral("MY"), QStringLiteral("TH"), QStringLiteral("VN"), QStringLiteral("ID"),
        QStringLiteral("PH"), QStringLiteral("KH"), QStringLiteral("LA"), QStringLiteral("MM"),
        QStringLiteral("IN"), QStringLiteral("PK"), QStringLiteral("BD"), QStringLiteral("IL"),
        QStringLiteral("AE"), QStringLiteral("SA"), QStringLiteral("TR"),
    };
    // Only "GB": a cluster labelled "UK" ranks with the rest of the world.
    static const QStringList europe {
        QStringLiteral("GB"), QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("IT"),
        QStringLiteral("ES"), QStringLiteral("PT"), QStringLiteral("NL"), QStringLiteral("BE"),
        QStringLiteral("CH"), QStringLiteral("AT"), QStringLiteral("SE"), QStringLiteral("NO"),
        QStringLiteral("DK"), QStringLiteral("FI"), QStringLiteral("IS"), QStringLiteral("IE"),
        QStringLiteral("PL"), QStringLiteral("CZ"), QStringLiteral("HU"), QStringLiteral("GR"),
        QStringLiteral("RO"), QStringLiteral("UA"), QStringLiteral("RU"),
    };

    const QString code = isoCodeForLabel(clusterLabel).toUpper();
    // No code means rank 3, with the rest of the world.
    if (code.isEmpty())
        return 3;
    if (northAmerica.contains(code))
        return 0;
    if (asia.contains(code))
        return 1;
    if (europe.contains(code))
        return 2;
    return 3;
}

QList<QVariant> sortClustersForDisplay(QList<QVariant> entries)
{
    struct Keyed
    {
        bool hasVip;
        int rank;
        QVariant entry;
    };
    // Work out each entry's keys once rather than at every comparison.
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(entries.size()));
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        // The rank comes from the entry's name, the cluster key, reduced by routeClusterBase.
        keyed.push_back({ map.value(QStringLiteral("hasVip")).toBool(),
                          countryRegionRank(routeClusterBase(map.value(QStringLiteral("name")).toString())),
                          entry });
    }
    // Stable, so entries equal on both keys keep their grouping order; e.g. US (standard), JP
    // (VIP), DE (standard) come out as JP, US, DE.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        // An entry with any VIP tag goes before one without, whatever its region.
        if (a.hasVip != b.hasVip)
            return a.hasVip;
        return a.rank < b.rank;
    });

    QList<QVariant> sorted;
    sorted.reserve(entries.size());
    // Each QVariant is moved out of keyed, which is discarded afterwards.
    for (Keyed &item : keyed)
        sorted.append(std::move(item.entry));
    return sorted;
}

QVariantList routePickerEntries(const QList<QString> &storedTags, SubscriptionTier tier)
{
    const bool free = tier == SubscriptionTier::Free;
    // A free user sees what the VIP tier sees, not a list filtered for the free tier.
    const SubscriptionTier filterTier = free ? SubscriptionTier::Vip : tier;
    QVariantList entries
        = sortClustersForDisplay(groupTagsByCluster(filterTagsForTier(storedTags, filterTier)));
    if (free) {
        for (QVariant &entry : entries) {
            QVariantMap map = entry.toMap();
            // Listed but not selectable.
            map.insert(QStringLiteral("enabled"), false);
            entry = map;
        }
    }
    return entries;
}
