/*
 * Builds every backend URL once into one program-wide table, indexed by Internal::Index, and hands
 * out references to its entries. The base comes from a checked environment override or the build
 * setting, and each other entry is the base followed by a fixed path. setBaseUrl refills the same
 * table in place, so every reference taken earlier through Internal::at, as in apiEndpoints.h,
 * then reads the new URL.
 */
#include "apiEndpoints.h"

#include "addressRules.h"
#include "appIdentity.h"
#include "buildConfig.h"

#include <QDebug>
#include <QUrl>

#include <array>

namespace ApiEndpoints {

namespace {

// One path per Internal::Index, in the same order, starting with an empty entry for Base;
// TicketCreate and TicketUpdate both map to "/v1/public/ticket/".
constexpr std::array<const char *, Internal::Count> Paths = {
    "",
    "/v1/auth/login",
    "/v1/auth/login/telephone",
    "/v1/auth/register",
    "/v1/auth/register/telephone",
    "/v1/auth/reset",
    "/v1/auth/reset/telephone",
    "/v1/auth/check",
    "/v1/auth/check/telephone",
    "/v1/auth/config",
    "/v1/public/user/subscribe",
    "/v1/public/user/info",
    "/v1/public/portal/subscribe",
    "/v1/public/portal/payment-method",
    "/v1/public/portal/purchase",
    "/v1/public/portal/pre",
    "/v1/public/portal/order/checkout",
    "/v1/public/portal/order/status",
    "/v1/public/order/pre",
    "/v1/public/order/purchase",
    "/v1/public/order/renewal",
    "/v1/public/order/reset",
    "/v1/public/order/list",
    "/v1/public/order/detail",
    "/v1/public/order/close",
    "/v1/public/subscribe/list",
    "/v1/public/subscribe/node/list",
    "/v1/public/subscribe/claim_free",
    "/api/subscribe",
    "/v1/common/site/config",
    "/v1/common/send_code",
    "/v1/common/send_sms_code",
    "/v1/common/check_verification_code",
    "/v1/common/heartbeat",
    "/v1/public/announcement/list",
    "/v1/public/ticket/",
    "/v1/public/ticket/list",
    "/v1/public/ticket/detail",
    "/v1/public/ticket/follow",
    "/v1/public/ticket/",
};

QString withoutTrailingSlashes(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

using Table = std::array<QString, Internal::Count>;

void build(Table &table, const QString &base)
{
    table[Internal::Base] = base;
    for (int i = 1; i < Internal::Count; ++i)
        table[i] = base + QLatin1String(Paths[i]);
}

Table &table()
{
    // Built on the first call, whichever initializer makes it, so the header's references never
    // reach an unbuilt table.
    static Table instance = [] {
        Table t;
        build(t, defaultBaseUrl());
        return t;
    }();
    return instance;
}

} // namespace

namespace Internal {
const QString &at(Index index)
{
    // No bounds check: index must lie below Count.
    return table()[index];
}
} // namespace Internal

bool isAcceptedOverride(const QUrl &url, bool pathAllowed)
{
    if (!pathAllowed && (!url.path().isEmpty() || url.hasQuery() || url.hasFragment()))
        return false;
    return AddressRules::isServiceAddress(url);
}

QString defaultBaseUrl()
{
    const QString overridden = withoutTrailingSlashes(qEnvironmentVariable("BRINDLOW_API_BASE").trimmed());
    if (!overridden.isEmpty()) {
        if (isAcceptedOverride(QUrl(overridden, QUrl::StrictMode), false))
            return overridden;
        qWarning()
            << "[ApiEndpoints] Ignoring BRINDLOW_API_BASE: not an https address, nor http to a loopback"
               " host, of the form scheme://host[:port]";
    }
    // The build's value is only stripped of trailing slashes, not checked.
    return withoutTrailingSlashes(QStringLiteral(BRINDLOW_API_BASE_URL));
}

QString versionDocumentUrl()
{
    const QString overridden = qEnvironmentVariable("BRINDLOW_VERSION_URL").trimmed();
    if (!overridden.isEmpty()) {
        // A path is allowed here, and an accepted text is returned as given, trailing slashes
        // included.
        if (isAcceptedOverride(QUrl(overridden, QUrl::StrictMode), true))
            return overridden;
        qWarning() << "[AppIdentity] Ignoring BRINDLOW_VERSION_URL: not an https address, nor http to a"
                      " loopback host";
    }
    return QStringLiteral(BRINDLOW_VERSION_HOST_URL) + QLatin1String(AppIdentity::VersionDocumentPath);
}

void setBaseUrl(const QString &base)
{
    const QString trimmed = withoutTrailingSlashes(base.trimmed());
    // An empty or all-slash text falls back to defaultBaseUrl, which reads the environment again;
    // any other text is used without the override check.
    build(table(), trimmed.isEmpty() ? defaultBaseUrl() : trimmed);
}

QString pathOf(Internal::Index index)
{
    return QLatin1String(Paths[index]);
}

} // namespace ApiEndpoints
