#pragma once

#include "subscriptionTier.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

// The route remembered for each subscription, under its selection key in the settings file:
// "[[auto]]" for the automatic route, "[[cluster]]" + route key for a cluster of one class, or (an
// older form, only ever read) a bare tag. Nothing stored means automatic.
//
// SubscribeHandler owns the revision counter and the signal; these functions only read and write
// the file. Each takes the subscription's tier as the handler resolved it for the URL.
namespace RouteSelection {

inline constexpr char AutoValue[] = "[[auto]]";
inline constexpr char ClusterPrefix[] = "[[cluster]]";

// Stores `value` under the URL's selection key and syncs at once. Returns false, writing nothing,
// for an empty URL; the caller counts a revision only when this returns true.
bool rememberSelection(const QString &url, const QString &value);

// Stores "[[auto]]", whatever the tier.
bool rememberAutoSelection(const QString &url);

// Stores the cluster and class of `tag`, never the tag. Refuses (false, nothing written) for the
// free tier, a tag the tier may not use, or a tag without a cluster.
bool rememberTagSelection(const QString &url, const QString &tag, SubscriptionTier tier);

// The remembered value: the current key, else the legacy (padded) key; empty when neither holds one.
QString recallSelectionForSubscription(const QString &url);

// True unless a cluster or a tag is remembered; always true for the free tier.
bool rememberedAutoForSubscription(const QString &url, SubscriptionTier tier);

// The remembered route key while it still has a tag the subscription may use among `storedTags`;
// for a legacy bare tag, that tag's route key when the tier allows it. Empty otherwise.
QString rememberedClusterForSubscription(const QString &url, SubscriptionTier tier,
                                         const QList<QString> &storedTags);

// The route to apply after connecting, always one of `tags`, or empty when none is eligible or
// the automatic set is empty. The remembered cluster (VIP tags first) or legacy tag wins while it
// is still eligible; otherwise a random tag of the automatic set, with *usedAuto set to true.
// Reads the settings, never writes them.
QString chooseDefaultTagForSubscription(const QString &url, const QList<QString> &tags, SubscriptionTier tier,
                                        bool *usedAuto,
                                        QRandomGenerator &random = *QRandomGenerator::global());

} // namespace RouteSelection
