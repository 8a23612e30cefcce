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

std::optional<qint64> optionalInt64(const QJsonObject &object, const QString &key)
{
    if (!present(object, key))
        return std::nullopt;
    return int64(object[key]);
}

std::optional<double> optionalFloating(const QJsonObject &object, const QString &key)
{
    if (!present(object, key))
        return std::nullopt;
    return floating(object[key]);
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
