#include "apiUser.h"

namespace API {

using namespace Read;

template<> UserAuthMethod fromJson<UserAuthMethod>(const QJsonObject &o)
{
    UserAuthMethod r;
    r.auth_type = text(o[QStringLiteral("auth_type")]);
    r.auth_identifier = text(o[QStringLiteral("auth_identifier")]);
    r.verified = flag(o[QStringLiteral("verified")]);
    return r;
}

template<> UserDevice fromJson<UserDevice>(const QJsonObject &o)
{
    UserDevice r;
    r.id = int32(o[QStringLiteral("id")]);
    r.ip = text(o[QStringLiteral("ip")]);
    r.identifier = text(o[QStringLiteral("identifier")]);
    r.user_agent = text(o[QStringLiteral("user_agent")]);
    r.online = flag(o[QStringLiteral("online")]);
    r.enabled = flag(o[QStringLiteral("enabled")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    return r;
}

template<> User fromJson<User>(const QJsonObject &o)
{
    User r;
    r.id = int32(o[QStringLiteral("id")]);
    r.avatar = text(o[QStringLiteral("avatar")]);
    r.balance = money(o[QStringLiteral("balance")]);
    r.commission = money(o[QStringLiteral("commission")]);
    r.referral_percentage = floating(o[QStringLiteral("referral_percentage")]);
    r.only_first_purchase = flag(o[QStringLiteral("only_first_purchase")]);
    r.gift_amount = money(o[QStringLiteral("gift_amount")]);
    r.telegram = int32(o[QStringLiteral("telegram")]);
    r.refer_code = text(o[QStringLiteral("refer_code")]);
    r.referer_id = int32(o[QStringLiteral("referer_id")]);
    r.enable = flag(o[QStringLiteral("enable")]);
    r.is_admin = optionalFlag(o, QStringLiteral("is_admin"));
    r.enable_balance_notify = flag(o[QStringLiteral("enable_balance_notify")]);
    r.enable_login_notify = flag(o[QStringLiteral("enable_login_notify")]);
    r.enable_subscribe_notify = flag(o[QStringLiteral("enable_subscribe_notify")]);
    r.enable_trade_notify = flag(o[QStringLiteral("enable_trade_notify")]);
    r.auth_methods = list<UserAuthMethod>(o[QStringLiteral("auth_methods")]);
    r.user_devices = list<UserDevice>(o[QStringLiteral("user_devices")]);
    r.rules = textList(o[QStringLiteral("rules")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    r.deleted_at = optionalTime(o, QStringLiteral("deleted_at"));
    return r;
}

template<> LoginResponse fromJson<LoginResponse>(const QJsonObject &o)
{
    LoginResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    const QJsonObject data = o[QStringLiteral("data")].toObject();
    r.token = text(data[QStringLiteral("token")]);
    return r;
}

template<> SendCodeResponse fromJson<SendCodeResponse>(const QJsonObject &o)
{
    SendCodeResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    const QJsonObject data = o[QStringLiteral("data")].toObject();
    r.status = flag(data[QStringLiteral("status")]);
    r.code = optionalText(data, QStringLiteral("code"));
    return r;
}

template<> CheckCodeResponse fromJson<CheckCodeResponse>(const QJsonObject &o)
{
    CheckCodeResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    r.status = flag(o[QStringLiteral("data")].toObject()[QStringLiteral("status")]);
    return r;
}

template<> GlobalConfigResponse fromJson<GlobalConfigResponse>(const QJsonObject &o)
{
    GlobalConfigResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    const QJsonObject auth = o[QStringLiteral("data")].toObject()[QStringLiteral("auth")].toObject();
    const QJsonObject mobile = auth[QStringLiteral("mobile")].toObject();
    r.data.mobile.enable = flag(mobile[QStringLiteral("enable")]);
    r.data.mobile.enable_whitelist = flag(mobile[QStringLiteral("enable_whitelist")]);
    r.data.mobile.whitelist = textList(mobile[QStringLiteral("whitelist")]);
    const QJsonObject email = auth[QStringLiteral("email")].toObject();
    r.data.email.enable = flag(email[QStringLiteral("enable")]);
    r.data.email.enable_verify = flag(email[QStringLiteral("enable_verify")]);
    r.data.email.enable_domain_suffix = flag(email[QStringLiteral("enable_domain_suffix")]);
    r.data.email.domain_suffix_list = text(email[QStringLiteral("domain_suffix_list")]);
    return r;
}

template<> SiteConfig fromJson<SiteConfig>(const QJsonObject &o)
{
    SiteConfig r;
    r.host = text(o[QStringLiteral("host")]);
    r.site_name = text(o[QStringLiteral("site_name")]);
    r.site_desc = text(o[QStringLiteral("site_desc")]);
    r.site_logo = text(o[QStringLiteral("site_logo")]);
    r.keywords = text(o[QStringLiteral("keywords")]);
    r.custom_html = text(o[QStringLiteral("custom_html")]);
    r.custom_data = text(o[QStringLiteral("custom_data")]);
    const QJsonObject currency = o[QStringLiteral("currency")].toObject();
    r.currency_unit = text(currency[QStringLiteral("currency_unit")]);
    r.currency_symbol = text(currency[QStringLiteral("currency_symbol")]);
    return r;
}

template<> SiteConfigResponse fromJson<SiteConfigResponse>(const QJsonObject &o)
{
    SiteConfigResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    r.data = fromJson<SiteConfig>(o[QStringLiteral("data")].toObject());
    return r;
}

} // namespace API
