#pragma once

#include "apiCommon.h"

// Records of the user's subscriptions (with plan summary and nodes) and of the plan catalogue.
// Traffic is in bytes, prices in hundredths of the currency unit, times as the backend sends
// them (seconds or milliseconds). Traffic, prices and times out of their ranges read as invalid
// (apiCommon.h); a catalogue plan's unit price that is missing or no number reads as 0.
namespace API {

struct SubscribeInfo
{
    int id = 0;
    QString name;
    QString description;
    qint64 replacement = 0;
    qint64 traffic = 0;
    int device_limit = 0;
    int reset_cycle = 0;
    bool renewal_reset = false;
};

struct SubscribeNodeInfo
{
    int id = 0;
    QString name;
    QString uuid;
    QString protocol;
    int port = 0;
    QString address;
    QStringList tags;
    QString country;
    QString city;
    qint64 created_at = 0;
};

// One subscription of the user: an element of data.list of the user-subscription reply.
struct UserSubscribeItem
{
    int id = 0;
    int user_id = 0;
    int order_id = 0;
    int subscribe_id = 0;
    SubscribeInfo subscribe;
    qint64 start_time = 0;
    qint64 expire_time = 0;
    qint64 finished_at = 0;
    qint64 reset_time = 0;
    qint64 traffic = 0;
    qint64 download = 0;
    qint64 upload = 0;
    QString token;
    int status = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    bool is_try_out = false;
    std::vector<SubscribeNodeInfo> nodes;
};

struct SubscribeDiscount
{
    int quantity = 0;
    double discount = 0;
};

// One plan of the store catalogue.
struct Subscribe
{
    int id = 0;
    QString name;
    QString language;
    QString description;
    double unit_price = 0;
    QString unit_time;
    std::vector<SubscribeDiscount> discount;
    int replacement = 0;
    int inventory = 0;
    qint64 traffic = 0;
    int speed_limit = 0;
    int device_limit = 0;
    int quota = 0;
    std::vector<int> nodes;
    QStringList node_tags;
    bool show = false;
    bool sell = false;
    int sort = 0;
    double deduction_ratio = 0;
    bool allow_deduction = false;
    int reset_cycle = 0;
    bool renewal_reset = false;
    bool show_original_price = false;
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

struct PortalSubscribeListResponse
{
    QString msg;
    std::vector<Subscribe> list; // data.list
};

template<> SubscribeInfo fromJson<SubscribeInfo>(const QJsonObject &object);
template<> SubscribeNodeInfo fromJson<SubscribeNodeInfo>(const QJsonObject &object);
template<> UserSubscribeItem fromJson<UserSubscribeItem>(const QJsonObject &object);
template<> SubscribeDiscount fromJson<SubscribeDiscount>(const QJsonObject &object);
template<> Subscribe fromJson<Subscribe>(const QJsonObject &object);
template<> PortalSubscribeListResponse fromJson<PortalSubscribeListResponse>(const QJsonObject &object);

} // namespace API
