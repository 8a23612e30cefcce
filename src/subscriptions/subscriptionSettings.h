#pragma once

#include "subscriptionTier.h"

#include <QList>
#include <QPair>
#include <QString>

// Per-subscription values in the INI settings file, keyed by the subscription config URL: the
// tier at the last successful fetch and the route chosen last. A key is its group followed by the
// URL's UTF-8 bytes in URL-safe base64 (no '=' padding), so it never contains '/'. Every function
// opens the file afresh through AppSettings::create().

// "Service/SubscriptionTier/<base64url>"; empty for an empty URL.
QString subscriptionTierSettingsKey(const QString &configUrl);

// "Service/LastSelection/<base64url>"; empty for an empty URL.
QString selectionSettingsKey(const QString &configUrl);

// The older selection key, whose base64 kept its '=' padding. It equals selectionSettingsKey when
// the URL's UTF-8 length is a multiple of three.
QString legacySelectionSettingsKey(const QString &configUrl);

// Keeps the per-subscription values of the listed subscriptions (their config URLs, empty ones
// skipped) and removes every other key under both prefixes; other keys are never touched. A value
// found only under the legacy selection key moves to the current key. Syncs the file.
void pruneCachedSubscriptionSettings(const QList<QString> &listedConfigUrls);

// Writes each subscription's tier string under its tier key (skipping empty URLs) and syncs once.
void writeSubscriptionTiers(const QList<QPair<QString, SubscriptionTier>> &tiers);

// The text stored under the URL's tier key, unvalidated ("" when absent or for an empty URL): the
// last known tier of a subscription that is not listed right now. Pass it through tierFromKey.
QString storedSubscriptionTier(const QString &configUrl);
