// StoreHandler: the three data sets of the store (site configuration, plan catalogue, payment
// methods), loaded asynchronously in parallel or fetched one at a time synchronously.
//
// A load is one generation: every reply handler of it checks the generation first, so a load that
// a log-in change (or nothing at all) superseded changes nothing. The plan list and the payment
// methods renew a refused session once and ask again; the handlers hold only the load's small
// shared state, never themselves.

#include "storeHandler.h"

#include "apiCommon.h"
#include "apiEndpoints.h"
#include "apiUser.h"
#include "authHandler.h"
#include "contentBounds.h"
#include "errorPhrase.h"
#include "networkError.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "storeRequests.h"
#include "storeRules.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

struct StoreHandler::StoreLoad
{
    int generation = 0;
    // Data sets of this load still waiting for their (last) reply.
    int pending = 0;
};

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The site configuration goes out without the session token, also while a user is logged in.
NetworkRequest dataSetRequest(bool siteConfig, bool plans, const QString &token)
{
    if (siteConfig)
        return NetworkHandler::getDirectInstance()->request().url(QUrl(ApiEndpoints::Common::SiteConfig));
    QUrl url(plans ? ApiEndpoints::Subscribe::List : ApiEndpoints::Portal::PaymentMethod);
    if (plans) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("language"), StoreHandler::kSubscriptionCatalogLanguage);
        url.setQuery(query);
    }
    return storeRequest(url, token);
}

} // namespace

bool StoreHandler::isCacheFresh(qint64 fetchedAt, qint64 ttlMs) const
{
    return StoreRules::isCacheFresh(fetchedAt, ttlMs, nowMs());
}

bool StoreHandler::isFresh(DataSet set) const
{
    const QString email = AuthHandler::getInstance()->userEmail();
    switch (set) {
    case DataSet::SiteConfig:
        return isCacheFresh(m_siteConfigFetchedAt, SiteConfigLifetimeMs);
    case DataSet::Plans:
        return isCacheFresh(m_subscriptionsFetchedAt, CatalogueLifetimeMs)
            && m_subscriptionsOwnerEmail == email && m_subscriptionsLanguage == kSubscriptionCatalogLanguage;
    case DataSet::PaymentMethods:
        return isCacheFresh(m_paymentMethodsFetchedAt, CatalogueLifetimeMs)
            && m_paymentMethodsOwnerEmail == email;
    }
    return false;
}

bool StoreHandler::loadStoreData(bool force)
{
    if (!ensureLoggedIn())
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    // A refresh asked for while a load runs is answered by that load.
    if (m_storeLoadInFlight)
        return true;

    QList<DataSet> stale;
    for (DataSet set : { DataSet::SiteConfig, DataSet::Plans, DataSet::PaymentMethods }) {
        if (force || !isFresh(set))
            stale.append(set);
    }
    if (stale.isEmpty()) {
        emit storeDataChanged();
        return true;
    }

    auto load = std::make_shared<StoreLoad>();
    load->generation = ++m_storeLoadGeneration;
    load->pending = int(stale.size());
    m_storeLoadInFlight = true;
    setLoading(true);
    const QString token = auth->authToken();
    for (DataSet set : std::as_const(stale))
        requestDataSet(load, set, token, true);
    return true;
}

void StoreHandler::requestDataSet(const LoadPtr &load, DataSet set, const QString &token, bool retryAllowed)
{
    dataSetRequest(set == DataSet::SiteConfig, set == DataSet::Plans, token)
        .getAsync(
            this,
            [this, load, set, token, retryAllowed](const QJsonDocument &document) {
                handleDataSetReply(load, set, token, retryAllowed, document.object());
            },
            [this, load, set, token, retryAllowed](const NetworkError &error) {
                handleDataSetFailure(load, set, token, retryAllowed, error);
            });
}

void StoreHandler::handleDataSetReply(const LoadPtr &load, DataSet set, const QString &tokenSent,
                                      bool retryAllowed, const QJsonObject &reply)
{
    if (load->generation != m_storeLoadGeneration)
        return;
    QString failure;
    if (applyDataSetReply(set, reply, &failure)) {
        emitDataSetChanged(set);
        finishDataSet(load, QString());
        return;
    }
    const QString msg = API::replyMessage(reply);
    if (set != DataSet::SiteConfig && API::looksLikeAuthFailureMessage(msg)
        && retryAfterAuthFailure(load, set, tokenSent, retryAllowed))
        return;
    finishDataSet(load, failure);
}

void StoreHandler::handleDataSetFailure(const LoadPtr &load, DataSet set, const QString &tokenSent,
                                        bool retryAllowed, const NetworkError &error)
{
    if (load->generation != m_storeLoadGeneration)
        return;
    if (set != DataSet::SiteConfig && error.isAuthError()
        && retryAfterAuthFailure(load, set, tokenSent, retryAllowed))
        return;
    finishDataSet(load, error.userMessage());
}

bool StoreHandler::retryAfterAuthFailure(const LoadPtr &load, DataSet set, const QString &tokenSent,
                                         bool retryAllowed)
{
    if (!retryAllowed)
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    // May log in again, waiting in a nested event loop.
    if (!auth->recoverFromAuthFailure(tokenSent))
        return false;
    qDebug() << "[StoreHandler] Session renewed, asking once more";
    // A log-in change during the renewal ended this load; the retry would only be dropped.
    if (load->generation == m_storeLoadGeneration)
        requestDataSet(load, set, auth->authToken(), false);
    return true;
}

