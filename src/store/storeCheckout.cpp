// StoreHandler: paying an order and following it. The checkout asks the backend how to pay (an
// address for the browser, a QR text, a payment app's scheme, or nothing more for a balance
// payment) and hands on only addresses that are safe to give to the system. The status of an
// order is asked for one request at a time; the page repeats it.

#include "storeHandler.h"

#include "apiEndpoints.h"
#include "authHandler.h"
#include "errorPhrase.h"
#include "networkError.h"
#include "storeRequests.h"
#include "storeRules.h"
#include "versionChecker.h"

#include <QDebug>
#include <QUrlQuery>

namespace {

QString present(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

bool StoreHandler::checkoutOrder(const QString &orderNo, const QString &device)
{
    if (!ensureLoggedIn())
        return false;
    AuthHandler *auth = AuthHandler::getInstance();
    setLoading(true);
    const QString returnUrl = StoreRules::normalizedPublicBaseUrl(VersionChecker::getInstance()->updateUrl());
    if (returnUrl.isEmpty()) {
        setLoading(false);
        emit operationFailed(ERROR_PHRASE("App update URL is unavailable"));
        return false;
    }

    const auto reply = postOrReport(ApiEndpoints::Portal::OrderCheckout, auth->authToken(),
                                    StoreRules::checkoutRequestBody(orderNo, returnUrl, device));
    if (!reply)
        return false;
    const auto response = API::fromJson<API::CheckoutResponse>(*reply);
    setLoading(false);
    if (response.msg != API::SuccessMsg) {
        reportRefusal(response.msg, ERROR_PHRASE("Failed to checkout"));
        return false;
    }

    // The page opens what it gets with the system's default handler: an address outside the
    // allow-list (a file, a script, a local path, plain text) counts as no address at all.
    const API::CheckoutData &data = response.data;
    const QString backend = ApiEndpoints::BaseURL;
    const auto safe = [&backend](const std::optional<QString> &value) {
        return StoreRules::safeCheckoutAddress(present(value), backend);
    };
    const QString checkoutUrl = safe(data.checkout_url);
    QString payUrl = safe(data.payurl);
    if (payUrl.isEmpty())
        payUrl = safe(data.pay_url);
    const QString qrCode = safe(data.qrcode);
    const QString urlScheme = safe(data.urlscheme);
    if (!checkoutUrl.isEmpty() || !payUrl.isEmpty() || !qrCode.isEmpty() || !urlScheme.isEmpty()) {
        emit checkoutReady(checkoutUrl, data.type, payUrl, qrCode, urlScheme);
        return true;
    }

    bool offered = false;
    for (const auto *field :
         { &data.checkout_url, &data.payurl, &data.pay_url, &data.qrcode, &data.urlscheme })
        offered = offered || !present(*field).trimmed().isEmpty();
    // Paid from the balance only when the backend offered nothing to open: a refused address is
    // never taken for a settled order.
    if (!offered && data.type == QLatin1String("balance")) {
        emit balanceCheckoutCompleted(orderNo);
        return true;
    }
    if (offered)
        qWarning() << "[StoreHandler] Checkout reply offered no address that may be opened";
    emit operationFailed(ERROR_PHRASE("No checkout URL in response"));
    return true;
}

bool StoreHandler::fetchOrderStatus(const QString &orderNo)
{
    AuthHandler *auth = AuthHandler::getInstance();
    if (!auth->isLoggedIn()) {
        emit orderStatusFailed(orderNo, ERROR_PHRASE("Not logged in"));
        return false;
    }
    if (orderNo.isEmpty()) {
        emit orderStatusFailed(orderNo, ERROR_PHRASE("Missing order number"));
        return false;
    }
    // One request at a time, whichever order it is for.
    if (m_orderStatusInFlight)
        return true;

    QUrl url(ApiEndpoints::Order::Detail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("order_no"), orderNo);
    url.setQuery(query);
    m_orderStatusInFlight = true;
    m_orderStatusOrderNo = orderNo;

    const auto isCurrent = [this, orderNo] {
        if (!m_orderStatusInFlight || m_orderStatusOrderNo != orderNo)
            return false;
        m_orderStatusInFlight = false;
        m_orderStatusOrderNo.clear();
        return true;
    };
    storeRequest(url, auth->authToken())
        .timeout(m_orderStatusTimeoutMs)
        .getAsync(
            this,
            [this, orderNo, isCurrent](const QJsonDocument &document) {
                if (!isCurrent())
                    return;
                const auto response = API::fromJson<API::OrderDetailResponse>(document.object());
                if (response.msg == API::SuccessMsg)
                    emit orderStatusUpdated(response.data.order_no.isEmpty() ? orderNo
                                                                             : response.data.order_no,
                                            response.data.status);
                else
                    emit orderStatusFailed(
                        orderNo,
                        response.msg.isEmpty() ? ERROR_PHRASE("Failed to fetch order status") : response.msg);
            },
            [this, orderNo, isCurrent](const NetworkError &error) {
                if (!isCurrent())
                    return;
                // The page keeps asking after a slow or lost answer while the user pays in the
                // browser, and shows this text (the phrase table's, so in the user's language)
                // until the next answer.
                emit orderStatusFailed(orderNo, error.userMessage());
            });
    return true;
}

void StoreHandler::cancelOrderStatusPolling()
{
    // The request is not aborted: its reply is dropped as no longer current.
    m_orderStatusInFlight = false;
    m_orderStatusOrderNo.clear();
}
