/*
 * Turns subscription replies into the records of apiSubscribe.h: catalogue plans (Subscribe), the
 * plan summary nested in a user's subscription (SubscribeInfo), the user's subscriptions with
 * their nodes, and the catalogue envelope. Every field goes through a Read conversion, so a
 * missing key or a value of the wrong kind leaves a default, figures out of range read as invalid,
 * and reading never fails. Catalogue lists are capped by ContentBounds, while a subscription's
 * nodes are read in full.
 */
#include "apiSubscribe.h"

#include "contentBounds.h"

namespace API {

using namespace Read;

template<> SubscribeInfo fromJson<SubscribeInfo>(const QJsonObject &o)
{
    SubscribeInfo r;
    r.id = int32(o[QStringLiteral("id")]);
    r.name = text(o[QStringLiteral("name")]);
    r.description = text(o[QStringLiteral("description")]);
    // Read as a 64-bit whole amount, decimal text included, where Subscribe::replacement below is
    // a plain int32.
    r.replacement = wholeMoney(o[QStringLiteral("replacement")]);
    // Any 64-bit byte count, negatives included; a number past that range or other text reads
    // InvalidInt64.
    r.traffic = traffic(o[QStringLiteral("traffic")]);
    r.device_limit = int32(o[QStringLiteral("device_limit")]);
    r.reset_cycle = int32(o[QStringLiteral("reset_cycle")]);
    r.renewal_reset = flag(o[QStringLiteral("renewal_reset")]);
    return r;
}

template<> SubscribeNodeInfo fromJson<SubscribeNodeInfo>(const QJsonObject &o)
{
    SubscribeNodeInfo r;
    r.id = int32(o[QStringLiteral("id")]);
    r.name = text(o[QStringLiteral("name")]);
    r.uuid = text(o[QStringLiteral("uuid")]);
    r.protocol = text(o[QStringLiteral("protocol")]);
    // int32 takes whole numbers only, so a port of 443.5 or "443" reads 0.
    r.port = int32(o[QStringLiteral("port")]);
    r.address = text(o[QStringLiteral("address")]);
    // Elements that are not text read as empty entries, keeping their place.
    r.tags = textList(o[QStringLiteral("tags")]);
    r.country = text(o[QStringLiteral("country")]);
    r.city = text(o[QStringLiteral("city")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    return r;
}

template<> UserSubscribeItem fromJson<UserSubscribeItem>(const QJsonObject &o)
{
    UserSubscribeItem r;
    r.id = int32(o[QStringLiteral("id")]);
    r.user_id = int32(o[QStringLiteral("user_id")]);
    r.order_id = int32(o[QStringLiteral("order_id")]);
    r.subscribe_id = int32(o[QStringLiteral("subscribe_id")]);
    r.subscribe = fromJson<SubscribeInfo>(o[QStringLiteral("subscribe")].toObject());
    r.start_time = timestamp(o[QStringLiteral("start_time")]);
    // 0 or less stands for none (no expiry, no reset).
    r.expire_time = timestamp(o[QStringLiteral("expire_time")]);
    r.finished_at = timestamp(o[QStringLiteral("finished_at")]);
    r.reset_time = timestamp(o[QStringLiteral("reset_time")]);
    r.traffic = traffic(o[QStringLiteral("traffic")]);
    // Negative counts are kept as received rather than clamped.
    r.download = traffic(o[QStringLiteral("download")]);
    r.upload = traffic(o[QStringLiteral("upload")]);
    r.token = text(o[QStringLiteral("token")]);
    r.status = int32(o[QStringLiteral("status")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    r.is_try_out = flag(o[QStringLiteral("is_try_out")]);
    // No cap here: every node of the array is read.
    r.nodes = list<SubscribeNodeInfo>(o[QStringLiteral("nodes")]);
    return r;
}

template<> SubscribeDiscount fromJson<SubscribeDiscount>(const QJsonObject &o)
{
    SubscribeDiscount r;
    r.quantity = int32(o[QStringLiteral("quantity")]);
    // A plain double, not checked against any range.
    r.discount = floating(o[QStringLiteral("discount")]);
    return r;
}

template<> Subscribe fromJson<Subscribe>(const QJsonObject &o)
{
    Subscribe r;
    r.id = int32(o[QStringLiteral("id")]);
    r.name = text(o[QStringLiteral("name")]);
    r.language = text(o[QStringLiteral("language")]);
    r.description = text(o[QStringLiteral("description")]);
    // Of the floating kind: missing, null or another kind is 0, and the catalogue's preview prices
    // such a plan; a number is checked against the money range.
    const QJsonValue unitPrice = o[QStringLiteral("unit_price")];
    // For example, a unit_price of "1999" reads 0, while -1 reads InvalidAmount.
    r.unit_price = unitPrice.isDouble() ? money(unitPrice) : 0;
    r.unit_time = text(o[QStringLiteral("unit_time")]);
    // Only the first MaxPlanTerms terms are read.
    r.discount = list<SubscribeDiscount>(o[QStringLiteral("discount")], ContentBounds::MaxPlanTerms);
    r.replacement = int32(o[QStringLiteral("replacement")]);
    r.inventory = int32(o[QStringLiteral("inventory")]);
    r.traffic = traffic(o[QStringLiteral("traffic")]);
    r.speed_limit = int32(o[QStringLiteral("speed_limit")]);
    r.device_limit = int32(o[QStringLiteral("device_limit")]);
    r.quota = int32(o[QStringLiteral("quota")]);
    // Each element goes through int32, so a non-integer node id reads 0.
    r.nodes = intList(o[QStringLiteral("nodes")]);
    r.node_tags = textList(o[QStringLiteral("node_tags")]);
    r.show = flag(o[QStringLiteral("show")]);
    r.sell = flag(o[QStringLiteral("sell")]);
    r.sort = int32(o[QStringLiteral("sort")]);
    r.deduction_ratio = floating(o[QStringLiteral("deduction_ratio")]);
    r.allow_deduction = flag(o[QStringLiteral("allow_deduction")]);
    r.reset_cycle = int32(o[QStringLiteral("reset_cycle")]);
    r.renewal_reset = flag(o[QStringLiteral("renewal_reset")]);
    r.show_original_price = flag(o[QStringLiteral("show_original_price")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    return r;
}

template<> PortalSubscribeListResponse fromJson<PortalSubscribeListResponse>(const QJsonObject &o)
{
    PortalSubscribeListResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    // Only the first MaxCataloguePlans plans are read; a missing data or list gives an empty
    // catalogue.
    r.list = list<Subscribe>(o[QStringLiteral("data")].toObject()[QStringLiteral("list")],
                             ContentBounds::MaxCataloguePlans);
    return r;
}

} // namespace API
