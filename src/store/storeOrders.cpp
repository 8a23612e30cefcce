// StoreHandler: order previews (the drawer's, synchronous, with or without a coupon; the
// catalogue's, asynchronous and cached) and the creation of purchase, renewal, balance and
// traffic-reset orders. A plan order renews the user's subscription of that plan when there is
// one, else buys it anew.

#include "storeHandler.h"

#include "apiEndpoints.h"
#include "authHandler.h"
#include "errorPhrase.h"
#include "networkError.h"
#include "storeRequests.h"
#include "storeRules.h"

#include <QDateTime>
#include <QDebug>

QString StoreHandler::orderPreviewKey(int subscribeId, int quantity, int paymentId) const
{
    return StoreRules::orderPreviewKey(subscribeId, quantity, paymentId);
}

QByteArray StoreHandler::buildOrderRequestBody(int subscribeId, int quantity, int paymentId,
                                               const QString &coupon) const
{
    return StoreRules::orderRequestBody(subscribeId, quantity, paymentId, coupon);
}

QByteArray StoreHandler::buildRenewalOrderRequestBody(int userSubscribeId, int quantity, int paymentId,
                                                      const QString &coupon) const
{
    return StoreRules::renewalOrderRequestBody(userSubscribeId, quantity, paymentId, coupon);
}

QByteArray StoreHandler::buildResetTrafficOrderRequestBody(int userSubscribeId, int paymentId) const
{
    return StoreRules::resetTrafficOrderRequestBody(userSubscribeId, paymentId);
}

bool StoreHandler::preCreateOrder(int subscribeId, int quantity, int paymentId, const QString &coupon)
{
    if (!ensureLoggedIn())
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    setLoading(true);
    const quint64 generation = m_userGeneration;
    // Not validated: a page without a payment method sends -1.
    const auto reply = postOrReport(ApiEndpoints::Order::Pre, auth->authToken(),
                                    buildOrderRequestBody(subscribeId, quantity, paymentId, coupon));
    if (!reply)
        return false;
    if (generation != m_userGeneration) {
        // Priced for the account that was logged in when the request left.
        setLoading(false);
        emit operationFailed(sessionChangedFailure(ERROR_PHRASE("Failed to calculate order")));
        return false;
    }

    const auto response = API::fromJson<API::PreOrderResponse>(*reply);
    if (response.msg != API::SuccessMsg) {
        setLoading(false);
        reportRefusal(response.msg, ERROR_PHRASE("Failed to calculate order"));
        return false;
    }
    // Amounts out of range are no price to show or to pay.
    if (!StoreRules::isValidPreview(response.data)) {
        setLoading(false);
        emit operationFailed(ERROR_PHRASE("Failed to calculate order"));
        return false;
    }
    m_preOrder = response.data;
    // A coupon price is the user's alone: the catalogue shows prices without one.
    if (coupon.isEmpty())
        storeOrderPreview(orderPreviewKey(subscribeId, quantity, paymentId), response.data);
    setLoading(false);
    emit preOrderChanged();
    return true;
}

bool StoreHandler::fetchOrderPreview(int subscribeId, int quantity, int paymentId)
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn() || subscribeId <= 0 || quantity <= 0 || paymentId <= 0)
        return false;
    const QString key = orderPreviewKey(subscribeId, quantity, paymentId);
    if (m_orderPreviews.contains(key) || m_orderPreviewsInFlight.contains(key))
        return true;

    m_orderPreviewsInFlight.insert(key);
    const quint64 generation = m_userGeneration;
    storeRequest(QUrl(ApiEndpoints::Order::Pre), auth->authToken())
        .body(buildOrderRequestBody(subscribeId, quantity, paymentId, QString()))
        .postAsync(
            this,
            [this, key, generation](const QJsonDocument &document) {
                // A price asked for by the previous account is not this one's; its key may
                // already be in flight again for the new account.
                if (generation != m_userGeneration)
                    return;
                m_orderPreviewsInFlight.remove(key);
                const auto response = API::fromJson<API::PreOrderResponse>(document.object());
                if (response.msg == API::SuccessMsg && StoreRules::isValidPreview(response.data))
                    storeOrderPreview(key, response.data);
            },
            [this, key, generation](const NetworkError &) {
                // No report and no retry: the row keeps its list price and asks again next time.
                if (generation == m_userGeneration)
                    m_orderPreviewsInFlight.remove(key);
            });
    return true;
}

