#include "apiCommon.h"
#include "networkError.h"

#include <QVariant>

namespace API {

QStringList strArrayFromJson(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &element : array)
        texts.append(element.toString());
    return texts;
}

QString replyMessage(const QJsonObject &reply)
{
    return Read::message(reply.value(QLatin1String("msg")));
}

namespace Read {

QString message(const QJsonValue &value)
{
    const QString raw = value.toString();
    if (raw == SuccessMsg)
        return raw;
    const QString shown = NetworkError::excerpt(raw);
    return shown == SuccessMsg ? QString() : shown;
}

QString text(const QJsonValue &value)
{
    return value.toString();
}

int int32(const QJsonValue &value)
{
    return value.toInt(0);
}

qint64 int64(const QJsonValue &value)
{
    return value.toVariant().toLongLong();
}

double floating(const QJsonValue &value)
{
    return value.toDouble(0);
}

bool flag(const QJsonValue &value)
{
    return value.toBool(false);
}

namespace {

bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A value of the 64-bit integer kind from `lowest` to `highest`; missing or null is 0, anything
// else InvalidInt64. A whole number is taken exactly (past 2^53 too); a fraction within the range
// goes through the same conversion as the unchecked kind. The lowest 64-bit number is the mark of
// an invalid figure: received, it reads one higher, which every rule takes alike (0 or less) and
// which is the same double.
qint64 int64InRange(const QJsonValue &value, qint64 lowest, qint64 highest)
{
    if (absent(value))
        return 0;
    qint64 number = 0;
    if (value.isString()) {
        bool ok = false;
        number = value.toString().toLongLong(&ok, 10);
        if (!ok)
            return InvalidInt64;
    } else if (value.isDouble()) {
        const QVariant variant = value.toVariant();
        if (variant.typeId() != QMetaType::LongLong) {
            // Compared as doubles before any conversion: past the 64-bit range a conversion to an
            // integer is undefined.
            const double real = value.toDouble();
            if (!(real >= double(lowest) && real < 9223372036854775808.0))
                return InvalidInt64;
        }
        number = variant.toLongLong();
    } else {
        return InvalidInt64;
    }
    if (number < lowest || number > highest)
        return InvalidInt64;
    return number == InvalidInt64 ? number + 1 : number;
}

} // namespace

double money(const QJsonValue &value, double whenMissing)
{
    if (absent(value))
        return whenMissing;
    if (!value.isDouble())
        return InvalidAmount;
    const double amount = value.toDouble();
    return amount >= 0 && amount < MoneyLimit ? amount : InvalidAmount;
}

qint64 wholeMoney(const QJsonValue &value)
{
    return int64InRange(value, 0, qint64(MoneyLimit) - 1);
}

qint64 traffic(const QJsonValue &value)
{
    return int64InRange(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

qint64 timestamp(const QJsonValue &value)
{
    return int64InRange(value, std::numeric_limits<qint64>::min(), LatestTime);
}

std::vector<int> intList(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    std::vector<int> numbers;
    numbers.reserve(size_t(array.size()));
    for (const QJsonValue &element : array)
        numbers.push_back(int32(element));
    return numbers;
}

namespace {
bool present(const QJsonObject &object, const QString &key)
{
    return object.contains(key) && object[key].type() != QJsonValue::Null;
}
} // namespace

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    if (!present(object, key))
        return std::nullopt;
    return text(object[key]);
}

std::optional<bool> optionalFlag(const QJsonObject &object, const QString &key)
{
    if (!present(object, key))
        return std::nullopt;
    return flag(object[key]);
}

std::optional<qint64> optionalTime(const QJsonObject &object, const QString &key)
{
    if (!present(object, key))
        return std::nullopt;
    return timestamp(object[key]);
}

std::optional<double> optionalMoney(const QJsonObject &object, const QString &key)
{
    if (!present(object, key))
        return std::nullopt;
    return money(object[key]);
}

} // namespace Read
bool looksLikeAuthFailureMessage(const QString &msg)
{
    const QString lowered = msg.toLower();
    return lowered.contains(QLatin1String("invalid access"))
        || lowered.contains(QLatin1String("unauthorized")) || lowered.contains(QLatin1String("login"))
        || msg.contains(QStringLiteral("请先登录")) || msg.contains(QStringLiteral("请先登陆"));
}

} // namespace API