void StoreHandler::finishDataSet(const LoadPtr &load, const QString &error)
{
    if (load->generation != m_storeLoadGeneration)
        return;
    if (!error.isEmpty())
        emit operationFailed(error);
    // A receiver of the failure may have logged out or started another load.
    if (load->generation != m_storeLoadGeneration)
        return;
    if (--load->pending > 0)
        return;
    m_storeLoadInFlight = false;
    setLoading(false);
    emit storeDataChanged();
}

bool StoreHandler::applyDataSetReply(DataSet set, const QJsonObject &reply, QString *failure)
{
    const QString email = AuthHandler::getInstance()->userEmail();
    switch (set) {
    case DataSet::SiteConfig: {
        const auto response = API::fromJson<API::SiteConfigResponse>(reply);
        if (response.msg != API::SuccessMsg) {
            *failure = response.msg.isEmpty() ? ERROR_PHRASE("Failed to fetch site config") : response.msg;
            return false;
        }
        m_currencySymbol = response.data.currency_symbol;
        m_siteConfigFetchedAt = nowMs();
        return true;
    }
    case DataSet::Plans: {
        auto response = API::fromJson<API::PortalSubscribeListResponse>(reply);
        if (response.msg != API::SuccessMsg) {
            *failure = response.msg.isEmpty() ? ERROR_PHRASE("Failed to fetch subscriptions") : response.msg;
            return false;
        }
        // The reader kept at most ContentBounds::MaxCataloguePlans plans of at most
        // MaxPlanTerms terms; a plan priced below 0 or past the money range is not offered, and
        // the texts of the others are cut here.
        m_subscriptions.clear();
        for (API::Subscribe &plan : response.list) {
            if (!StoreRules::isSellablePlan(plan))
                continue;
            plan.name = ContentBounds::shownLine(plan.name, ContentBounds::MaxTitleChars);
            plan.description = ContentBounds::elided(plan.description, ContentBounds::MaxMessageChars);
            m_subscriptions.push_back(std::move(plan));
        }
        m_subscriptionsFetchedAt = nowMs();
        m_subscriptionsLanguage = kSubscriptionCatalogLanguage;
        m_subscriptionsOwnerEmail = email;
        return true;
    }
    case DataSet::PaymentMethods: {
        auto response = API::fromJson<API::PaymentMethodListResponse>(reply);
        if (response.msg != API::SuccessMsg) {
            *failure
                = response.msg.isEmpty() ? ERROR_PHRASE("Failed to fetch payment methods") : response.msg;
            return false;
        }
        // The balance method is not listed: it pays points redemptions, by its id.
        m_paymentMethods.clear();
        m_balancePaymentId = 0;
        for (API::PaymentMethod &method : response.list) {
            if (method.platform.compare(QLatin1String("balance"), Qt::CaseInsensitive) == 0)
                m_balancePaymentId = method.id;
            else
                m_paymentMethods.push_back(std::move(method));
        }
        m_paymentMethodsFetchedAt = nowMs();
        m_paymentMethodsOwnerEmail = email;
        return true;
    }
    }
    return false;
}

void StoreHandler::emitDataSetChanged(DataSet set)
{
    switch (set) {
    case DataSet::SiteConfig:
        emit siteConfigChanged();
        break;
    case DataSet::Plans:
        emit subscriptionsChanged();
        break;
    case DataSet::PaymentMethods:
        emit paymentMethodsChanged();
        break;
    }
}

bool StoreHandler::fetchSiteConfig(bool force)
{
    if (!force && isFresh(DataSet::SiteConfig))
        return true;
    setLoading(true);
    QJsonObject reply;
    try {
        reply = dataSetRequest(true, false, QString()).get().object();
    } catch (const NetworkError &error) {
        setLoading(false);
        handleNetworkError(error);
        return false;
    }
    QString failure;
    const bool stored = applyDataSetReply(DataSet::SiteConfig, reply, &failure);
    setLoading(false);
    if (!stored) {
        emit operationFailed(failure);
        return false;
    }
    emit siteConfigChanged();
    emit storeDataChanged();
    return true;
}

bool StoreHandler::fetchSubscriptions(bool force)
{
    return fetchUserDataSet(DataSet::Plans, force);
}

bool StoreHandler::fetchPaymentMethods(bool force)
{
    return fetchUserDataSet(DataSet::PaymentMethods, force);
}

bool StoreHandler::fetchUserDataSet(DataSet set, bool force)
{
    if (!ensureLoggedIn())
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    if (!force && isFresh(set))
        return true;

    setLoading(true);
    const bool plans = set == DataSet::Plans;
    const quint64 generation = m_userGeneration;
    const QString token = auth->authToken();
    QJsonObject reply;
    try {
        reply = dataSetRequest(false, plans, token).get().object();
        const QString msg = API::replyMessage(reply);
        if (msg != API::SuccessMsg && API::looksLikeAuthFailureMessage(msg) && generation == m_userGeneration
            && auth->recoverFromAuthFailure(token)) {
            const QString renewed = auth->authToken();
            if (!renewed.isEmpty() && generation == m_userGeneration)
                reply = dataSetRequest(false, plans, renewed).get().object();
        }
    } catch (const NetworkError &error) {
        // A refusal at the HTTP level is reported as it is: no renewal here.
        setLoading(false);
        handleNetworkError(error);
        return false;
    }

    QString failure;
    if (generation != m_userGeneration) {
        // The reply belongs to the account that was logged in when the request left.
        failure = sessionChangedFailure(plans ? ERROR_PHRASE("Failed to fetch subscriptions")
                                              : ERROR_PHRASE("Failed to fetch payment methods"));
    } else if (applyDataSetReply(set, reply, &failure)) {
        setLoading(false);
        emitDataSetChanged(set);
        emit storeDataChanged();
        return true;
    }
    setLoading(false);
    emit operationFailed(failure);
    return false;
}
