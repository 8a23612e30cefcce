#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// The backend's reply envelope is {"msg": text, "data": object}; a reply succeeded when its msg
// equals SuccessMsg exactly. Records are read leniently: a missing key, null or a value of the
// wrong kind leaves a field at its default, and reading never fails.
//
// Figures are the exception: amounts of money and points, traffic and times each have a range no
// real value leaves (Read::money, Read::traffic, Read::timestamp). A figure outside it, or of another
// kind, reads as invalid, so that the window never shows it as a number (an exponent, a wrapped
// integer, NaN in a date) and nothing is sold or counted by it. Missing or null is still the
// default. Traffic and times of 0 or less are readings, not faults: the backend sends them for no
// limit, no expiry and no reset, and byte counts below 0 as they stand.
namespace API {

inline const QLatin1String SuccessMsg("success");

// An invalid amount (a double field): NaN.
inline constexpr double InvalidAmount = std::numeric_limits<double>::quiet_NaN();
// An invalid count or time (a qint64 field): the lowest 64-bit number, which no range admits.
inline constexpr qint64 InvalidInt64 = std::numeric_limits<qint64>::min();

inline bool isValid(double amount)
{
    return !std::isnan(amount);
}

inline bool isValid(qint64 figure)
{
    return figure != InvalidInt64;
}

// The ranges. Money in hundredths from 0 to below 2^53, where every whole hundredth is exact;
// traffic in bytes within the 64-bit integers; times up to the end of 9999, in seconds or
// milliseconds (the subscription rules tell the two apart: values above 99,999,999,999 are
// milliseconds), and any time of 0 or less, which stands for none.
inline constexpr double MoneyLimit = 9007199254740992.0; // 2^53, itself outside
inline constexpr qint64 LatestTime = 253402300799999LL; // 9999-12-31 23:59:59.999 UTC, in ms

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

// An amount of money or points in hundredths, of the floating kind: a JSON number, at least 0
// and below MoneyLimit. Missing or null is `whenMissing`; anything else InvalidAmount.
double money(const QJsonValue &value, double whenMissing = 0);
// The same range for an amount of the 64-bit integer kind, whose decimal text counts as well.
qint64 wholeMoney(const QJsonValue &value);
// Bytes, of the 64-bit integer kind (decimal text counts): any 64-bit number, negatives included
// (an allowance of 0 or less is no limit; a count below 0 is kept as received). Missing or null is
// 0; anything else (a number past the 64-bit range, other text, another kind) InvalidInt64.
qint64 traffic(const QJsonValue &value);
// A time of the 64-bit integer kind (decimal text counts): up to LatestTime, and every 64-bit
// number below 1 (none). Missing or null is 0; anything else (past 9999 or the 64-bit range, other
// text, another kind) InvalidInt64.
qint64 timestamp(const QJsonValue &value);
// A record's "msg" (see replyMessage).
QString message(const QJsonValue &value);

// Present only when the key exists and is not null; then converted by the kind's rule.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
std::optional<bool> optionalFlag(const QJsonObject &object, const QString &key);
std::optional<qint64> optionalTime(const QJsonObject &object, const QString &key);
std::optional<double> optionalMoney(const QJsonObject &object, const QString &key);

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
