/*
 * Registers the store endpoints on top of StoreOrderBook; every route first resolves the caller
 * with authenticatedUser and answers unauthorized without one. Purchase and renewal go through
 * planOrder, which checks the payment method, prices the order with quote() and stores it. A
 * traffic reset is priced with resetQuote(). Checkout records the return address, then either
 * charges the balance and settles at once, or returns the address of the /pay page. The client
 * then follows the order through the detail route.
 */
#include "fakeBackend.h"
#include "fakeRoutes.h"
#include "storeOrderBook.h"

using namespace StoreOrderBook;

namespace {

int bodyInt(const FakeRequest &request, const char *key)
{
    // A missing or non-numeric key reads as 0.
    return request.json().value(QLatin1String(key)).toInt();
}

FakeResponse orderCreated(const QJsonObject &order)
{
    return FakeResponse::envelope(
        QJsonObject { { QStringLiteral("order_no"), order.value(QLatin1String("order_no")) } });
}

// A purchase or renewal of `chosen` as the request body asks for it: method, quantity, coupon.
FakeResponse planOrder(FakeBackend &backend, const FakeRequest &request, int userId, OrderType type,
                       const QJsonObject &chosen, int userSubscribeId)
{
    // The payment method is checked before the price, so an unknown method is reported even when
    // the quantity or coupon is also wrong.
    const int paymentId = bodyInt(request, "payment");
    if (!paymentMethod(backend.data(), paymentId))
        return FakeResponse::failure(400, QStringLiteral("Payment method does not exist"));
    const int quantity = bodyInt(request, "quantity");
    const Quote price
        = quote(backend.data(), chosen, quantity, paymentId, request.bodyText(QStringLiteral("coupon")));
    if (!price.error.isEmpty())
        return FakeResponse::failure(400, price.error);
    // The response carries only the new order number; the rest of the order is read through the
    // detail route.
    return orderCreated(
        createOrder(backend.data(), userId, type, chosen, quantity, paymentId, price, userSubscribeId));
}

// The address of the fake's own payment page, on the address the client reached it by.
QString paymentPageUrl(const FakeBackend &backend, const FakeRequest &request, const QString &orderNo)
{
    // An empty local address falls back to 127.0.0.1.
    const QString host = request.localAddress.isEmpty() ? QStringLiteral("127.0.0.1") : request.localAddress;
    return backend.baseUrl(host) + QStringLiteral("/pay?order_no=") + orderNo;
}

} // namespace

