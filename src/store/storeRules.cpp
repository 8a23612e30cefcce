/*
 * Pure helpers behind the store: compact JSON request bodies, cache freshness, QML maps that turn
 * cents into currency units, localized payment-method names, and the address checks for payment
 * icons and checkout pages. Icon addresses go through two steps. resolveIconReference turns
 * relative or host-prefixed references into full addresses, and isDrawableIconUrl then keeps only
 * https addresses with a host or inline bitmaps the picture gate admits. Checkout addresses are
 * limited to https, same-origin http with an http backend, or the listed payment app schemes.
 * renewalUserSubscribeId picks which of the user's subscriptions a plan order renews.
 */
#include "storeRules.h"

#include "contentBounds.h"
#include "outsideAddress.h"
#include "pictureGate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QVariantList>

#include <algorithm>

namespace StoreRules {

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool startsWithIgnoringCase(const QString &text, const QString &prefix)
{
    // Case-insensitive, since host names, site names and the data: prefix are compared without
    // regard to case.
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The website's host, fully decoded; "" without a website address.
QString publicBaseHost(const QString &publicBase)
{
    return publicBase.isEmpty() ? QString() : QUrl(publicBase).host(QUrl::FullyDecoded);
}

QString publicUrlForPath(const QString &publicBase, const QString &path)
{
    if (publicBase.isEmpty())
        return QString();
    return path.startsWith(QLatin1Char('/')) ? publicBase + path : publicBase + QLatin1Char('/') + path;
}

// The icon address before the scheme check: relative asset paths go to the backend's admin host,
// other relative paths to the website.
QString resolveIconReference(const QString &t, const QString &publicBase, const IconHosts &hosts)
{
    const QString &adminBase = hosts.adminAssetBaseUrl;
    if (t.isEmpty())
        return QString();
    // Scheme-relative references get https, the only web scheme that isDrawableIconUrl lets
    // through.
    if (t.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + t;
    const QUrl parsed(t, QUrl::TolerantMode);
    // An absolute address of any scheme passes here unchanged, and the scheme check afterwards
    // decides whether it is kept.
    if (parsed.isValid() && !parsed.scheme().isEmpty())
        return parsed.toString();
    // Relative asset paths take the admin host: assets/x.png becomes the admin base followed by
    // /assets/x.png.
    if (t.startsWith(QLatin1String("assets/")))
        return adminBase + QLatin1Char('/') + t;

    // Paths under the site's name word ("brindlow/logo.png" for www.brindlow.example).
    const QString siteHost = publicBaseHost(publicBase);
    QString bareHost = siteHost;
    if (startsWithIgnoringCase(bareHost, QStringLiteral("www.")))
        bareHost = bareHost.mid(4);
    const int dot = bareHost.indexOf(QLatin1Char('.'));
    const QString siteName = dot > 0 ? bareHost.left(dot) : bareHost;
    if (!siteName.isEmpty() && startsWithIgnoringCase(t, siteName + QLatin1Char('/')))
        return adminBase + QLatin1Char('/') + t.mid(siteName.size() + 1);

    // A reference that already names the admin host only lacks its scheme.
    if (startsWithIgnoringCase(t, hosts.adminAssetHost + QLatin1Char('/')))
        return QStringLiteral("https://") + t;
    if (t.startsWith(QLatin1String("/assets/")))
        return adminBase + t;
    // Any other rooted path is taken from the website; without a website address this gives an
    // empty string, which the later check rejects.
    if (t.startsWith(QLatin1Char('/')))
        return publicUrlForPath(publicBase, t);
    // References prefixed with the website's host or the API host also only lack their scheme.
    if ((!siteHost.isEmpty() && startsWithIgnoringCase(t, siteHost + QLatin1Char('/')))
        || startsWithIgnoringCase(t, hosts.apiHost + QLatin1Char('/')))
        return QStringLiteral("https://") + t;
    // Whatever is left is read as a path relative to the website.
    return publicUrlForPath(publicBase, t);
}

// An inline icon is drawn only when it is a bitmap the picture gate admits, whatever its label
// says; a web one is walked by the same gate when the interface fetches it.
bool isDrawableIconUrl(const QString &address)
{
    if (startsWithIgnoringCase(address, QStringLiteral("data:"))) {
        // MaxInlineIconChars is passed as the bound on the inline text; when no bytes come back,
        // the icon is rejected.
        const auto bytes = PictureGate::inlineBytes(address, MaxInlineIconChars);
        // On the window's thread: the data is inflated where the interface fetches the icon.
        PictureGate::Limits limits;
        limits.inflateData = false;
        return bytes && PictureGate::admit(*bytes, limits);
    }
    const QUrl url(address, QUrl::StrictMode);
    // Strict parsing, https only, and a non-empty host: http, file and other schemes that got
    // through resolution end up as an empty icon URL.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

const QStringList &paymentAppSchemes()
{
    // A static list built once; safeCheckoutAddress accepts these schemes besides https and
    // same-origin http.
    static const QStringList schemes { QStringLiteral("alipay"), QStringLiteral("alipays"),
                                       QStringLiteral("weixin") };
    return schemes;
}

bool isCacheFresh(qint64 fetchedAt, qint64 ttlMs, qint64 nowMs)
{
    // A zero timestamp means never fetched. With fetchedAt 1000 and a ttl of 600000, now 600999 is
    // fresh (599999 < 600000), while now 601000 is stale.
    return fetchedAt > 0 && nowMs - fetchedAt < ttlMs;
}

QString orderPreviewKey(int subscribeId, int quantity, int paymentId)
{
    // The three ids are joined by colons, so (7, 1, 3) gives 7:1:3 and each combination caches its
    // own preview.
    return QStringLiteral("%1:%2:%3").arg(subscribeId).arg(quantity).arg(paymentId);
}

QByteArray orderRequestBody(int subscribeId, int quantity, int paymentId, const QString &coupon)
{
    QJsonObject body { { QStringLiteral("subscribe_id"), subscribeId },
                       { QStringLiteral("quantity"), quantity },
                       { QStringLiteral("payment"), paymentId } };
    // The coupon key is left out when there is no coupon, rather than sent empty.
    if (!coupon.isEmpty())
        body.insert(QStringLiteral("coupon"), coupon);
    return compact(body);
}

QByteArray renewalOrderRequestBody(int userSubscribeId, int quantity, int paymentId, const QString &coupon)
{
    QJsonObject body { { QStringLiteral("user_subscribe_id"), userSubscribeId },
                       { QStringLiteral("quantity"), quantity },
                       { QStringLiteral("payment"), paymentId } };
    if (!coupon.isEmpty())
        body.insert(QStringLiteral("coupon"), coupon);
    return compact(body);
}

QByteArray resetTrafficOrderRequestBody(int userSubscribeId, int paymentId)
{
    return compact(QJsonObject { { QStringLiteral("user_subscribe_id"), userSubscribeId },
                                 { QStringLiteral("payment"), paymentId } });
}

QByteArray checkoutRequestBody(const QString &orderNo, const QString &returnUrl, const QString &device)
{
    // returnUrl is always present, even when empty; a device that is blank after trimming is left
    // out.
    QJsonObject body { { QStringLiteral("orderNo"), orderNo }, { QStringLiteral("returnUrl"), returnUrl } };
    const QString trimmedDevice = device.trimmed();
    if (!trimmedDevice.isEmpty())
        body.insert(QStringLiteral("device"), trimmedDevice);
    return compact(body);
}

bool isSellablePlan(const API::Subscribe &plan)
{
    // Whether a plan can be sold depends only on its unit price passing API::isValid.
    return API::isValid(plan.unit_price);
}

bool isValidPreview(const API::PreOrderData &preview)
{
    // All five amounts must pass, so one bad field rejects the whole preview.
    return API::isValid(preview.price) && API::isValid(preview.amount) && API::isValid(preview.discount)
        && API::isValid(preview.coupon_discount) && API::isValid(preview.fee_amount);
}

QVariantMap planMap(const API::Subscribe &plan)
{
    QVariantList discounts;
    for (const API::SubscribeDiscount &entry : plan.discount)
        discounts.append(QVariantMap { { QStringLiteral("quantity"), entry.quantity },
                                       { QStringLiteral("discount"), entry.discount } });
    // Cents become currency units, so a unit_price of 1999 becomes 19.99, and replacement is cast
    // to double first. Traffic that fails API::isValid is sent as NaN, and the discount quantities
    // and rates pass unchanged.
    return QVariantMap {
        { QStringLiteral("id"), plan.id },
        { QStringLiteral("name"), plan.name },
        { QStringLiteral("description"), plan.description },
        { QStringLiteral("unit_price"), plan.unit_price / 100.0 },
        { QStringLiteral("unit_time"), plan.unit_time },
        { QStringLiteral("discount"), discounts },
        { QStringLiteral("replacement"), double(plan.replacement) / 100.0 },
        { QStringLiteral("traffic"),
          API::isValid(plan.traffic) ? QVariant(plan.traffic) : QVariant(qQNaN()) },
        { QStringLiteral("speed_limit"), plan.speed_limit },
        { QStringLiteral("device_limit"), plan.device_limit },
        { QStringLiteral("reset_cycle"), plan.reset_cycle },
        { QStringLiteral("renewal_reset"), plan.renewal_reset },
    };
}

QVariantMap previewMap(const API::PreOrderData &preview)
{
    // Every amount goes from cents to currency units, so 250 becomes 2.5.
    return QVariantMap {
        { QStringLiteral("price"), preview.price / 100.0 },
        { QStringLiteral("amount"), preview.amount / 100.0 },
        { QStringLiteral("discount"), preview.discount / 100.0 },
        { QStringLiteral("coupon_discount"), preview.coupon_discount / 100.0 },
        { QStringLiteral("fee_amount"), preview.fee_amount / 100.0 },
    };
}

QString paymentMethodDisplayName(const QString &name, const QString &displayLanguage)
{
    // Any display language starting with zh prefers the zh-CN name; every other language prefers
    // en-US.
    const QString preferred
        = displayLanguage.startsWith(QLatin1String("zh")) ? QStringLiteral("zh-CN") : QStringLiteral("en-US");
    // The name may be a JSON object keyed by language; plain text does not parse as an object and
    // is shown as it is.
    const QJsonDocument document = QJsonDocument::fromJson(name.toUtf8());
    QString shown = name;
    if (document.isObject()) {
        const QJsonObject names = document.object();
        if (names.contains(preferred)) {
            shown = names.value(preferred).toString();
        } else if (names.contains(QLatin1String("en-US"))) {
            shown = names.value(QLatin1String("en-US")).toString();
        } else if (!names.isEmpty()) {
            // With neither preferred key present, sorting picks the alphabetically first key, so
            // the choice does not depend on the object's own order.
            QStringList keys = names.keys();
            std::sort(keys.begin(), keys.end());
            shown = names.value(keys.first()).toString();
        }
    }
    return ContentBounds::shownLine(shown, ContentBounds::MaxTitleChars);
}

QString normalizedPublicBaseUrl(const QString &updateUrl)
{
    QUrl url(updateUrl.trimmed(), QUrl::TolerantMode);
    // An address without a scheme or host gives an empty base, which then turns website-relative
    // icons into empty addresses.
    if (!url.isValid() || url.scheme().isEmpty() || url.host(QUrl::FullyDecoded).isEmpty())
        return QString();
    url.setQuery(QString());
    url.setFragment(QString());
    QString text = url.toString();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString paymentIconUrl(const QString &icon, const QString &publicBase, const IconHosts &hosts)
{
    const QString resolved = resolveIconReference(icon.trimmed(), publicBase, hosts);
    // The page draws the icon straight from this address: no other scheme gets that far.
    return isDrawableIconUrl(resolved) ? resolved : QString();
}

QString safeCheckoutAddress(const QString &address, const QString &backendBase)
{
    const QString text = address.trimmed();
    // An address that is blank or longer than MaxCheckoutAddressChars is refused before parsing.
    if (text.isEmpty() || text.size() > MaxCheckoutAddressChars)
        return QString();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme();
    // What gets returned is the trimmed text with any user info removed, not the parsed QUrl.
    const QString opened = OutsideAddress::withoutUserInfo(text);
    if (scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QString() : opened;
    if (scheme == QLatin1String("http")) {
        // Only the demo's payment page, which the fake backend serves on its own origin.
        const QUrl backend(backendBase);
        const bool sameOrigin = backend.scheme() == QLatin1String("http") && !url.host().isEmpty()
            && url.host().compare(backend.host(), Qt::CaseInsensitive) == 0
            && url.port(80) == backend.port(80);
        return sameOrigin ? opened : QString();
    }
    // Any other scheme is opened only when it is one of the payment app schemes.
    return paymentAppSchemes().contains(scheme) ? opened : QString();
}

int renewalUserSubscribeId(const std::vector<API::UserSubscribeItem> &items, int subscribeId, qint64 nowMs)
{
    int fallback = 0;
    for (const API::UserSubscribeItem &item : items) {
        // Only entries of the same plan that have a non-empty token are candidates.
        if (item.subscribe_id != subscribeId || item.token.isEmpty())
            continue;
        // The first candidate with a positive id becomes the fallback, which is used when no
        // candidate is still running.
        if (fallback < 1)
            fallback = item.id;
        // An entry with an unusable expiry is skipped, though it may already have become the
        // fallback.
        if (!API::isValid(item.expire_time))
            continue;
        // An expiry below 1 is treated as never expiring, so that entry is renewed at once.
        if (item.expire_time < 1)
            return item.id;
        const qint64 expiresAtMs
            = item.expire_time > 99999999999LL ? item.expire_time : item.expire_time * 1000;
        if (nowMs < expiresAtMs)
            return item.id;
    }
    // Gives 0 when the user holds no matching subscription, and createOrder then buys the plan
    // anew.
    return fallback;
}

} // namespace StoreRules
