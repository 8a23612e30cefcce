/*
 * Builds settings keys by appending the URL-safe base64 of a config URL's UTF-8 bytes to a group
 * prefix, then reads, writes and prunes the per-subscription values stored under them. Pruning
 * first copies any selection still held only under the padded legacy key to the unpadded key. It
 * then deletes every key under either prefix that no listed URL owns. Writing and pruning each
 * sync the file once, at the end.
 */
#include "subscriptionSettings.h"

#include "appSettings.h"

#include <QByteArray>
#include <QSet>
#include <QSettings>

namespace {

const QString tierPrefix = QStringLiteral("Service/SubscriptionTier/");
const QString selectionPrefix = QStringLiteral("Service/LastSelection/");

// An empty URL gives an empty key, which callers test so that they write nothing. A 4-byte URL
// encodes to 8 characters ending in "==" with padding kept, and to 6 characters without it.
QString keyFor(const QString &prefix, const QString &configUrl, QByteArray::Base64Options padding)
{
    if (configUrl.isEmpty())
        return QString();
    return prefix + QString::fromLatin1(configUrl.toUtf8().toBase64(QByteArray::Base64UrlEncoding | padding));
}

} // namespace

QString subscriptionTierSettingsKey(const QString &configUrl)
{
    return keyFor(tierPrefix, configUrl, QByteArray::OmitTrailingEquals);
}

QString selectionSettingsKey(const QString &configUrl)
{
    return keyFor(selectionPrefix, configUrl, QByteArray::OmitTrailingEquals);
}

QString legacySelectionSettingsKey(const QString &configUrl)
{
    return keyFor(selectionPrefix, configUrl, QByteArray::KeepTrailingEquals);
}

void pruneCachedSubscriptionSettings(const QList<QString> &listedConfigUrls)
{
    QSettings settings = AppSettings::create();
    QSet<QString> keep;
    for (const QString &url : listedConfigUrls) {
        if (url.isEmpty())
            continue;
        const QString current = selectionSettingsKey(url);
        const QString legacy = legacySelectionSettingsKey(url);
        // Read before the current key is written. The legacy key is not added to `keep`, so the
        // loop below deletes it, unless it equals the current key because the length is a multiple
        // of three.
        const QString legacyValue = settings.value(legacy).toString();
        keep.insert(current);
        // Copies only into an empty current value, so a selection already stored under the new key
        // wins over the legacy one.
        if (settings.value(current).toString().isEmpty() && !legacyValue.isEmpty())
            settings.setValue(current, legacyValue);
        keep.insert(subscriptionTierSettingsKey(url));
    }

    // Taken as a snapshot before any removal, so removing keys does not disturb the iteration.
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        // Only keys under these two groups are candidates; every other group in the file is left
        // alone.
        const bool ours = key.startsWith(selectionPrefix) || key.startsWith(tierPrefix);
        if (ours && !keep.contains(key))
            settings.remove(key);
    }
    settings.sync();
}

void writeSubscriptionTiers(const QList<QPair<QString, SubscriptionTier>> &tiers)
{
    QSettings settings = AppSettings::create();
    for (const auto &[url, tier] : tiers) {
        const QString key = subscriptionTierSettingsKey(url);
        if (!key.isEmpty())
            settings.setValue(key, tierString(tier));
    }
    settings.sync();
}

QString storedSubscriptionTier(const QString &configUrl)
{
    const QString key = subscriptionTierSettingsKey(configUrl);
    if (key.isEmpty())
        return QString();
    return AppSettings::create().value(key).toString();
}
