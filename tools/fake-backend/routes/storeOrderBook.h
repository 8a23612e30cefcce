#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class FakeData;

// The fake backend's shop: payment methods and coupons (fixture "store"), prices of orders, the
// orders themselves (document "orders") and what settling one does to the buyer's subscriptions
// and balance. Amounts are integer cents, as the real backend sends them.
namespace StoreOrderBook {

enum OrderType
{
    Purchase = 1,
    Renewal = 2,
    TrafficReset = 3
};

enum OrderStatus
{
    Pending = 1,
    Paid = 2,
    Closed = 3,
    Failed = 4,
    Finished = 5
};

// The methods as the client sees them (the fake's own checkout hint removed).
QJsonArray paymentMethods(const FakeData &data);
std::optional<QJsonObject> paymentMethod(const FakeData &data, int id);
// How the method's checkout answers: "checkout_url", "payurl", "qrcode" or "balance".
QString checkoutKind(const FakeData &data, int paymentId);
std::optional<QJsonObject> plan(const FakeData &data, int id);

// A price for `quantity` units of `plan`: price, amount, discount, coupon, coupon_discount and
// fee_amount. An unknown or lapsed coupon or a quantity below 1 gives the backend's message.
struct Quote
{
    QJsonObject preview;
    QString error;
};
Quote quote(const FakeData &data, const QJsonObject &plan, int quantity, int paymentId,
            const QString &coupon);
// A traffic reset costs the plan's replacement price.
Quote resetQuote(const FakeData &data, int replacementCents, int paymentId);

// The user's subscription with this id, in the stored (fixture) form.
std::optional<QJsonObject> userSubscription(const FakeData &data, int userId, int userSubscribeId);

// Records a pending order and returns it.
QJsonObject createOrder(FakeData &data, int userId, OrderType type, const QJsonObject &plan, int quantity,
                        int paymentId, const Quote &quote, int userSubscribeId);
std::optional<QJsonObject> order(const FakeData &data, const QString &orderNo);
void setOrderField(FakeData &data, const QString &orderNo, const QString &key, const QJsonValue &value);
// The order as the detail endpoint shows it.
QJsonObject publicOrder(const QJsonObject &order);

// Takes the amount from the buyer's balance; false when it does not cover it.
bool chargeBalance(FakeData &data, int userId, qint64 amount);
// Ends a pending order with `status`; a paid one adds or extends the plan, or resets the traffic.
bool settle(FakeData &data, const QString &orderNo, OrderStatus status);

} // namespace StoreOrderBook
