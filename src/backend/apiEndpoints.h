#pragma once

#include <QString>

class QUrl;

// Every backend URL: the base URL followed by a path. The base comes from the build
// (BRINDLOW_API_BASE_URL); BRINDLOW_API_BASE in the environment (scheme://host[:port], no
// trailing slash) replaces it for development, the tests and the demo.
//
// Each name refers to one program-wide text, built once on first use. setBaseUrl() rebuilds
// them all; tests use it to point the client at a fake backend that listens on a port chosen
// at run time.
namespace ApiEndpoints {

namespace Internal {
enum Index
{
    Base,
    AuthLogin,
    AuthLoginTelephone,
    AuthRegister,
    AuthRegisterTelephone,
    AuthResetPassword,
    AuthResetTelephone,
    AuthCheck,
    AuthCheckTelephone,
    AuthConfig,
    UserSubscribe,
    UserInfo,
    PortalSubscribe,
    PortalPaymentMethod,
    PortalPurchase,
    PortalPrePurchase,
    PortalOrderCheckout,
    PortalOrderStatus,
    OrderPre,
    OrderPurchase,
    OrderRenewal,
    OrderReset,
    OrderList,
    OrderDetail,
    OrderClose,
    SubscribeList,
    SubscribeNodeList,
    SubscribeClaimFree,
    SubscribeConfig,
    CommonSiteConfig,
    CommonSendCode,
    CommonSendSmsCode,
    CommonCheckCode,
    CommonHeartbeat,
    AnnouncementList,
    TicketCreate,
    TicketList,
    TicketDetail,
    TicketFollow,
    TicketUpdate,
    Count
};
const QString &at(Index index);
} // namespace Internal

// Whether an address from the environment may stand in for one of the service's: https to any
// host, plain http only to a loopback host (the fake backend of the demo and the tests). With
// `pathAllowed` false it must be a bare scheme://host[:port].
bool isAcceptedOverride(const QUrl &url, bool pathAllowed);

// The minimum-version document's address: BRINDLOW_VERSION_URL from the environment when it is
// an accepted override, else the build's version host followed by AppIdentity::VersionDocumentPath.
QString versionDocumentUrl();

// The base URL in force: BRINDLOW_API_BASE when it is an accepted override, else the build's.
// Any other value is ignored with a warning.
QString defaultBaseUrl();
// Rebuilds every URL on `base` (trailing slashes dropped). An empty text restores the default.
void setBaseUrl(const QString &base);
// The path of an endpoint, without the base.
QString pathOf(Internal::Index index);

inline const QString &BaseURL = Internal::at(Internal::Base);

namespace Auth {
inline const QString &Login = Internal::at(Internal::AuthLogin);
inline const QString &LoginTelephone = Internal::at(Internal::AuthLoginTelephone);
inline const QString &Register = Internal::at(Internal::AuthRegister);
inline const QString &RegisterTelephone = Internal::at(Internal::AuthRegisterTelephone);
inline const QString &ResetPassword = Internal::at(Internal::AuthResetPassword);
inline const QString &ResetTelephone = Internal::at(Internal::AuthResetTelephone);
inline const QString &Check = Internal::at(Internal::AuthCheck);
inline const QString &CheckTelephone = Internal::at(Internal::AuthCheckTelephone);
inline const QString &Config = Internal::at(Internal::AuthConfig);
} // namespace Auth

namespace User {
inline const QString &Subscribe = Internal::at(Internal::UserSubscribe);
inline const QString &Info = Internal::at(Internal::UserInfo);
} // namespace User

namespace Portal {
inline const QString &Subscribe = Internal::at(Internal::PortalSubscribe);
inline const QString &PaymentMethod = Internal::at(Internal::PortalPaymentMethod);
inline const QString &Purchase = Internal::at(Internal::PortalPurchase);
inline const QString &PrePurchase = Internal::at(Internal::PortalPrePurchase);
inline const QString &OrderCheckout = Internal::at(Internal::PortalOrderCheckout);
inline const QString &OrderStatus = Internal::at(Internal::PortalOrderStatus);
} // namespace Portal

namespace Order {
inline const QString &Pre = Internal::at(Internal::OrderPre);
inline const QString &Purchase = Internal::at(Internal::OrderPurchase);
inline const QString &Renewal = Internal::at(Internal::OrderRenewal);
inline const QString &Reset = Internal::at(Internal::OrderReset);
inline const QString &List = Internal::at(Internal::OrderList);
inline const QString &Detail = Internal::at(Internal::OrderDetail);
inline const QString &Close = Internal::at(Internal::OrderClose);
} // namespace Order

namespace Subscribe {
inline const QString &List = Internal::at(Internal::SubscribeList);
inline const QString &NodeList = Internal::at(Internal::SubscribeNodeList);
inline const QString &ClaimFree = Internal::at(Internal::SubscribeClaimFree);
inline const QString &Config = Internal::at(Internal::SubscribeConfig);
} // namespace Subscribe

namespace Common {
inline const QString &SiteConfig = Internal::at(Internal::CommonSiteConfig);
inline const QString &SendCode = Internal::at(Internal::CommonSendCode);
inline const QString &SendSmsCode = Internal::at(Internal::CommonSendSmsCode);
inline const QString &CheckCode = Internal::at(Internal::CommonCheckCode);
inline const QString &Heartbeat = Internal::at(Internal::CommonHeartbeat);
} // namespace Common

namespace Announcement {
inline const QString &List = Internal::at(Internal::AnnouncementList);
} // namespace Announcement

namespace Ticket {
inline const QString &Create = Internal::at(Internal::TicketCreate);
inline const QString &List = Internal::at(Internal::TicketList);
inline const QString &Detail = Internal::at(Internal::TicketDetail);
inline const QString &Follow = Internal::at(Internal::TicketFollow);
inline const QString &Update = Internal::at(Internal::TicketUpdate);
} // namespace Ticket

} // namespace ApiEndpoints
