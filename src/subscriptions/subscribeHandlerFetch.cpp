// SubscribeHandler: the fetch cycle. The list of the user's subscriptions is requested with the
// session token; the subscriptions to show are chosen and ordered; every one's node list is
// downloaded at once into the stored subscriptions; then the per-subscription settings are pruned,
// the tiers written and the new list published.
//
// Every continuation carries the generation of its cycle and does nothing once a log-in change
// (invalidateCache) has moved the counter on, so a former user's reply never lands in the object.

#include "subscribeHandler.h"

#include "apiEndpoints.h"
#include "authHandler.h"
#include "errorPhrase.h"
#include "log.h"
#include "networkError.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "requestValues.h"
#include "subscription.h"
#include "subscriptionListReply.h"
#include "subscriptionRules.h"
#include "subscriptionSettings.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QUrl>

struct SubscribeHandler::FetchCycle
{
    int generation = 0;
    // The subscriptions to show, shared by the cycle's downloads.
    std::vector<API::UserSubscribeItem> newList;
    int pendingDownloads = 0;
    int failedDownloads = 0;
};

bool SubscribeHandler::isCurrent(const FetchCycle &cycle) const
{
    return cycle.generation == m_requestGeneration;
}

bool SubscribeHandler::fetchNodes()
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn()) {
        emit fetchFailed(ERROR_PHRASE("Not logged in"));
        return false;
    }
    // The running cycle's outcome answers this call too.
    if (m_isLoading)
        return true;

    setLoading(true);
    auto cycle = std::make_shared<FetchCycle>();
    cycle->generation = ++m_requestGeneration;
    qDebug() << "[SubscribeHandler] Fetching subscriptions";
    requestSubscriptionList(cycle, auth->authToken(), true);
    return true;
}

bool SubscribeHandler::ensureNodesLoaded()
{
    if (m_hasFetchedNodes)
        return true;
    return fetchNodes();
}

void SubscribeHandler::requestSubscriptionList(const CyclePtr &cycle, const QString &token, bool retryAllowed)
{
    if (token.isEmpty()) {
        failCycle(cycle, ERROR_PHRASE("Not logged in"));
        return;
    }
    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(ApiEndpoints::User::Subscribe))
        .sessionToken(token)
        .getAsync(
            this,
            [this, cycle, token, retryAllowed](const QJsonDocument &document) {
                handleListReply(cycle, token, retryAllowed, document);
            },
            [this, cycle](const NetworkError &error) { handleListFailure(cycle, error); });
}

void SubscribeHandler::handleListReply(const CyclePtr &cycle, const QString &tokenSent, bool retryAllowed,
                                       const QJsonDocument &document)
{
    if (!isCurrent(*cycle)) {
        qDebug() << "[SubscribeHandler] Dropping the subscription list of a superseded fetch";
        return;
    }
    SubscriptionListReply reply = readSubscriptionListReply(document.object());
    if (reply.outcome == SubscriptionListReply::Outcome::Success) {
        handleSubscriptionList(cycle, std::move(reply.records));
        return;
    }
    if (reply.outcome == SubscriptionListReply::Outcome::Malformed) {
        // Nothing is pruned or forgotten on the word of a reply that can't be read.
        qWarning().noquote() << "[SubscribeHandler] Subscription list refused:" << reply.problem;
        failCycle(cycle, ERROR_PHRASE("Failed to fetch subscriptions"));
        return;
    }
    const QString &msg = reply.msg;

    const bool authFailure = API::looksLikeAuthFailureMessage(msg);
    if (authFailure && retryAllowed) {
        // One renewal and one more request; a second refusal ends the cycle. The renewal may log
        // in again synchronously, and a log-out handled meanwhile makes this cycle stale.
        qDebug() << "[SubscribeHandler] Session refused, renewing it once";
        AuthHandler *auth = AuthHandler::getInstance();
        if (auth->recoverFromAuthFailure(tokenSent)) {
            requestSubscriptionList(cycle, auth->authToken(), false);
            return;
        }
    }
    if (authFailure)
        failCycle(cycle, ERROR_PHRASE("Authentication expired, please log in again"));
    else if (msg.isEmpty())
        failCycle(cycle, ERROR_PHRASE("Failed to fetch subscriptions"));
    else
        failCycle(cycle, msg);
}

void SubscribeHandler::handleListFailure(const CyclePtr &cycle, const NetworkError &error)
{
    if (!isCurrent(*cycle))
        return;
    // A refusal at the HTTP level gets no renewal: the session is over.
    if (error.isAuthError())
        failCycle(cycle, ERROR_PHRASE("Authentication expired, please log in again"));
    else
        failCycle(cycle, error.userMessage());
}

