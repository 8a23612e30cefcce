/*
 * Keeps a bounded, mutex-guarded list of the addresses the interface may fetch. allow() adds http
 * and https addresses, and isAllowed() looks one up. Both compare keys with normalized path
 * segments in fully encoded form, so a dot segment does not make a second key.
 */
#include "interfaceFetches.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

namespace InterfaceFetches {

namespace {

struct Addresses
{
    QMutex mutex;
    QSet<QString> known;
    // known answers lookups and order keeps insertion order for eviction. Both hold the same keys.
    QStringList order;
};

Addresses &addresses()
{
    static Addresses instance;
    return instance;
}

QString keyOf(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

} // namespace

void allow(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return;
    Addresses &all = addresses();
    const QString key = keyOf(url);
    QMutexLocker lock(&all.mutex);
    // A duplicate keeps its first place, so allowing it again does not make it newer.
    if (all.known.contains(key))
        return;
    all.known.insert(key);
    all.order.append(key);
    // With MaxAddresses at 256, the 257th distinct address pushes out the oldest one.
    while (all.order.size() > MaxAddresses)
        all.known.remove(all.order.takeFirst());
}

bool isAllowed(const QUrl &url)
{
    Addresses &all = addresses();
    const QString key = keyOf(url);
    QMutexLocker lock(&all.mutex);
    return all.known.contains(key);
}

} // namespace InterfaceFetches