// The store: payment methods, order previews with coupons, purchase, renewal and traffic-reset
// orders, checkout (the balance settles at once; every other method sends the buyer to the
// payment page of paymentPageRoutes.cpp) and the order detail the client polls.
void FakeRoutes::registerStoreRoutes(FakeBackend &backend)
{
    backend.route("GET", QStringLiteral("/v1/public/portal/payment-method"),
                  [&backend](const FakeRequest &request) {
                      if (!backend.authenticatedUser(request))
                          return FakeBackend::unauthorized();
                      const QJsonArray methods = paymentMethods(backend.data());
                      // total is simply the length of the returned list.
                      return FakeResponse::envelope(QJsonObject {
                          { QStringLiteral("list"), methods }, { QStringLiteral("total"), methods.size() } });
                  });

    backend.route("POST", QStringLiteral("/v1/public/order/pre"), [&backend](const FakeRequest &request) {
        if (!backend.authenticatedUser(request))
            return FakeBackend::unauthorized();
        const auto chosen = plan(backend.data(), bodyInt(request, "subscribe_id"));
        if (!chosen)
            return FakeResponse::failure(400, QStringLiteral("Subscribe does not exist"));
        // Unlike the order routes, the preview does not require the payment method to exist; an
        // unknown method just adds no fee.
        const Quote price = quote(backend.data(), *chosen, bodyInt(request, "quantity"),
                                  bodyInt(request, "payment"), request.bodyText(QStringLiteral("coupon")));
        if (!price.error.isEmpty())
            return FakeResponse::failure(400, price.error);
        return FakeResponse::envelope(price.preview);
    });

    backend.route("POST", QStringLiteral("/v1/public/order/purchase"),
                  [&backend](const FakeRequest &request) {
                      const auto userId = backend.authenticatedUser(request);
                      if (!userId)
                          return FakeBackend::unauthorized();
                      const auto chosen = plan(backend.data(), bodyInt(request, "subscribe_id"));
                      if (!chosen)
                          return FakeResponse::failure(400, QStringLiteral("Subscribe does not exist"));
                      // A purchase is tied to no existing subscription, so 0 is stored as its
                      // subscription link.
                      return planOrder(backend, request, *userId, Purchase, *chosen, 0);
                  });

    backend.route("POST", QStringLiteral("/v1/public/order/renewal"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        const int userSubscribeId = bodyInt(request, "user_subscribe_id");
        const auto subscription = userSubscription(backend.data(), *userId, userSubscribeId);
        if (!subscription)
            return FakeResponse::failure(404, QStringLiteral("Subscription does not exist"));
        // A renewal is priced against the current plan record. A plan removed from "plans"
        // therefore cannot be renewed, even though the subscription still exists.
        const auto chosen = plan(backend.data(), subscription->value(QLatin1String("subscribe_id")).toInt());
        if (!chosen)
            return FakeResponse::failure(400, QStringLiteral("This plan can no longer be renewed"));
        return planOrder(backend, request, *userId, Renewal, *chosen, userSubscribeId);
    });

    backend.route("POST", QStringLiteral("/v1/public/order/reset"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        const int userSubscribeId = bodyInt(request, "user_subscribe_id");
        const auto subscription = userSubscription(backend.data(), *userId, userSubscribeId);
        if (!subscription)
            return FakeResponse::failure(404, QStringLiteral("Subscription does not exist"));
        const int planId = subscription->value(QLatin1String("subscribe_id")).toInt();
        // When the plan record is gone, the reset falls back to the plan summary stored on the
        // subscription and uses its replacement price.
        const QJsonObject chosen = plan(backend.data(), planId)
                                       .value_or(subscription->value(QLatin1String("subscribe")).toObject());
        const int replacement = chosen.value(QLatin1String("replacement")).toInt();
        if (replacement <= 0)
            return FakeResponse::failure(400, QStringLiteral("Traffic reset is not available for this plan"));
        const int paymentId = bodyInt(request, "payment");
        if (!paymentMethod(backend.data(), paymentId))
            return FakeResponse::failure(400, QStringLiteral("Payment method does not exist"));
        // A reset is always one unit, priced at the replacement cents plus the method's fee.
        return orderCreated(createOrder(backend.data(), *userId, TrafficReset, chosen, 1, paymentId,
                                        resetQuote(backend.data(), replacement, paymentId), userSubscribeId));
    });

    backend.route(
        "POST", QStringLiteral("/v1/public/portal/order/checkout"), [&backend](const FakeRequest &request) {
            const auto userId = backend.authenticatedUser(request);
            if (!userId)
                return FakeBackend::unauthorized();
            const QString orderNo = request.bodyText(QStringLiteral("orderNo"));
            const auto found = order(backend.data(), orderNo);
            // An order of another user gets the same 404 as a missing order.
            if (!found || found->value(QLatin1String("user_id")).toInt() != *userId)
                return FakeResponse::failure(404, QStringLiteral("Order does not exist"));
            if (found->value(QLatin1String("status")).toInt() != Pending)
                return FakeResponse::failure(400, QStringLiteral("Order is not awaiting payment"));
            // The return address is stored before any payment happens, and publicOrder leaves it
            // out of the detail response.
            setOrderField(backend.data(), orderNo, QStringLiteral("return_url"),
                          request.bodyText(QStringLiteral("returnUrl")));

            // The kind is looked up by the payment id stored on the order, not by anything in this
            // request.
            const QString kind = checkoutKind(
                backend.data(), found->value(QLatin1String("payment"))[QLatin1String("id")].toInt());
            // A balance order is charged and settled as Finished within this request, so it never
            // reaches the payment page. A shortfall returns an error and leaves the order pending.
            if (kind == QLatin1String("balance")) {
                if (!chargeBalance(backend.data(), *userId,
                                   found->value(QLatin1String("amount")).toInteger()))
                    return FakeResponse::failure(400, QStringLiteral("Insufficient balance"));
                settle(backend.data(), orderNo, Finished);
                return FakeResponse::envelope(
                    QJsonObject { { QStringLiteral("type"), QStringLiteral("balance") } });
            }
            // Every non-balance kind, including an empty one, leads to the same fake payment page.
            const QString page = paymentPageUrl(backend, request, orderNo);
            const bool qr = kind == QLatin1String("qrcode");
            // The page address goes under a key named after the checkout kind, or "checkout_url"
            // when the method has none, and only "qrcode" gives type "qr". For example, a "payurl"
            // method answers with type "url" and the address under "payurl".
            return FakeResponse::envelope(QJsonObject {
                { QStringLiteral("type"), qr ? QStringLiteral("qr") : QStringLiteral("url") },
                { kind.isEmpty() ? QStringLiteral("checkout_url") : kind, page },
            });
        });

    backend.route("GET", QStringLiteral("/v1/public/order/detail"), [&backend](const FakeRequest &request) {
        const auto userId = backend.authenticatedUser(request);
        if (!userId)
            return FakeBackend::unauthorized();
        const QString orderNo = request.query.queryItemValue(QStringLiteral("order_no"), QUrl::FullyDecoded);
        const auto found = order(backend.data(), orderNo);
        if (!found || found->value(QLatin1String("user_id")).toInt() != *userId)
            return FakeResponse::failure(404, QStringLiteral("Order does not exist"));
        // Ownership is checked as in checkout, and the order shown omits the subscription link and
        // return address.
        return FakeResponse::envelope(publicOrder(*found));
    });
}
