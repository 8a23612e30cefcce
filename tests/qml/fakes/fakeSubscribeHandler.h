/*
 * Gives QML tests a scriptable subscription handler. Tests fill the subscriptions list and flags
 * through properties. The count and tier properties are worked out from that same list, so all of
 * them share the one notify signal subscriptionsChanged. Action calls go through record and
 * queries through answer, each passing the value to fall back on. No method here changes the list
 * or emits a signal, so a test must emit subscriptionsChanged, nodesFetched and the rest itself to
 * play the handler's side.
 */
#pragma once

#include "fakeObject.h"

// Stands in for the subscription handler `subscribeHandler`. The shown list is the property
// `subscriptions` (a list of subscription maps, entry 0 the preferred one); the count, the tiers
// and getSubscription(index) read it. Route queries answer what setResult gives them.
class FakeSubscribeHandler : public FakeObject
{
    Q_OBJECT
    // The shown list
    Q_PROPERTY(QVariantList subscriptions MEMBER m_subscriptions NOTIFY subscriptionsChanged)
    Q_PROPERTY(int subscriptionCount READ subscriptionCount NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool hasFetchedNodes MEMBER m_hasFetchedNodes NOTIFY subscriptionsChanged)
    Q_PROPERTY(QString currentTier READ currentTier NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool currentTierIsFree READ currentTierIsFree NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool isLoading MEMBER m_isLoading NOTIFY isLoadingChanged)
    // Remembered routes
    Q_PROPERTY(int rememberedSelectionRevision MEMBER m_rememberedSelectionRevision NOTIFY
                   rememberedSelectionChanged)

public:
    explicit FakeSubscribeHandler(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("subscribeHandler"), parent)
    {
    }

    // Follows the list's size alone. Writing the MEMBER property subscriptions from QML emits
    // subscriptionsChanged, which also refreshes this value.
    int subscriptionCount() const { return static_cast<int>(m_subscriptions.size()); }
    QString currentTier() const
    {
        // Reads the tier key of entry 0 as text. A map without that key gives an invalid QVariant
        // and so an empty string, which makes currentTierIsFree false.
        return itemAt(m_subscriptions, 0).value(QStringLiteral("tier")).toString();
    }
    // Matches only the exact lowercase text, so a tier of "Free" does not count as free here.
    bool currentTierIsFree() const { return currentTier() == QLatin1String("free"); }

    // Fetching and the free plan. They answer true unless a test sets another result.
    Q_INVOKABLE bool fetchNodes() { return record("fetchNodes", {}, true).toBool(); }
    Q_INVOKABLE bool ensureNodesLoaded() { return record("ensureNodesLoaded", {}, true).toBool(); }
    Q_INVOKABLE bool claimFreeSubscription() { return record("claimFreeSubscription", {}, true).toBool(); }

    // The shown list
    Q_INVOKABLE QVariantMap getSubscription(int index) const { return itemAt(m_subscriptions, index); }
    Q_INVOKABLE QString subscriptionTier(int index) const
    {
        return getSubscription(index).value(QStringLiteral("tier")).toString();
    }
    Q_INVOKABLE bool subscriptionTierIsFree(int index) const
    {
        return subscriptionTier(index) == QLatin1String("free");
    }
    // Defaults to true, so every subscription counts as usable until a test sets a result for this
    // query.
    Q_INVOKABLE bool isSubscriptionUsableForConnection(const QString &url) const
    {
        return answer("isSubscriptionUsableForConnection", { url }, true).toBool();
    }
    // "" (usable) unless a test sets an issue code such as "subscription_expired".
    Q_INVOKABLE QString connectionUsabilityIssueForSubscription(const QString &url) const
    {
        return answer("connectionUsabilityIssueForSubscription", { url }, QString()).toString();
    }

    // Routes of a listed subscription
    Q_INVOKABLE QVariantList getNodes(int index) const
    {
        // Defaults to an empty list, so a subscription lists no routes unless a test sets them.
        return answer("getNodes", { index }, QVariantList()).toList();
    }
    Q_INVOKABLE bool hasAvailableRouteForSubscription(int index) const
    {
        // The default depends on the list. With two subscriptions, index 1 gives true while 2 and
        // -1 give false, whatever getNodes answers.
        return answer("hasAvailableRouteForSubscription", { index },
                      index >= 0 && index < subscriptionCount())
            .toBool();
    }
    Q_INVOKABLE QString clusterForTag(int index, const QString &tag) const
    {
        return answer("clusterForTag", { index, tag }, QString()).toString();
    }
    Q_INVOKABLE QString randomTagForCluster(int index, const QString &cluster) const
    {
        return answer("randomTagForCluster", { index, cluster }, QString()).toString();
    }
    Q_INVOKABLE QString randomTagForSubscription(int index) const
    {
        return answer("randomTagForSubscription", { index }, QString()).toString();
    }
    // The cluster label itself unless set.
    Q_INVOKABLE QString clusterDisplayName(const QString &cluster, const QString &language) const
    {
        // The language reaches only the lookup of a set result; the default ignores it.
        return answer("clusterDisplayName", { cluster, language }, cluster).toString();
    }
    Q_INVOKABLE QString clusterFlagIconPath(const QString &cluster) const
    {
        return answer("clusterFlagIconPath", { cluster }, QString()).toString();
    }

    // Remembered routes: Auto unless set.
    Q_INVOKABLE bool rememberedAutoForSubscription(const QString &url) const
    {
        return answer("rememberedAutoForSubscription", { url }, true).toBool();
    }
    Q_INVOKABLE QString rememberedClusterForSubscription(const QString &url) const
    {
        return answer("rememberedClusterForSubscription", { url }, QString()).toString();
    }

signals:
    // Nothing in this class emits these signals. A test emits them to play the handler's replies,
    // such as nodesFetched after fetchNodes.
    void subscriptionsChanged();
    void isLoadingChanged();
    void nodesFetched();
    void fetchFailed(const QString &error);
    void freeSubscriptionClaimed();
    void freeSubscriptionClaimUnavailable(qlonglong remainingSeconds);
    void freeSubscriptionClaimFailed(const QString &error);
    // Notify signal of rememberedSelectionRevision. A test bumps the revision and emits this so
    // that QML bindings reading the revision are evaluated again.
    void rememberedSelectionChanged();

private:
    QVariantList m_subscriptions;
    bool m_hasFetchedNodes = false;
    bool m_isLoading = false;
    int m_rememberedSelectionRevision = 0;
};
