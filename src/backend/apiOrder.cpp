/*
 * Turns the backend's order and payment replies into the records of apiOrder.h, one fromJson
 * specialisation per record, each built from the Read conversions. Envelope readers take "msg"
 * through Read::message and hand the "data" object to the record reader; a missing or non-object
 * "data" reads as an empty object, so every field keeps its default. Nested records (payment,
 * subscribe) are read the same way, and reading never fails.
 */
#include "apiOrder.h"

#include "contentBounds.h"

namespace API {

using namespace Read;

template<> PaymentMethod fromJson<PaymentMethod>(const QJsonObject &o)
{
    PaymentMethod r;
    // On a const object, operator[] yields an undefined value for a missing key, which each Read
    // conversion maps to its default.
    r.id = int32(o[QStringLiteral("id")]);
    r.name = text(o[QStringLiteral("name")]);
    r.platform = text(o[QStringLiteral("platform")]);
    r.description = text(o[QStringLiteral("description")]);
    r.icon = text(o[QStringLiteral("icon")]);
    r.fee_mode = int32(o[QStringLiteral("fee_mode")]);
    // A plain double with no range check; fee_amount below goes through the money range, so a
    // negative or non-number fee reads as NaN while a missing one reads 0.
    r.fee_percent = floating(o[QStringLiteral("fee_percent")]);
    r.fee_amount = money(o[QStringLiteral("fee_amount")]);
    return r;
}

template<> PaymentMethodListResponse fromJson<PaymentMethodListResponse>(const QJsonObject &o)
{
    PaymentMethodListResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    // Only the first MaxPaymentMethods entries are read; a "list" that is absent or not an array
    // gives an empty vector.
    r.list = list<PaymentMethod>(o[QStringLiteral("data")].toObject()[QStringLiteral("list")],
                                 ContentBounds::MaxPaymentMethods);
    return r;
}

template<> PreOrderData fromJson<PreOrderData>(const QJsonObject &o)
{
    PreOrderData r;
    // For each amount, missing or null is 0, while -1, "100" or 2^53 read as InvalidAmount.
    r.price = money(o[QStringLiteral("price")]);
    r.amount = money(o[QStringLiteral("amount")]);
    r.discount = money(o[QStringLiteral("discount")]);
    r.coupon = text(o[QStringLiteral("coupon")]);
    r.coupon_discount = money(o[QStringLiteral("coupon_discount")]);
    r.fee_amount = money(o[QStringLiteral("fee_amount")]);
    return r;
}

template<> PreOrderResponse fromJson<PreOrderResponse>(const QJsonObject &o)
{
    PreOrderResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    r.data = fromJson<PreOrderData>(o[QStringLiteral("data")].toObject());
    return r;
}

template<> PurchaseResponse fromJson<PurchaseResponse>(const QJsonObject &o)
{
    PurchaseResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    // Empty when data or order_no is missing or not text.
    r.order_no = text(o[QStringLiteral("data")].toObject()[QStringLiteral("order_no")]);
    return r;
}

template<> CheckoutData fromJson<CheckoutData>(const QJsonObject &o)
{
    CheckoutData r;
    r.type = text(o[QStringLiteral("type")]);
    // Each is nullopt only when its key is missing or null, so an empty text the backend sends
    // stays apart from none.
    r.checkout_url = optionalText(o, QStringLiteral("checkout_url"));
    r.payurl = optionalText(o, QStringLiteral("payurl"));
    r.pay_url = optionalText(o, QStringLiteral("pay_url"));
    r.qrcode = optionalText(o, QStringLiteral("qrcode"));
    r.urlscheme = optionalText(o, QStringLiteral("urlscheme"));
    return r;
}

template<> CheckoutResponse fromJson<CheckoutResponse>(const QJsonObject &o)
{
    CheckoutResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    r.data = fromJson<CheckoutData>(o[QStringLiteral("data")].toObject());
    return r;
}

template<> OrderDetail fromJson<OrderDetail>(const QJsonObject &o)
{
    OrderDetail r;
    r.id = int32(o[QStringLiteral("id")]);
    r.user_id = int32(o[QStringLiteral("user_id")]);
    r.order_no = text(o[QStringLiteral("order_no")]);
    r.type = int32(o[QStringLiteral("type")]);
    r.quantity = int32(o[QStringLiteral("quantity")]);
    r.price = money(o[QStringLiteral("price")]);
    r.amount = money(o[QStringLiteral("amount")]);
    r.gift_amount = money(o[QStringLiteral("gift_amount")]);
    r.discount = money(o[QStringLiteral("discount")]);
    r.coupon = text(o[QStringLiteral("coupon")]);
    r.coupon_discount = money(o[QStringLiteral("coupon_discount")]);
    // Unlike the other amounts, a missing or null commission is nullopt rather than 0; a present
    // one still passes the money range and may hold NaN.
    r.commission = optionalMoney(o, QStringLiteral("commission"));
    r.payment = fromJson<PaymentMethod>(o[QStringLiteral("payment")].toObject());
    r.method = text(o[QStringLiteral("method")]);
    r.fee_amount = money(o[QStringLiteral("fee_amount")]);
    r.trade_no = text(o[QStringLiteral("trade_no")]);
    r.status = int32(o[QStringLiteral("status")]);
    r.subscribe_id = int32(o[QStringLiteral("subscribe_id")]);
    r.subscribe = fromJson<Subscribe>(o[QStringLiteral("subscribe")].toObject());
    // Out-of-range times read as InvalidInt64; 0 or less stands for none.
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    return r;
}

template<> OrderDetailResponse fromJson<OrderDetailResponse>(const QJsonObject &o)
{
    OrderDetailResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    r.data = fromJson<OrderDetail>(o[QStringLiteral("data")].toObject());
    return r;
}

} // namespace API
