#pragma once

#include "apiSubscribe.h"

#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

class NetworkError;
class QJsonDocument;

// The logged-in user's service subscriptions and their routes: the list as the backend last gave
// it, the node configurations fetched into the stored subscriptions, each subscription's tier and
// the routes it may use, the picker's clusters, the remembered route, and the free-plan claim.
// Published to QML as `subscribeHandler`; the connection controller calls the route members.
//
// A subscription is identified by its config URL (the node-list address with its token), never
// by an index outside this object: an index holds only until the next subscriptionsChanged().
class SubscribeHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int subscriptionCount READ subscriptionCount NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool hasFetchedNodes READ hasFetchedNodes NOTIFY subscriptionsChanged)
    Q_PROPERTY(QString currentTier READ currentTier NOTIFY subscriptionsChanged)
    Q_PROPERTY(bool currentTierIsFree READ currentTierIsFree NOTIFY subscriptionsChanged)
    Q_PROPERTY(
        int rememberedSelectionRevision READ rememberedSelectionRevision NOTIFY rememberedSelectionChanged)

public:
    // The program uses getInstance(); a separately made handler starts empty like a fresh process
    // and reads the same settings file (tests use that to restart).
    explicit SubscribeHandler(QObject *parent = nullptr);
    ~SubscribeHandler() override;

    static SubscribeHandler *getInstance();

    bool isLoading() const { return m_isLoading; }
    int subscriptionCount() const { return static_cast<int>(m_subscriptions.size()); }
    bool hasFetchedNodes() const { return m_hasFetchedNodes; }
    QString currentTier() const;
    bool currentTierIsFree() const;
    int rememberedSelectionRevision() const { return m_rememberedSelectionRevision; }

    // Forgets everything fetched and makes every fetch in flight stale. Runs on every change of
    // the log-in state; remembered routes and stored configurations stay.
    void invalidateCache();

    // The shown list, in display order.
    std::vector<API::UserSubscribeItem> subscriptions() const { return m_subscriptions; }
    // The config URL of shown item `index`; "" out of range or without a token.
    QString getSubscriptionUrl(int index) const;

    // The subscription's tier: that of the listed subscription with this config URL, else the
    // tier stored at the last successful fetch; "" when unknown.
    QString subscriptionTierForUrl(const QString &subscriptionUrl) const;

    // What the connection controller calls.
    QList<QString> eligibleTagsForSubscription(const QString &subscriptionUrl,
                                               const QList<QString> &tags) const;
    void rememberAutoSelection(const QString &subscriptionUrl);
    void rememberTagSelection(const QString &subscriptionUrl, const QString &tag);
    QString chooseDefaultTagForSubscription(const QString &subscriptionUrl, const QList<QString> &tags,
                                            bool *usedAuto = nullptr) const;

    // Stores a remembered-route value ("[[auto]]" or "[[cluster]]" + route key) and counts a
    // revision; nothing for an empty URL.
    void rememberSelection(const QString &subscriptionUrl, const QString &value);
    QString recallSelectionForSubscription(const QString &subscriptionUrl) const;

    // The generator every random route pick draws from; null (the default) means the process-wide
    // one. Tests pass a seeded generator, which must outlive its use here.
    void setRandomGenerator(QRandomGenerator *random) { m_random = random; }

    Q_INVOKABLE QVariantMap getSubscription(int index) const;
    Q_INVOKABLE QString subscriptionTier(int index) const;
    Q_INVOKABLE bool subscriptionTierIsFree(int index) const;
    Q_INVOKABLE QVariantList getNodes(int subscriptionIndex) const;
    Q_INVOKABLE QString clusterForTag(int subscriptionIndex, const QString &tag) const;
    Q_INVOKABLE QString randomTagForCluster(int subscriptionIndex, const QString &cluster) const;
    Q_INVOKABLE QString randomTagForSubscription(int subscriptionIndex) const;
    Q_INVOKABLE bool hasAvailableRouteForSubscription(int subscriptionIndex) const;
    Q_INVOKABLE bool isSubscriptionUsableForConnection(const QString &subscriptionUrl) const;
    Q_INVOKABLE QString connectionUsabilityIssueForSubscription(const QString &subscriptionUrl) const;
    Q_INVOKABLE bool rememberedAutoForSubscription(const QString &subscriptionUrl) const;
    Q_INVOKABLE QString rememberedClusterForSubscription(const QString &subscriptionUrl) const;
    Q_INVOKABLE QString clusterFlagIconPath(const QString &cluster) const;
    Q_INVOKABLE QString clusterDisplayName(const QString &cluster, const QString &language) const;

public slots:
    // Starts a fetch cycle; false only when nobody is logged in. While one runs, true and nothing else.
    bool fetchNodes();
    // True at once when a fetch has completed, else fetchNodes().
    bool ensureNodesLoaded();
    // Synchronous; true only when the free plan was granted (a fetch then starts).
    bool claimFreeSubscription();

signals:
    void isLoadingChanged();
    void subscriptionsChanged();
    void nodesFetched();
    void fetchFailed(const QString &error);
    void freeSubscriptionClaimed();
    void freeSubscriptionClaimUnavailable(qlonglong remainingSeconds);
    void freeSubscriptionClaimFailed(const QString &error);
    void rememberedSelectionChanged();

private:
    struct FetchCycle;
    using CyclePtr = std::shared_ptr<FetchCycle>;

    bool isCurrent(const FetchCycle &cycle) const;
    void requestSubscriptionList(const CyclePtr &cycle, const QString &token, bool retryAllowed);
    void handleListReply(const CyclePtr &cycle, const QString &tokenSent, bool retryAllowed,
                         const QJsonDocument &document);
    void handleListFailure(const CyclePtr &cycle, const NetworkError &error);
    void handleSubscriptionList(const CyclePtr &cycle, std::vector<API::UserSubscribeItem> records);
    void downloadNodeConfiguration(const CyclePtr &cycle, const QString &configUrl);
    void finishDownload(const CyclePtr &cycle);
    // Publishes the list; `complete` (every node list stored) also marks the nodes fetched.
    void publishSubscriptions(std::vector<API::UserSubscribeItem> list, bool complete);
    void failCycle(const CyclePtr &cycle, const QString &error);
    void setLoading(bool loading);
    void noteSelectionStored();

    // Shown item `index`, or null out of range.
    const API::UserSubscribeItem *shownItem(int index) const;
    // The shown item is usable and has a config URL: that URL, else "".
    QString usableSubscriptionUrl(int index) const;
    QList<QString> storedTags(const QString &subscriptionUrl) const;
    QRandomGenerator &random() const;

    bool m_isLoading = false;
    bool m_hasFetchedNodes = false;
    std::vector<API::UserSubscribeItem> m_subscriptions;
    bool m_hasRawSubscriptions = false;
    std::vector<API::UserSubscribeItem> m_rawSubscriptions;
    int m_rememberedSelectionRevision = 0;
    int m_requestGeneration = 0;
    QRandomGenerator *m_random = nullptr;
};
