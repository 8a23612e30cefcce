/*
 * Holds the store singleton's shared state and the helpers the other store files call. A
 * synchronous order call runs ensureLoggedIn, then setLoading(true), then postOrReport. On a
 * transport failure postOrReport clears the loading flag and reports before it returns nothing.
 * Refusals go through reportRefusal, and an account change seen after a wait goes through
 * sessionChangedFailure. The constructor's connection sends each log-in change to
 * invalidateUserCache, which clears per-user data and moves the generation counters that pending
 * replies compare against.
 */
#include "storeHandler.h"

#include "apiEndpoints.h"
#include "authHandler.h"
#include "errorPhrase.h"
#include "interfaceFetches.h"
#include "networkError.h"
#include "requestValues.h"
#include "storeRequests.h"
#include "storeRules.h"
#include "versionChecker.h"

#include <QDebug>
#include <QUrl>

// The catalogue loads live in storeCatalogue.cpp, previews and orders in storeOrders.cpp,
// checkout and order status in storeCheckout.cpp.

StoreHandler::StoreHandler(QObject *parent)
    : QObject(parent)
{
    // Fires on each change of the log-in state in either direction, so logging out and logging in
    // both wipe the per-user data.
    connect(AuthHandler::getInstance(), &AuthHandler::isLoggedInChanged, this,
            &StoreHandler::invalidateUserCache);
}

StoreHandler::~StoreHandler() = default;

StoreHandler *StoreHandler::getInstance()
{
    // A function-local static, built on the first call and shared by every later caller; instances
    // made with the constructor are separate from it.
    static StoreHandler instance;
    return &instance;
}

QString StoreHandler::kApiHost()
{
    // Read on each call so that a changed API base takes effect; host() gives the name without
    // scheme or port.
    return QUrl(ApiEndpoints::BaseURL).host(QUrl::FullyDecoded);
}

QString StoreHandler::kAdminAssetHost()
{
    return QStringLiteral("admin.") + kApiHost();
}

QString StoreHandler::kAdminAssetBaseUrl()
{
    return QStringLiteral("https://") + kAdminAssetHost();
}

void StoreHandler::setLoading(bool value)
{
    // Emitting only on a real change keeps repeated calls with the same value from re-evaluating
    // QML bindings.
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit isLoadingChanged();
}

bool StoreHandler::ensureLoggedIn()
{
    if (AuthHandler::getInstance()->isLoggedIn())
        return true;
    emit operationFailed(ERROR_PHRASE("Not logged in"));
    return false;
}

void StoreHandler::handleNetworkError(const NetworkError &error)
{
    emit operationFailed(error.userMessage());
}

std::optional<QJsonObject> StoreHandler::postOrReport(const QString &url, const QString &token,
                                                      const QByteArray &body)
{
    try {
        return storeRequest(QUrl(url), token).body(body).post().object();
    } catch (const NetworkError &error) {
        // Cleared here because callers return at once on nullopt without touching the flag; on
        // success the caller still has to turn it off.
        setLoading(false);
        handleNetworkError(error);
        return std::nullopt;
    }
}

void StoreHandler::reportRefusal(const QString &msg, const QString &fallback)
{
    // A refusal whose msg is empty is reported with the caller's own phrase instead.
    emit operationFailed(msg.isEmpty() ? fallback : msg);
}

QString StoreHandler::sessionChangedFailure(const QString &fallback) const
{
    // If the user is still logged in after the generation moved, another account took over and the
    // caller's failure text is used; if nobody is logged in, the log-in phrase is used.
    return AuthHandler::getInstance()->isLoggedIn() ? fallback : ERROR_PHRASE("Not logged in");
}

