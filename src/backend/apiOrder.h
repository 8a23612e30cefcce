/*
 * Declares the records read from order and payment replies, with their fromJson specialisations
 * defined in apiOrder.cpp. Each envelope pairs the reply's msg with its decoded data, and
 * OrderDetail nests a PaymentMethod and a Subscribe read by their own readers.
 */
#pragma once

#include "apiSubscribe.h"

// Records of payment methods, order previews, orders and checkout. Amounts are held unscaled,
// in hundredths of the currency unit; amounts and times out of their ranges read as invalid
// (apiCommon.h).
namespace API {

struct PaymentMethod
{
    int id = 0;
    QString name; // may itself be a JSON object of names by language tag
    QString platform;
    QString description;
    QString icon;
    // fee_mode and fee_percent are taken as sent, with no range; fee_amount holds hundredths and
    // may be NaN.
    int fee_mode = 0;
    double fee_percent = 0;
    double fee_amount = 0;
};

struct PaymentMethodListResponse
{
    QString msg;
    // At most ContentBounds::MaxPaymentMethods entries, the first ones.
    std::vector<PaymentMethod> list; // data.list
};

struct PreOrderData
{
    double price = 0;
    double amount = 0;
    double discount = 0;
    QString coupon;
    double coupon_discount = 0;
    double fee_amount = 0;
};

struct PreOrderResponse
{
    QString msg;
    PreOrderData data;
};

struct PurchaseResponse
{
    QString msg;
    QString order_no; // data.order_no
};

struct CheckoutData
{
    QString type;
    // nullopt when the key is missing or null; a present value that is not text reads as an empty
    // text.
    std::optional<QString> checkout_url;
    std::optional<QString> payurl;
    std::optional<QString> pay_url;
    std::optional<QString> qrcode;
    std::optional<QString> urlscheme;
};

struct CheckoutResponse
{
    QString msg;
    CheckoutData data;
};

struct OrderDetail
{
    int id = 0;
    int user_id = 0;
    QString order_no;
    int type = 0;
    int quantity = 0;
    double price = 0;
    double amount = 0;
    double gift_amount = 0;
    double discount = 0;
    QString coupon;
    double coupon_discount = 0;
    // nullopt for a missing or null commission, where the other amounts read 0.
    std::optional<double> commission;
    PaymentMethod payment;
    QString method;
    double fee_amount = 0;
    QString trade_no;
    int status = 0;
    int subscribe_id = 0;
    Subscribe subscribe;
    // InvalidInt64 when out of range; 0 or less stands for none.
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

struct OrderDetailResponse
{
    QString msg;
    OrderDetail data;
};

template<> PaymentMethod fromJson<PaymentMethod>(const QJsonObject &object);
template<> PaymentMethodListResponse fromJson<PaymentMethodListResponse>(const QJsonObject &object);
template<> PreOrderData fromJson<PreOrderData>(const QJsonObject &object);
template<> PreOrderResponse fromJson<PreOrderResponse>(const QJsonObject &object);
template<> PurchaseResponse fromJson<PurchaseResponse>(const QJsonObject &object);
template<> CheckoutData fromJson<CheckoutData>(const QJsonObject &object);
template<> CheckoutResponse fromJson<CheckoutResponse>(const QJsonObject &object);
template<> OrderDetail fromJson<OrderDetail>(const QJsonObject &object);
template<> OrderDetailResponse fromJson<OrderDetailResponse>(const QJsonObject &object);

} // namespace API
