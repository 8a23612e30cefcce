#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The backend's reply envelope is {"msg": text, "data": object}; a reply succeeded when its msg
// equals SuccessMsg exactly. Records are read leniently: a missing key, null or a value of the
// wrong kind leaves a field at its default, and reading never fails.
namespace API {

inline const QLatin1String SuccessMsg("success");

// Whether a reply's msg says the session was refused ("invalid access", "unauthorized", "login"
// in any case, or the backend's Chinese "please log in first" in either spelling).
bool looksLikeAuthFailureMessage(const QString &msg);

// One specialisation per record type (see the api*.h headers).
template<typename T> T fromJson(const QJsonObject &object);

// Which records of a list that may be longer than what is shown are read (see contentBounds.h).
enum class Keep
{
    First,
    Last
};

// At most `maxCount` records of `array`, the first or the last ones in their order; the others
// are not read at all.
template<typename T> std::vector<T> arrayFromJson(const QJsonArray &array, qsizetype maxCount, Keep keep)
{
    const qsizetype count = qMin(array.size(), qMax<qsizetype>(maxCount, 0));
    const qsizetype first = keep == Keep::Last ? array.size() - count : 0;
    std::vector<T> records;
    records.reserve(size_t(count));
    for (qsizetype i = first; i < first + count; ++i)
        records.push_back(fromJson<T>(array.at(i).toObject()));
    return records;
}

template<typename T> std::vector<T> arrayFromJson(const QJsonArray &array)
{
    return arrayFromJson<T>(array, array.size(), Keep::First);
}

QStringList strArrayFromJson(const QJsonArray &array);

// The "msg" of a reply envelope as every handler compares, shows and logs it: the success word as
// it stands, anything else a short plain excerpt (NetworkError::excerpt), since a broken or hostile
// backend can put megabytes, markup or control characters there. A near miss that the excerpt
// would tidy into the success word (" success\n") reads as no message: still a failure.
QString replyMessage(const QJsonObject &reply);

// The conversions of the value kinds, shared by every record reader.
namespace Read {
QString text(const QJsonValue &value);
int int32(const QJsonValue &value);
qint64 int64(const QJsonValue &value);
double floating(const QJsonValue &value);
bool flag(const QJsonValue &value);
std::vector<int> intList(const QJsonValue &value);
// A record's "msg" (see replyMessage).
QString message(const QJsonValue &value);

// Present only when the key exists and is not null; then converted by the kind's rule.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
std::optional<bool> optionalFlag(const QJsonObject &object, const QString &key);
std::optional<qint64> optionalInt64(const QJsonObject &object, const QString &key);
std::optional<double> optionalFloating(const QJsonObject &object, const QString &key);

template<typename T> std::vector<T> list(const QJsonValue &value)
{
    return arrayFromJson<T>(value.toArray());
}

template<typename T> std::vector<T> list(const QJsonValue &value, qsizetype maxCount, Keep keep = Keep::First)
{
    return arrayFromJson<T>(value.toArray(), maxCount, keep);
}

inline QStringList textList(const QJsonValue &value)
{
    return strArrayFromJson(value.toArray());
}
} // namespace Read

} // namespace API
