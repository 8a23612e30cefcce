/*
 * Keeps the store's orders as a JSON array in the FakeData document "orders", and reads payment
 * methods, coupons and plans from the fixtures. quote() and resetQuote() price an order in integer
 * cents. createOrder() stores that price, with the plan and payment method, as a pending order.
 * settle() moves a pending order to its final status; for a paid one, apply() turns it into a new
 * subscription, a renewal or a traffic reset in "subscriptions". Every change reads a whole array,
 * edits a copy and writes it back with FakeData::replace.
 */
#include "storeOrderBook.h"

#include "fakeData.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace StoreOrderBook {

namespace {

const QString OrdersDocument = QStringLiteral("orders");

QJsonObject storeFixture(const FakeData &data)
{
    return data.value(QStringLiteral("store")).toObject();
}

// Returns the first entry whose field equals the value as a JSON value, or nullopt when nothing
// matches or the list is empty.
std::optional<QJsonObject> findById(const QJsonArray &list, const QString &key, const QJsonValue &value)
{
    for (const QJsonValue &entry : list) {
        if (entry[key] == value)
            return entry.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> coupon(const FakeData &data, const QString &code)
{
    // Codes match case-insensitively after the given code is trimmed, so " save10 " finds a coupon
    // stored as "SAVE10".
    for (const QJsonValue &entry : storeFixture(data).value(QLatin1String("coupons")).toArray()) {
        if (entry[QLatin1String("code")].toString().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return entry.toObject();
    }
    return std::nullopt;
}

qint64 roundedCents(double cents)
{
    // std::llround rounds halves away from zero, so 48.5 cents becomes 49.
    return qint64(std::llround(cents));
}

int daysPerUnit(const QString &unitTime)
{
    // Matching is by substring of the lowercased unit, and the first test that hits wins. Anything
    // unrecognised, such as "Month" or an empty unit, counts as 30 days.
    const QString unit = unitTime.toLower();
    if (unit.contains(QLatin1String("year")))
        return 365;
    if (unit.contains(QLatin1String("week")))
        return 7;
    if (unit.contains(QLatin1String("day")))
        return 1;
    return 30;
}

QString randomToken()
{
    QString token;
    // Two 64-bit random numbers in hex, each left-padded with zeros to 16 digits, give a
    // 32-character token.
    for (int i = 0; i < 2; ++i)
        token += QString::number(QRandomGenerator::global()->generate64(), 16)
                     .rightJustified(16, QLatin1Char('0'));
    return token;
}

// Fee on top of what the buyer pays for the plan.
qint64 feeFor(const FakeData &data, int paymentId, qint64 amount)
{
    const auto method = paymentMethod(data, paymentId);
    if (!method)
        return 0;
    // Mode 1 charges fee_percent of the amount and mode 2 a fixed fee_amount in cents. Any other
    // mode, or an unknown method, charges nothing. For example, 2430 cents at 2 percent gives
    // 48.6, rounded to 49.
    switch (method->value(QLatin1String("fee_mode")).toInt()) {
    case 1:
        return roundedCents(double(amount) * method->value(QLatin1String("fee_percent")).toDouble() / 100.0);
    case 2:
        return roundedCents(method->value(QLatin1String("fee_amount")).toDouble());
    default:
        return 0;
    }
}

void replaceSubscription(FakeData &data, const QJsonObject &subscription)
{
    QJsonArray subscriptions = data.value(QStringLiteral("subscriptions")).toArray();
    // Every entry with the same id is overwritten. An id that is not present leaves the array
    // unchanged, though it is still written back.
    for (int i = 0; i < subscriptions.size(); ++i) {
        if (subscriptions[i][QLatin1String("id")] == subscription.value(QLatin1String("id")))
            subscriptions[i] = subscription;
    }
    data.replace(QStringLiteral("subscriptions"), subscriptions);
}

QJsonObject newSubscription(const FakeData &data, const QJsonObject &order, const QJsonObject &plan, int days)
{
    // The new id is one above the highest id already stored, but never below this starting value.
    int nextId = 7000;
    for (const QJsonValue &entry : data.value(QStringLiteral("subscriptions")).toArray())
        nextId = std::max(nextId, entry[QLatin1String("id")].toInt() + 1);
    const qint64 traffic = plan.value(QLatin1String("traffic")).toInteger();
    // reset_cycle only decides reset_in_days below: the subscription's length capped at 30 days
    // when the cycle is positive, otherwise 0.
    const int resetCycle = plan.value(QLatin1String("reset_cycle")).toInt();
    QJsonObject summary;
    // Only these plan fields are copied into the subscription's embedded plan summary.
    for (const char *key : { "id", "name", "description", "replacement", "traffic", "device_limit",
                             "reset_cycle", "renewal_reset" })
        summary.insert(QLatin1String(key), plan.value(QLatin1String(key)));
    return QJsonObject {
        { QStringLiteral("id"), nextId },
        { QStringLiteral("user_id"), order.value(QLatin1String("user_id")) },
        { QStringLiteral("order_id"), order.value(QLatin1String("id")) },
        { QStringLiteral("subscribe_id"), plan.value(QLatin1String("id")) },
        { QStringLiteral("subscribe"), summary },
        { QStringLiteral("start_days_ago"), 0 },
        { QStringLiteral("expire_in_days"), days },
        { QStringLiteral("finished_at"), 0 },
        { QStringLiteral("reset_in_days"), resetCycle > 0 ? std::min(days, 30) : 0 },
        { QStringLiteral("traffic"), traffic },
        { QStringLiteral("download"), 0 },
        { QStringLiteral("upload"), 0 },
        { QStringLiteral("token"), randomToken() },
        { QStringLiteral("status"), 1 },
        { QStringLiteral("is_try_out"), false },
        { QStringLiteral("node_set"), QStringLiteral("vip") },
        { QStringLiteral("nodes"), QJsonArray() },
    };
}

// A renewal adds its days to what is left, or to today when the subscription has run out.
void extend(QJsonObject &subscription, int days, bool resetTraffic)
{
    // Subscriptions keep their expiry in one of two forms: a count of days left in expire_in_days,
    // or an absolute expire_time. A negative count restarts from 0, so -5 days renewed by 30 gives
    // 30.
    if (subscription.contains(QLatin1String("expire_in_days"))) {
        const qint64 left = subscription.value(QLatin1String("expire_in_days")).toInteger();
        subscription[QStringLiteral("expire_in_days")] = std::max<qint64>(left, 0) + days;
    } else {
        qint64 expiry = subscription.value(QLatin1String("expire_time")).toInteger();
        // A timestamp above this threshold is taken as milliseconds and scaled to seconds. The new
        // expiry is then written back in seconds, counted from now if that is later.
        if (expiry > 99999999999LL)
            expiry /= 1000;
        subscription[QStringLiteral("expire_time")]
            = std::max(expiry, FakeData::nowSeconds()) + qint64(days) * 86400;
    }
    // Renewing sets status 1 whatever the status was before.
    subscription[QStringLiteral("status")] = 1;
    if (resetTraffic) {
        subscription[QStringLiteral("download")] = 0;
        subscription[QStringLiteral("upload")] = 0;
    }
}

void apply(FakeData &data, const QJsonObject &order)
{
    const int type = order.value(QLatin1String("type")).toInt();
    const QJsonObject plan = order.value(QLatin1String("subscribe")).toObject();
    // Days are the unit length times the quantity; for example, a "month" plan bought for 3 units
    // gives 90 days.
    const int days = daysPerUnit(plan.value(QLatin1String("unit_time")).toString())
        * order.value(QLatin1String("quantity")).toInt();
    // A purchase needs no existing subscription. The other types act only on the user's own
    // subscription named in the order, and nothing changes when that subscription is gone.
    if (type == Purchase) {
        data.addSubscription(newSubscription(data, order, plan, days));
        return;
    }
    auto subscription = userSubscription(data, order.value(QLatin1String("user_id")).toInt(),
                                         order.value(QLatin1String("user_subscribe_id")).toInt());
    if (!subscription)
        return;
    // A renewal extends the expiry, and resets traffic only when the plan's renewal_reset is true.
    // Any other type, a traffic reset, clears download and upload without touching the expiry.
    if (type == Renewal) {
        extend(*subscription, days, plan.value(QLatin1String("renewal_reset")).toBool());
    } else {
        (*subscription)[QStringLiteral("download")] = 0;
        (*subscription)[QStringLiteral("upload")] = 0;
    }
    replaceSubscription(data, *subscription);
}

} // namespace

QJsonArray paymentMethods(const FakeData &data)
{
    QJsonArray methods;
    for (const QJsonValue &entry : storeFixture(data).value(QLatin1String("payment_methods")).toArray()) {
        QJsonObject method = entry.toObject();
        // The fixture's "checkout" hint is removed from each copy, which is why checkoutKind reads
        // the raw fixture instead.
        method.remove(QLatin1String("checkout"));
        methods.append(method);
    }
    return methods;
}

std::optional<QJsonObject> paymentMethod(const FakeData &data, int id)
{
    return findById(paymentMethods(data), QStringLiteral("id"), id);
}

QString checkoutKind(const FakeData &data, int paymentId)
{
    const auto method = findById(storeFixture(data).value(QLatin1String("payment_methods")).toArray(),
                                 QStringLiteral("id"), paymentId);
    return method ? method->value(QLatin1String("checkout")).toString() : QString();
}

std::optional<QJsonObject> plan(const FakeData &data, int id)
{
    return findById(data.value(QStringLiteral("plans")).toArray(), QStringLiteral("id"), id);
}

Quote quote(const FakeData &data, const QJsonObject &plan, int quantity, int paymentId, const QString &code)
{
    // Quantities outside 1 to 36 are refused before any price is worked out.
    if (quantity < 1 || quantity > 36)
        return { {}, QStringLiteral("Invalid quantity") };
    const qint64 price = roundedCents(plan.value(QLatin1String("unit_price")).toDouble() * quantity);
    qint64 discounted = price;
    // Each discount entry names a quantity and the percentage of the price still paid; when
    // several match, the last one wins. Example: unit_price 1000 and quantity 3 give a price of
    // 3000, and an entry of 90 gives 2700 with "discount" 300.
    for (const QJsonValue &entry : plan.value(QLatin1String("discount")).toArray()) {
        if (entry[QLatin1String("quantity")].toInt() == quantity)
            discounted = roundedCents(double(price) * entry[QLatin1String("discount")].toDouble() / 100.0);
    }
    qint64 couponDiscount = 0;
    if (!code.isEmpty()) {
        const auto found = coupon(data, code);
        if (!found)
            return { {}, QStringLiteral("Coupon does not exist") };
        if (!found->value(QLatin1String("valid")).toBool())
            return { {}, QStringLiteral("Invalid coupon") };
        const double value = found->value(QLatin1String("value")).toDouble();
        // A percent coupon takes that share of the discounted price. Any other kind takes a fixed
        // amount in cents, capped at the discounted price so the amount due stays at or above
        // zero. Continuing the example, a 10 percent coupon takes 270, leaving 2430 due.
        couponDiscount = found->value(QLatin1String("kind")).toString() == QLatin1String("percent")
            ? roundedCents(double(discounted) * value / 100.0)
            : std::min(discounted, roundedCents(value));
    }
    const qint64 due = discounted - couponDiscount;
    // The fee is worked out on what is due after both discounts and is added only to "amount";
    // with a 2 percent fee, 2430 becomes 2479.
    const qint64 fee = feeFor(data, paymentId, due);
    return { QJsonObject { { QStringLiteral("price"), price },
                           { QStringLiteral("amount"), due + fee },
                           { QStringLiteral("discount"), price - discounted },
                           { QStringLiteral("coupon"), code },
                           { QStringLiteral("coupon_discount"), couponDiscount },
                           { QStringLiteral("fee_amount"), fee } },
             QString() };
}

Quote resetQuote(const FakeData &data, int replacementCents, int paymentId)
{
    // Gives the same fields as quote(), so createOrder handles both alike. There is no discount or
    // coupon, and the fee is worked out on the replacement price.
    const qint64 fee = feeFor(data, paymentId, replacementCents);
    return { QJsonObject { { QStringLiteral("price"), replacementCents },
                           { QStringLiteral("amount"), replacementCents + fee },
                           { QStringLiteral("discount"), 0 },
                           { QStringLiteral("coupon"), QString() },
                           { QStringLiteral("coupon_discount"), 0 },
                           { QStringLiteral("fee_amount"), fee } },
             QString() };
}

std::optional<QJsonObject> userSubscription(const FakeData &data, int userId, int userSubscribeId)
{
    const auto found = findById(data.value(QStringLiteral("subscriptions")).toArray(), QStringLiteral("id"),
                                userSubscribeId);
    // An id that exists but belongs to another user gives nullopt, just like an unknown id.
    if (!found || found->value(QLatin1String("user_id")).toInt() != userId)
        return std::nullopt;
    return found;
}

QJsonObject createOrder(FakeData &data, int userId, OrderType type, const QJsonObject &plan, int quantity,
                        int paymentId, const Quote &quote, int userSubscribeId)
{
    QJsonArray orders = data.value(OrdersDocument).toArray();
    const QDateTime now = QDateTime::currentDateTime();
    // The number is the local time to the second, followed by the count of stored orders plus one,
    // zero-padded to four digits; the third order ends in 0003.
    const QString orderNo = now.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QString::number(orders.size() + 1).rightJustified(4, QLatin1Char('0'));
    // The order starts as a copy of the quote's fields, and the remaining fields are added on top.
    QJsonObject order = quote.preview;
    order.insert(QStringLiteral("id"), 880300 + orders.size());
    order.insert(QStringLiteral("user_id"), userId);
    order.insert(QStringLiteral("order_no"), orderNo);
    order.insert(QStringLiteral("type"), int(type));
    order.insert(QStringLiteral("quantity"), quantity);
    order.insert(QStringLiteral("gift_amount"), 0);
    order.insert(QStringLiteral("payment"), paymentMethod(data, paymentId).value_or(QJsonObject()));
    order.insert(QStringLiteral("method"),
                 paymentMethod(data, paymentId).value_or(QJsonObject())[QLatin1String("platform")]);
    order.insert(QStringLiteral("trade_no"), QString());
    order.insert(QStringLiteral("status"), int(Pending));
    order.insert(QStringLiteral("subscribe_id"), plan.value(QLatin1String("id")));
    order.insert(QStringLiteral("subscribe"), plan);
    order.insert(QStringLiteral("user_subscribe_id"), userSubscribeId);
    order.insert(QStringLiteral("created_at"), now.toMSecsSinceEpoch());
    order.insert(QStringLiteral("updated_at"), now.toMSecsSinceEpoch());
    orders.append(order);
    data.replace(OrdersDocument, orders);
    return order;
}

std::optional<QJsonObject> order(const FakeData &data, const QString &orderNo)
{
    return findById(data.value(OrdersDocument).toArray(), QStringLiteral("order_no"), orderNo);
}

void setOrderField(FakeData &data, const QString &orderNo, const QString &key, const QJsonValue &value)
{
    QJsonArray orders = data.value(OrdersDocument).toArray();
    for (int i = 0; i < orders.size(); ++i) {
        // Every order with a matching number is changed and stamped with the current time in
        // updated_at. When none matches, the array is written back unchanged.
        if (orders[i][QLatin1String("order_no")].toString() != orderNo)
            continue;
        QJsonObject changed = orders[i].toObject();
        changed.insert(key, value);
        changed.insert(QStringLiteral("updated_at"), QDateTime::currentMSecsSinceEpoch());
        orders[i] = changed;
    }
    data.replace(OrdersDocument, orders);
}

QJsonObject publicOrder(const QJsonObject &order)
{
    QJsonObject shown = order;
    // The subscription link and the return address are dropped from the copy that is returned.
    shown.remove(QLatin1String("user_subscribe_id"));
    shown.remove(QLatin1String("return_url"));
    return shown;
}

bool chargeBalance(FakeData &data, int userId, qint64 amount)
{
    QJsonArray accounts = data.value(QStringLiteral("accounts")).toArray();
    for (int i = 0; i < accounts.size(); ++i) {
        QJsonObject account = accounts[i].toObject();
        // Only the first account with the given id is examined. An unknown user, or a balance
        // below the amount, returns false without writing anything.
        if (FakeData::accountId(account) != userId)
            continue;
        QJsonObject profile = account.value(QLatin1String("profile")).toObject();
        const qint64 balance = profile.value(QLatin1String("balance")).toInteger();
        if (balance < amount)
            return false;
        // For example, a balance of 5000 charged 2479 leaves 2521.
        profile[QStringLiteral("balance")] = balance - amount;
        account[QStringLiteral("profile")] = profile;
        accounts[i] = account;
        data.replace(QStringLiteral("accounts"), accounts);
        return true;
    }
    return false;
}

bool settle(FakeData &data, const QString &orderNo, OrderStatus status)
{
    const auto found = order(data, orderNo);
    // Only a pending order can be settled, so a second call for the same order returns false and
    // never applies it twice.
    if (!found || found->value(QLatin1String("status")).toInt() != Pending)
        return false;
    setOrderField(data, orderNo, QStringLiteral("status"), int(status));
    if (status == Paid || status == Finished) {
        // Only paid outcomes get a trade number, "FAKE" followed by the order number, and change
        // subscriptions.
        setOrderField(data, orderNo, QStringLiteral("trade_no"), QStringLiteral("FAKE") + orderNo);
        // apply receives the order as read before the status change. It uses only the type, plan,
        // quantity, user and subscription link, which settle does not alter.
        apply(data, *found);
    }
    return true;
}

} // namespace StoreOrderBook