void SubscribeHandler::handleSubscriptionList(const CyclePtr &cycle,
                                              std::vector<API::UserSubscribeItem> records)
{
    std::vector<API::UserSubscribeItem> shown = chooseSubscriptionsToShow(records);
    // Subscriptions that share a token share a node list: it is downloaded once.
    QStringList configUrls;
    for (const API::UserSubscribeItem &item : shown) {
        const QString url = subscriptionConfigUrlForToken(item.token);
        if (!configUrls.contains(url))
            configUrls.append(url);
    }
    if (configUrls.size() > SubscriptionListLimits::MaxNodeLists) {
        qWarning() << "[SubscribeHandler] Subscription list refused:" << configUrls.size()
                   << "node lists to download, more than" << SubscriptionListLimits::MaxNodeLists;
        failCycle(cycle, ERROR_PHRASE("Failed to fetch subscriptions"));
        return;
    }
    m_rawSubscriptions = std::move(records);
    m_hasRawSubscriptions = true;
    qDebug() << "[SubscribeHandler] Subscriptions received:" << m_rawSubscriptions.size()
             << "shown:" << shown.size();

    if (shown.empty()) {
        publishSubscriptions({}, true);
        emit nodesFetched();
        return;
    }

    cycle->newList = std::move(shown);
    cycle->pendingDownloads = static_cast<int>(configUrls.size());
    cycle->failedDownloads = 0;
    for (const QString &configUrl : std::as_const(configUrls))
        downloadNodeConfiguration(cycle, configUrl);
}

void SubscribeHandler::downloadNodeConfiguration(const CyclePtr &cycle, const QString &configUrl)
{
    // The config URL carries the subscription's token: it only reaches a log line redacted.
    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(configUrl))
        .header("User-Agent", Platform::userAgent().toUtf8())
        .maxReplyBytes(SubscriptionHandler::MaxNodeListBytes)
        .getRawAsync(
            this,
            [this, cycle, configUrl](const QByteArray &body) {
                // Stored even when the cycle is stale: the node list is the subscription's, not
                // the session's.
                if (!SubscriptionHandler::getInstance()->addSubContent(QUrl(configUrl), body)) {
                    ++cycle->failedDownloads;
                    qWarning().noquote()
                        << "[SubscribeHandler] Node list not stored:" << redactSecrets(configUrl);
                }
                finishDownload(cycle);
            },
            [this, cycle, configUrl](const NetworkError &error) {
                ++cycle->failedDownloads;
                // The transport's text names the URL as well.
                qWarning().noquote() << redactSecrets(
                    QStringLiteral("[SubscribeHandler] Node list download failed (") + error.message()
                    + QStringLiteral("): ") + configUrl);
                finishDownload(cycle);
            });
}

void SubscribeHandler::finishDownload(const CyclePtr &cycle)
{
    if (--cycle->pendingDownloads > 0)
        return;
    if (!isCurrent(*cycle))
        return;

    const int failed = cycle->failedDownloads;
    // One bad node list must not hide the user's other subscriptions: all are shown, the one
    // without a configuration simply has no routes, and the failure is still reported. The
    // fetch has not succeeded, though: the next ensureNodesLoaded() tries again.
    publishSubscriptions(std::move(cycle->newList), failed == 0);
    if (failed > 0)
        emit fetchFailed(ERROR_PHRASE("Failed to fetch subscription config"));
    else
        emit nodesFetched();
}

void SubscribeHandler::publishSubscriptions(std::vector<API::UserSubscribeItem> list, bool complete)
{
    QList<QString> urls;
    QList<QPair<QString, SubscriptionTier>> tiers;
    for (const API::UserSubscribeItem &item : list) {
        const QString url = subscriptionConfigUrlForToken(item.token);
        urls.append(url);
        tiers.append({ url, subscriptionTierForItem(item) });
    }
    pruneCachedSubscriptionSettings(urls);
    if (!tiers.isEmpty())
        writeSubscriptionTiers(tiers);

    m_subscriptions = std::move(list);
    if (complete)
        m_hasFetchedNodes = true;
    qDebug() << "[SubscribeHandler] Subscriptions published:" << m_subscriptions.size();
    // Receivers still see isLoading set.
    emit subscriptionsChanged();
    setLoading(false);
}

void SubscribeHandler::failCycle(const CyclePtr &cycle, const QString &error)
{
    if (!isCurrent(*cycle))
        return;
    qDebug().noquote() << "[SubscribeHandler] Fetch failed:" << redactSecrets(error);
    setLoading(false);
    emit fetchFailed(error);
}