void StoreHandler::invalidateUserCache()
{
    // The had* flags are taken before anything is cleared, so only the data sets that held
    // something emit their change signal.
    const bool hadPlans = !m_subscriptions.empty();
    const bool hadMethods = !m_paymentMethods.empty();
    const bool hadPreOrder
        = m_preOrder.price != 0 || m_preOrder.amount != 0 || m_preOrder.coupon_discount != 0;
    const bool hadPreviews = !m_orderPreviews.isEmpty();
    const bool wasLoading = m_isLoading;

    // Clearing the flag lets a new load start at once, and the bumped generations make loads and
    // previews begun before this point drop their replies.
    m_storeLoadInFlight = false;
    ++m_storeLoadGeneration;
    ++m_userGeneration;
    // The site configuration does not depend on the user and stays.
    m_subscriptionsFetchedAt = 0;
    m_paymentMethodsFetchedAt = 0;
    // Written directly rather than through setLoading, so that its signal goes out below with the
    // others and only if the flag was set.
    m_isLoading = false;
    m_subscriptionsLanguage.clear();
    m_subscriptionsOwnerEmail.clear();
    m_paymentMethodsOwnerEmail.clear();
    m_subscriptions.clear();
    m_paymentMethods.clear();
    // Zero means no balance method is known, and createBalanceOrder then fetches the methods
    // again.
    m_balancePaymentId = 0;
    m_preOrder = API::PreOrderData();
    m_orderPreviews.clear();
    m_orderPreviewsInFlight.clear();
    // An order being paid is followed across a log-out: its status state stays.

    if (hadPlans)
        emit subscriptionsChanged();
    if (hadMethods)
        emit paymentMethodsChanged();
    if (hadPreOrder)
        emit preOrderChanged();
    if (hadPreviews) {
        // The revision moves before the signal, so bindings keyed on orderPreviewRevision see a
        // new value and read getOrderPreview again.
        ++m_orderPreviewRevision;
        emit orderPreviewChanged();
    }
    if (wasLoading)
        emit isLoadingChanged();
    // Sent every time, because hasStoreData may turn false even when none of the lists held items.
    emit storeDataChanged();
}

QStringList StoreHandler::subscriptionNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_subscriptions.size()));
    for (const API::Subscribe &plan : m_subscriptions)
        names.append(plan.name);
    return names;
}

QVariantMap StoreHandler::getSubscription(int index) const
{
    // Negative indexes are rejected before the size_t cast, which would otherwise turn them into
    // huge values.
    if (index < 0 || size_t(index) >= m_subscriptions.size())
        return {};
    return StoreRules::planMap(m_subscriptions[size_t(index)]);
}

QStringList StoreHandler::paymentMethodNames() const
{
    // Read once, so every name in the list uses the same language.
    const QString language = Platform::displayLanguage();
    QStringList names;
    names.reserve(qsizetype(m_paymentMethods.size()));
    for (const API::PaymentMethod &method : m_paymentMethods)
        names.append(StoreRules::paymentMethodDisplayName(method.name, language));
    return names;
}

QVariantMap StoreHandler::getPaymentMethod(int index) const
{
    if (index < 0 || size_t(index) >= m_paymentMethods.size())
        return {};
    const API::PaymentMethod &method = m_paymentMethods[size_t(index)];
    // Relative icon paths resolve against the update address as cut down by
    // normalizedPublicBaseUrl; an icon that cannot be resolved gives an empty icon_url.
    const QString publicBase
        = StoreRules::normalizedPublicBaseUrl(VersionChecker::getInstance()->updateUrl());
    const QString iconUrl = StoreRules::paymentIconUrl(
        method.icon, publicBase, { kApiHost(), kAdminAssetHost(), kAdminAssetBaseUrl() });
    // The checkout sheet draws the icon from this address: the one remote picture the window
    // fetches by itself.
    InterfaceFetches::allow(QUrl(iconUrl));
    // Fees are passed on as received, while plan and preview amounts are divided by 100.
    return QVariantMap {
        { QStringLiteral("id"), method.id },
        { QStringLiteral("name"), method.name },
        { QStringLiteral("platform"), method.platform },
        { QStringLiteral("icon"), method.icon },
        { QStringLiteral("icon_url"), iconUrl },
        { QStringLiteral("fee_percent"), method.fee_percent },
        { QStringLiteral("fee_amount"), method.fee_amount },
    };
}
