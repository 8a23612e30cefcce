#pragma once

#include "apiOrder.h"
#include "apiSubscribe.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <vector>

// The store's pure rules: cache freshness, preview keys, order bodies, what QML receives of plans
// and previews (the backend's cents as currency units), payment-method names and icon addresses,
// the public base address, which addresses of a checkout reply may be handed to the system, and
// which of the user's subscriptions an order renews. No state, no requests.
namespace StoreRules {

// The application schemes of payment apps that a checkout may open; any other scheme is refused.
const QStringList &paymentAppSchemes();

// A fetch at `fetchedAt` (0: never) is still fresh at `nowMs`.
bool isCacheFresh(qint64 fetchedAt, qint64 ttlMs, qint64 nowMs);

// "plan:quantity:method", the key of the preview cache.
QString orderPreviewKey(int subscribeId, int quantity, int paymentId);

// Compact JSON bodies. The coupon goes out exactly as given and only when not empty.
QByteArray orderRequestBody(int subscribeId, int quantity, int paymentId, const QString &coupon);
QByteArray renewalOrderRequestBody(int userSubscribeId, int quantity, int paymentId, const QString &coupon);
QByteArray resetTrafficOrderRequestBody(int userSubscribeId, int paymentId);
// The one body in lowerCamelCase keys. The order number goes out as given; the device, trimmed,
// only when something is left.
QByteArray checkoutRequestBody(const QString &orderNo, const QString &returnUrl, const QString &device);

// A plan the store offers: one whose unit price is a figure (a price below 0 or past the money
// range reads as invalid, see apiCommon.h; a missing one as 0).
bool isSellablePlan(const API::Subscribe &plan);
// A preview whose five amounts are all figures the store can show.
bool isValidPreview(const API::PreOrderData &preview);

// The twelve keys a page reads of a plan; prices in currency units; a traffic the backend sent
// out of range as NaN, which the pages show as unknown.
QVariantMap planMap(const API::Subscribe &plan);
// The five amounts of a cached preview, in currency units.
QVariantMap previewMap(const API::PreOrderData &preview);

// A method's name in the display language ("en", "zh", "zh-Hant"): the name may be a JSON object
// of names by language tag; anything else is shown as it is.
QString paymentMethodDisplayName(const QString &name, const QString &displayLanguage);

// The website address without query, fragment and trailing slashes; "" when it has no scheme or
// host. The checkout's return address and the base of relative icon paths.
QString normalizedPublicBaseUrl(const QString &updateUrl);

// The characters of an inline icon: an icon of a few kilobytes, in a list that is read whole.
inline constexpr qsizetype MaxInlineIconChars = 256 * 1024;

// The backend's hosts an icon path may name or be served from (StoreHandler::kApiHost() and
// its two neighbours).
struct IconHosts
{
    QString apiHost;
    QString adminAssetHost;
    QString adminAssetBaseUrl;
};

// The absolute address of a payment-method icon, resolved against the backend's admin asset host
// or the website (`publicBase`). Only https addresses and inline bitmaps that the picture gate
// admits (data:image/png, jpeg, gif, webp or bmp; never SVG) are drawn: anything else gives "".
QString paymentIconUrl(const QString &icon, const QString &publicBase, const IconHosts &hosts);

// Far longer than any payment address or QR text (a QR code holds at most about 3 KB); a longer
// one is no address the system could open.
inline constexpr qsizetype MaxCheckoutAddressChars = 8 * 1024;

// `address` (trimmed) when the system may be asked to open it: https with a host, http only on
// the backend's own origin (`backendBase`, the demo), or a payment app's scheme, and no longer
// than MaxCheckoutAddressChars. Anything else (file:, javascript:, data:, a local path, plain
// text, megabytes) gives "".
QString safeCheckoutAddress(const QString &address, const QString &backendBase);

// The user subscription an order for plan `subscribeId` renews: the first one of that plan, in
// reply order, with a token that has not expired, else the first of them at all; 0 for a new
// purchase. Expiry is in seconds, or in milliseconds above 99,999,999,999; below 1 never expires;
// an expiry out of range (API::isValid) is not known to be ahead.
int renewalUserSubscribeId(const std::vector<API::UserSubscribeItem> &items, int subscribeId, qint64 nowMs);

} // namespace StoreRules