void StoreHandler::storeOrderPreview(const QString &key, const API::PreOrderData &preview)
{
    m_orderPreviews.insert(key, preview);
    ++m_orderPreviewRevision;
    emit orderPreviewChanged();
}

QVariantMap StoreHandler::getOrderPreview(int subscribeId, int quantity, int paymentId) const
{
    const auto found = m_orderPreviews.constFind(orderPreviewKey(subscribeId, quantity, paymentId));
    return found == m_orderPreviews.cend() ? QVariantMap() : StoreRules::previewMap(*found);
}

bool StoreHandler::resolveRenewalUserSubscribeId(int subscribeId, const QString &token, int &userSubscribeId)
{
    userSubscribeId = 0;
    QJsonObject reply;
    try {
        reply = storeRequest(QUrl(ApiEndpoints::User::Subscribe), token).get().object();
    } catch (const NetworkError &error) {
        handleNetworkError(error);
        return false;
    }
    const QString msg = API::replyMessage(reply);
    if (msg != API::SuccessMsg) {
        reportRefusal(msg, ERROR_PHRASE("Failed to fetch current subscriptions"));
        return false;
    }
    const auto items = API::arrayFromJson<API::UserSubscribeItem>(
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("list")).toArray());
    userSubscribeId
        = StoreRules::renewalUserSubscribeId(items, subscribeId, QDateTime::currentMSecsSinceEpoch());
    return true;
}

bool StoreHandler::createOrder(int subscribeId, int quantity, int paymentId, const QString &coupon)
{
    if (!ensureLoggedIn())
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    setLoading(true);
    // Both requests act for the account the order was asked for.
    const quint64 generation = m_userGeneration;
    const QString token = auth->authToken();
    int userSubscribeId = 0;
    if (!resolveRenewalUserSubscribeId(subscribeId, token, userSubscribeId)) {
        setLoading(false);
        return false;
    }
    if (generation != m_userGeneration) {
        setLoading(false);
        emit operationFailed(sessionChangedFailure(ERROR_PHRASE("Failed to create order")));
        return false;
    }

    const bool renewal = userSubscribeId > 0;
    qDebug() << "[StoreHandler] Creating" << (renewal ? "a renewal" : "a purchase") << "of plan"
             << subscribeId;
    const auto reply
        = postOrReport(renewal ? ApiEndpoints::Order::Renewal : ApiEndpoints::Order::Purchase, token,
                       renewal ? buildRenewalOrderRequestBody(userSubscribeId, quantity, paymentId, coupon)
                               : buildOrderRequestBody(subscribeId, quantity, paymentId, coupon));
    if (!reply)
        return false;
    const auto response = API::fromJson<API::PurchaseResponse>(*reply);
    setLoading(false);
    if (response.msg != API::SuccessMsg) {
        reportRefusal(response.msg, ERROR_PHRASE("Failed to create order"));
        return false;
    }
    // An order can change the plans on offer and the balance: both are asked for again at the
    // next load, while what is cached stays readable.
    m_subscriptionsFetchedAt = 0;
    m_paymentMethodsFetchedAt = 0;
    emit storeDataChanged();
    emit orderCreated(response.order_no);
    return true;
}

bool StoreHandler::createBalanceOrder(int subscribeId, int quantity)
{
    if (m_balancePaymentId == 0) {
        if (!fetchPaymentMethods(false))
            return false;
        if (m_balancePaymentId == 0) {
            emit operationFailed(ERROR_PHRASE("Balance payment method is unavailable"));
            return false;
        }
    }
    return createOrder(subscribeId, quantity, m_balancePaymentId, QString());
}

bool StoreHandler::createResetTrafficOrder(int userSubscribeId, int paymentId)
{
    if (!ensureLoggedIn())
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    if (userSubscribeId <= 0 || paymentId <= 0) {
        emit operationFailed(ERROR_PHRASE("Failed to create order"));
        return false;
    }
    setLoading(true);
    const auto reply = postOrReport(ApiEndpoints::Order::Reset, auth->authToken(),
                                    buildResetTrafficOrderRequestBody(userSubscribeId, paymentId));
    if (!reply)
        return false;
    const auto response = API::fromJson<API::PurchaseResponse>(*reply);
    setLoading(false);
    if (response.msg != API::SuccessMsg) {
        reportRefusal(response.msg, ERROR_PHRASE("Failed to create order"));
        return false;
    }
    emit orderCreated(response.order_no);
    return true;
}
