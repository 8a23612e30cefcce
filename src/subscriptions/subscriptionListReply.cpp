/*
 * Reads the user-subscription list reply in two passes: first the shape is checked, then the
 * records are converted. A reply whose message isn't the success text goes back as a Failure
 * carrying that message. Otherwise `data`, `data.list`, the record count and each record with its
 * nested plan are checked against fixed kind tables, and the first mismatch ends the read as
 * Malformed. A field that is absent or null passes, and only the kinds of present fields are
 * checked, so conversion runs only on lists whose present fields all have the expected kinds.
 */
#include "subscriptionListReply.h"

#include <QJsonArray>

namespace {

// The JSON kinds a field's reading rule expects. A 64-bit number may come as decimal text.
enum class Kind
{
    Text,
    Int,
    Int64,
    Flag,
    Object,
    Array
};

struct Field
{
    const char *key;
    Kind kind;
};

// Each record's checked keys with the kind each must have when present; keys not listed here are
// not checked at all.
constexpr Field ItemFields[] = {
    { "id", Kind::Int },
    { "user_id", Kind::Int },
    { "order_id", Kind::Int },
    { "subscribe_id", Kind::Int },
    { "subscribe", Kind::Object },
    { "start_time", Kind::Int64 },
    { "expire_time", Kind::Int64 },
    { "finished_at", Kind::Int64 },
    { "reset_time", Kind::Int64 },
    { "traffic", Kind::Int64 },
    { "download", Kind::Int64 },
    { "upload", Kind::Int64 },
    { "token", Kind::Text },
    { "status", Kind::Int },
    { "created_at", Kind::Int64 },
    { "updated_at", Kind::Int64 },
    { "is_try_out", Kind::Flag },
    { "nodes", Kind::Array },
};

// The same check for the plan object held under a record's "subscribe" key.
constexpr Field PlanFields[] = {
    { "id", Kind::Int },           { "name", Kind::Text },
    { "description", Kind::Text }, { "replacement", Kind::Int64 },
    { "traffic", Kind::Int64 },    { "device_limit", Kind::Int },
    { "reset_cycle", Kind::Int },  { "renewal_reset", Kind::Flag },
};

// Int accepts any JSON number, fractional ones included, because isDouble is true for every
// number. Int64 also accepts text that toLongLong parses: "123" passes, "12.5" does not.
bool hasKind(const QJsonValue &value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return value.isString();
    case Kind::Int:
        return value.isDouble();
    case Kind::Int64:
        if (value.isString()) {
            bool ok = false;
            value.toString().toLongLong(&ok);
            return ok;
        }
        return value.isDouble();
    case Kind::Flag:
        return value.isBool();
    case Kind::Object:
        return value.isObject();
    case Kind::Array:
        return value.isArray();
    }
    // Reached only for a value outside the enum.
    return false;
}

// The first field present (and not null) with a value of the wrong kind, or "".
template<size_t N> QString wrongField(const QJsonObject &object, const Field (&fields)[N])
{
    for (const Field &field : fields) {
        const QJsonValue value = object.value(QLatin1String(field.key));
        if (!value.isUndefined() && !value.isNull() && !hasKind(value, field.kind))
            return QLatin1String(field.key);
    }
    return {};
}

// msg keeps the success text because the backend did answer success; only `outcome` marks the
// payload as unreadable, and `problem` says why.
SubscriptionListReply malformed(const QString &problem)
{
    SubscriptionListReply reply;
    reply.outcome = SubscriptionListReply::Outcome::Malformed;
    reply.msg = QString::fromLatin1(API::SuccessMsg);
    reply.problem = problem;
    return reply;
}

} // namespace

// The default outcome is Failure, so a non-success message returns at once with that message and
// no records.
SubscriptionListReply readSubscriptionListReply(const QJsonObject &root)
{
    SubscriptionListReply reply;
    reply.msg = API::replyMessage(root);
    if (reply.msg != API::SuccessMsg)
        return reply;

    const QJsonValue data = root.value(QLatin1String("data"));
    // A missing or null `data` reads as an empty object. Its `list` is then undefined and becomes
    // an empty array, so the reply is a Success with no records.
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return malformed(QStringLiteral("data is not an object"));
    const QJsonValue list = data.toObject().value(QLatin1String("list"));
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        return malformed(QStringLiteral("data.list is not an array"));
    const QJsonArray records = list.toArray();
    // The count is checked before any record is, so an oversized list costs no per-record work.
    if (records.size() > SubscriptionListLimits::MaxRecords)
        return malformed(QStringLiteral("%1 records, more than %2")
                             .arg(records.size())
                             .arg(SubscriptionListLimits::MaxRecords));
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records.at(i).isObject())
            return malformed(QStringLiteral("record %1 is not an object").arg(i));
        const QJsonObject record = records.at(i).toObject();
        // Plan fields are checked only when the record's own fields pass. A wrong `subscribe` kind
        // is already caught by ItemFields, and a missing one reads as an empty object, which
        // passes. Example: a plan traffic of "abc" in record 2 gives "record 2 has a
        // subscribe.traffic of the wrong kind".
        QString field = wrongField(record, ItemFields);
        if (field.isEmpty()) {
            const QString planField
                = wrongField(record.value(QLatin1String("subscribe")).toObject(), PlanFields);
            if (!planField.isEmpty())
                field = QStringLiteral("subscribe.") + planField;
        }
        if (!field.isEmpty())
            return malformed(QStringLiteral("record %1 has a %2 of the wrong kind").arg(i).arg(field));
    }

    reply.outcome = SubscriptionListReply::Outcome::Success;
    // Reached only when every record passed; order is kept as in the reply.
    reply.records = API::arrayFromJson<API::UserSubscribeItem>(records);
    return reply;
}
