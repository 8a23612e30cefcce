#pragma once

#include "apiCommon.h"

// Records of the account endpoints and of the site configuration. Amounts (balance, gift,
// commission) are in hundredths of the currency unit; amounts and times out of their ranges read
// as invalid (apiCommon.h).
namespace API {

struct UserAuthMethod
{
    QString auth_type;
    QString auth_identifier;
    bool verified = false;
};

struct UserDevice
{
    int id = 0;
    QString ip;
    QString identifier;
    QString user_agent;
    bool online = false;
    bool enabled = false;
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

// The `data` object of the user-information reply. Money is in hundredths of the currency unit.
struct User
{
    int id = 0;
    QString avatar;
    double balance = 0;
    double commission = 0;
    double referral_percentage = 0;
    bool only_first_purchase = false;
    double gift_amount = 0;
    int telegram = 0;
    QString refer_code;
    int referer_id = 0;
    bool enable = false;
    std::optional<bool> is_admin;
    bool enable_balance_notify = false;
    bool enable_login_notify = false;
    bool enable_subscribe_notify = false;
    bool enable_trade_notify = false;
    std::vector<UserAuthMethod> auth_methods;
    std::vector<UserDevice> user_devices;
    QStringList rules;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    std::optional<qint64> deleted_at;
};

// Reply of log-in and registration.
struct LoginResponse
{
    QString msg;
    QString token; // data.token
};

struct SendCodeResponse
{
    QString msg;
    bool status = false; // data.status
    std::optional<QString> code; // data.code
};

struct CheckCodeResponse
{
    QString msg;
    bool status = false; // data.status
};

// The sign-in configuration under data.auth of the site-configuration reply, in two groups.
struct GlobalConfigData
{
    struct Mobile // data.auth.mobile
    {
        bool enable = false;
        bool enable_whitelist = false;
        QStringList whitelist;
    };
    struct Email // data.auth.email
    {
        bool enable = false;
        bool enable_verify = false;
        bool enable_domain_suffix = false;
        QString domain_suffix_list; // one text, not a list
    };
    Mobile mobile;
    Email email;
};

struct GlobalConfigResponse
{
    QString msg;
    GlobalConfigData data;
};

// The `data` object of the site-configuration reply.
struct SiteConfig
{
    QString host;
    QString site_name;
    QString site_desc;
    QString site_logo;
    QString keywords;
    QString custom_html;
    QString custom_data;
    QString currency_unit; // currency.currency_unit
    QString currency_symbol; // currency.currency_symbol
};

struct SiteConfigResponse
{
    QString msg;
    SiteConfig data;
};

template<> UserAuthMethod fromJson<UserAuthMethod>(const QJsonObject &object);
template<> UserDevice fromJson<UserDevice>(const QJsonObject &object);
template<> User fromJson<User>(const QJsonObject &object);
template<> LoginResponse fromJson<LoginResponse>(const QJsonObject &object);
template<> SendCodeResponse fromJson<SendCodeResponse>(const QJsonObject &object);
template<> CheckCodeResponse fromJson<CheckCodeResponse>(const QJsonObject &object);
// Reads the whole envelope of the site-configuration reply, as the account handler does.
template<> GlobalConfigResponse fromJson<GlobalConfigResponse>(const QJsonObject &object);
template<> SiteConfig fromJson<SiteConfig>(const QJsonObject &object);
template<> SiteConfigResponse fromJson<SiteConfigResponse>(const QJsonObject &object);

} // namespace API
