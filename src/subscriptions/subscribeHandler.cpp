/*
 * Holds the singleton, the cache reset on every change of log-in state, and the index and URL
 * lookups over the shown list. Index-based members go through shownItem, whose bounds check turns
 * an out-of-range index into an empty string, false or an empty map. Tier lookups by URL prefer
 * the listed item and fall back to the stored tier. invalidateCache bumps m_requestGeneration and
 * clears both lists together with their flags, emitting signals only for real changes.
 */
#include "subscribeHandler.h"

#include "authHandler.h"
#include "routePicker.h"
#include "subscription.h"
#include "subscriptionRules.h"
#include "subscriptionSettings.h"
#include "subscriptionTier.h"

// The fetch cycle lives in subscribeHandlerFetch.cpp, the free-plan claim in
// subscribeHandlerClaim.cpp, routes and the remembered selection in subscribeHandlerRoutes.cpp.

SubscribeHandler::SubscribeHandler(QObject *parent)
    : QObject(parent)
{
    // Whoever logs in or out, nothing of the previous session may be shown or written afterwards.
    connect(AuthHandler::getInstance(), &AuthHandler::isLoggedInChanged, this, [this] { invalidateCache(); });
}

SubscribeHandler::~SubscribeHandler() = default;

SubscribeHandler *SubscribeHandler::getInstance()
{
    // A function-local static is built on the first call with thread-safe initialisation, so the
    // log-in connection made in the constructor exists from then on.
    static SubscribeHandler instance;
    return &instance;
}

void SubscribeHandler::invalidateCache()
{
    // Bumped before the early return, so a fetch in flight counts as stale even when nothing is
    // cached.
    ++m_requestGeneration;
    const bool wasLoading = m_isLoading;
    m_isLoading = false;
    // The signal fires only when loading actually changed.
    if (wasLoading)
        emit isLoadingChanged();

    // When everything is already empty, no subscriptionsChanged is emitted, so indices held by QML
    // stay valid.
    if (m_subscriptions.empty() && !m_hasFetchedNodes && m_rawSubscriptions.empty() && !m_hasRawSubscriptions)
        return;
    m_subscriptions.clear();
    m_hasFetchedNodes = false;
    m_rawSubscriptions.clear();
    m_hasRawSubscriptions = false;
    emit subscriptionsChanged();
}

void SubscribeHandler::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

const API::UserSubscribeItem *SubscribeHandler::shownItem(int index) const
{
    // The negative check comes first; after it the cast to size_t cannot wrap a negative index
    // into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= m_subscriptions.size())
        return nullptr;
    return &m_subscriptions[static_cast<size_t>(index)];
}

QString SubscribeHandler::getSubscriptionUrl(int index) const
{
    const API::UserSubscribeItem *item = shownItem(index);
    return item ? subscriptionConfigUrlForToken(item->token) : QString();
}

QList<QString> SubscribeHandler::storedTags(const QString &subscriptionUrl) const
{
    if (subscriptionUrl.isEmpty())
        return {};
    // The tags come from the stored configuration, not from the backend list.
    return SubscriptionHandler::getInstance()->getSubscription(subscriptionUrl).tags;
}

QString SubscribeHandler::subscriptionTier(int index) const
{
    const API::UserSubscribeItem *item = shownItem(index);
    return item ? tierString(subscriptionTierForItem(*item)) : QString();
}

bool SubscribeHandler::subscriptionTierIsFree(int index) const
{
    const API::UserSubscribeItem *item = shownItem(index);
    return item && subscriptionTierForItem(*item) == SubscriptionTier::Free;
}

QString SubscribeHandler::currentTier() const
{
    // The first shown subscription stands for the current tier; with an empty list this yields "".
    return subscriptionTier(0);
}

bool SubscribeHandler::currentTierIsFree() const
{
    // With an empty list this yields false.
    return subscriptionTierIsFree(0);
}

QString SubscribeHandler::subscriptionTierForUrl(const QString &subscriptionUrl) const
{
    if (subscriptionUrl.isEmpty())
        return QString();
    for (const API::UserSubscribeItem &item : m_subscriptions) {
        // A linear scan that compares each item's derived URL with the given one.
        if (subscriptionConfigUrlForToken(item.token) == subscriptionUrl)
            return tierString(subscriptionTierForItem(item));
    }
    // Not listed now (before the first fetch, after log-out, or dropped): the last known tier.
    return storedSubscriptionTier(subscriptionUrl);
}

QVariantMap SubscribeHandler::getSubscription(int index) const
{
    const API::UserSubscribeItem *item = shownItem(index);
    if (!item)
        return {};
    // The node count counts every stored route, whatever the tier allows.
    const QList<QString> tags = storedTags(subscriptionConfigUrlForToken(item->token));
    // The count is the number of picker entries, one per route key: JP-VIP-1, JP-VIP-2 and US-1
    // give 2.
    return subscriptionPageMap(*item, static_cast<int>(groupTagsByCluster(tags).size()));
}

QString SubscribeHandler::connectionUsabilityIssueForSubscription(const QString &subscriptionUrl) const
{
    // The answer depends on the cached lists and on whether a fetch has completed, so it can
    // change after each subscriptionsChanged.
    return connectionUsabilityIssue(subscriptionUrl, m_subscriptions, m_rawSubscriptions,
                                    m_hasRawSubscriptions, m_hasFetchedNodes);
}

bool SubscribeHandler::isSubscriptionUsableForConnection(const QString &subscriptionUrl) const
{
    // An empty issue means usable.
    return connectionUsabilityIssueForSubscription(subscriptionUrl).isEmpty();
}
