/*
 * Holds the fake backend's data as named JSON documents loaded from resource fixtures, and offers
 * lookups and edits over them. Every edit copies a whole document out, changes the copy and stores
 * it back with replace(), since QJsonValue gives values, not references into the store.
 * Subscription fixtures carry helper fields in days relative to now, which subscriptionRecord
 * turns into absolute timestamps and strips. Session tokens are JWT-shaped strings whose payload
 * holds the user id and expiry, and userIdForToken accepts only unexpired ones that name an
 * existing account.
 */
#include "fakeData.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// Each name is loaded at construction, and a missing resource ends the process with qFatal, so
// every listed document is present afterwards.
const char *const FixtureNames[]
    = { "version", "site_config", "accounts", "subscriptions", "node_lists", "plans", "store" };

QJsonValue loadFixture(const QString &name)
{
    QFile file(QStringLiteral(":/fake-backend/data/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fake backend fixture %s is missing", qPrintable(name));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Invalid JSON gives a null document whose object() is empty, so a broken fixture loads as an
    // empty object instead of failing.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QByteArray base64Url(const QByteArray &bytes)
{
    // URL-safe alphabet without '=' padding, as JWT segments use.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

FakeData::FakeData()
{
    // Each name is both the fixture's file base name and the document's key.
    for (const char *name : FixtureNames)
        m_documents.insert(QLatin1String(name), loadFixture(QLatin1String(name)));
}

QJsonValue FakeData::value(const QString &name) const
{
    // An unknown name gives an undefined QJsonValue, which reads as an empty array or object
    // further on.
    return m_documents.value(name);
}

void FakeData::replace(const QString &name, const QJsonValue &value)
{
    m_documents.insert(name, value);
}

int FakeData::accountId(const QJsonObject &account)
{
    // The id sits inside the nested profile object; a missing profile or id gives 0.
    return account.value(QLatin1String("profile")).toObject().value(QLatin1String("id")).toInt();
}

std::optional<QJsonObject> FakeData::accountByEmail(const QString &email) const
{
    // An empty email never matches, not even an account stored with an empty email, as one created
    // by telephone has; the telephone lookup below works the same way.
    if (email.isEmpty())
        return std::nullopt;
    for (const QJsonValue &entry : value(QStringLiteral("accounts")).toArray()) {
        // Emails match without regard to case; telephones must match exactly.
        if (entry[QLatin1String("email")].toString().compare(email, Qt::CaseInsensitive) == 0)
            return entry.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> FakeData::accountByTelephone(const QString &telephone) const
{
    if (telephone.isEmpty())
        return std::nullopt;
    for (const QJsonValue &entry : value(QStringLiteral("accounts")).toArray()) {
        if (entry[QLatin1String("telephone")].toString() == telephone)
            return entry.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> FakeData::accountById(int userId) const
{
    for (const QJsonValue &entry : value(QStringLiteral("accounts")).toArray()) {
        if (accountId(entry.toObject()) == userId)
            return entry.toObject();
    }
    return std::nullopt;
}

QJsonObject FakeData::createAccount(const QString &email, const QString &telephone, const QString &password,
                                    const QString &inviteCode)
{
    QJsonArray accounts = value(QStringLiteral("accounts")).toArray();
    // The new id is one above the highest existing id and at least 2000: with ids 1001 and 2003
    // present it becomes 2004, with no accounts it is 2000.
    int nextId = 2000;
    for (const QJsonValue &entry : accounts)
        nextId = std::max(nextId, accountId(entry.toObject()) + 1);

    // Profile timestamps are in milliseconds, unlike the second-based subscription times.
    const qint64 nowMs = nowSeconds() * 1000;
    // A non-empty email makes the account email-based; otherwise the telephone is used, with "+86
    // " before it in the auth identifier.
    const bool byEmail = !email.isEmpty();
    QJsonObject profile {
        { QStringLiteral("id"), nextId },
        { QStringLiteral("avatar"), QString() },
        { QStringLiteral("balance"), 0 },
        { QStringLiteral("commission"), 0 },
        { QStringLiteral("referral_percentage"), 0 },
        { QStringLiteral("only_first_purchase"), true },
        { QStringLiteral("gift_amount"), 0 },
        { QStringLiteral("telegram"), 0 },
        { QStringLiteral("refer_code"), QStringLiteral("BR%1").arg(nextId) },
        { QStringLiteral("referer_id"), inviteCode.isEmpty() ? 0 : 1001 },
        { QStringLiteral("enable"), true },
        { QStringLiteral("is_admin"), false },
        { QStringLiteral("auth_methods"),
          QJsonArray { QJsonObject {
              { QStringLiteral("auth_type"), byEmail ? QStringLiteral("email") : QStringLiteral("mobile") },
              { QStringLiteral("auth_identifier"), byEmail ? email : QStringLiteral("+86 ") + telephone },
              { QStringLiteral("verified"), true } } } },
        { QStringLiteral("user_devices"), QJsonArray() },
        { QStringLiteral("rules"), QJsonArray() },
        { QStringLiteral("created_at"), nowMs },
        { QStringLiteral("updated_at"), nowMs },
        { QStringLiteral("deleted_at"), QJsonValue::Null },
    };
    // The top-level email and telephone are the fields the lookups above search.
    const QJsonObject account {
        { QStringLiteral("email"), email },
        { QStringLiteral("telephone"), telephone },
        { QStringLiteral("password"), password },
        { QStringLiteral("profile"), profile },
    };
    accounts.append(account);
    // A duplicate email or telephone is not rejected here; since lookups return the first match,
    // the earlier account keeps being found.
    replace(QStringLiteral("accounts"), accounts);
    return account;
}

bool FakeData::setPassword(int userId, const QString &password)
{
    QJsonArray accounts = value(QStringLiteral("accounts")).toArray();
    for (int i = 0; i < accounts.size(); ++i) {
        QJsonObject account = accounts[i].toObject();
        // Only the first account with the id is changed; false means no account has that id.
        if (accountId(account) != userId)
            continue;
        account[QStringLiteral("password")] = password;
        accounts[i] = account;
        replace(QStringLiteral("accounts"), accounts);
        return true;
    }
    return false;
}

qint64 FakeData::nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

QJsonObject FakeData::subscriptionRecord(const QJsonObject &fixture) const
{
    // Fixtures give times relative to today so that the demo never shows an expired plan.
    QJsonObject record = fixture;
    const qint64 now = nowSeconds();
    // Example: start_days_ago 10 sets start_time to now minus 864000 seconds, and expire_in_days
    // 30 sets expire_time to now plus 2592000.
    const qint64 day = 24 * 3600;
    if (fixture.contains(QLatin1String("start_days_ago"))) {
        const qint64 start = now - fixture[QLatin1String("start_days_ago")].toInteger() * day;
        record[QStringLiteral("start_time")] = start;
        record[QStringLiteral("created_at")] = start;
        record[QStringLiteral("updated_at")] = now;
    }
    if (fixture.contains(QLatin1String("expire_in_days")))
        record[QStringLiteral("expire_time")]
            = now + fixture[QLatin1String("expire_in_days")].toInteger() * day;
    if (fixture.contains(QLatin1String("reset_in_days"))) {
        const qint64 days = fixture[QLatin1String("reset_in_days")].toInteger();
        // A reset_in_days of 0 or less gives reset_time 0 instead of a time in the past.
        record[QStringLiteral("reset_time")] = days > 0 ? now + days * day : 0;
    }
    // The helper keys, and node_set, which nodeLinks reads from the raw entry, are removed from
    // the returned record.
    for (const char *helper : { "start_days_ago", "expire_in_days", "reset_in_days", "node_set" })
        record.remove(QLatin1String(helper));
    return record;
}

QJsonArray FakeData::subscriptionsOf(int userId) const
{
    QJsonArray list;
    for (const QJsonValue &entry : value(QStringLiteral("subscriptions")).toArray()) {
        // Records are converted on every call, so their times follow the current clock.
        if (entry[QLatin1String("user_id")].toInt() == userId)
            list.append(subscriptionRecord(entry.toObject()));
    }
    return list;
}

std::optional<QJsonObject> FakeData::subscriptionByToken(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    for (const QJsonValue &entry : value(QStringLiteral("subscriptions")).toArray()) {
        // Unlike subscriptionsOf, this returns the raw fixture entry with its helper fields, which
        // nodeLinks needs for node_set.
        if (entry[QLatin1String("token")].toString() == token)
            return entry.toObject();
    }
    return std::nullopt;
}

void FakeData::addSubscription(const QJsonObject &subscription)
{
    QJsonArray subscriptions = value(QStringLiteral("subscriptions")).toArray();
    subscriptions.append(subscription);
    replace(QStringLiteral("subscriptions"), subscriptions);
}

QStringList FakeData::nodeLinks(const QString &token) const
{
    const auto subscription = subscriptionByToken(token);
    if (!subscription)
        return {};
    const QString set = subscription->value(QLatin1String("node_set")).toString();
    QStringList links;
    // An unknown token gives an empty list, as does a node_set naming no entry in node_lists.
    for (const QJsonValue &link : value(QStringLiteral("node_lists"))[set].toArray())
        links.append(link.toString());
    return links;
}

QString FakeData::issueToken(int userId, qint64 lifetimeSeconds) const
{
    const qint64 now = nowSeconds();
    // The token is header and payload joined by dots with an empty third part; the random session
    // id makes two tokens for the same user in the same second differ.
    const QJsonObject header { { QStringLiteral("alg"), QStringLiteral("none") },
                               { QStringLiteral("typ"), QStringLiteral("JWT") } };
    const QJsonObject payload {
        { QStringLiteral("UserId"), userId },
        { QStringLiteral("SessionId"), QString::number(QRandomGenerator::global()->generate64(), 16) },
        { QStringLiteral("iat"), now },
        { QStringLiteral("exp"), now + lifetimeSeconds },
    };
    return QString::fromLatin1(base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.'
                               + base64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + '.');
}

std::optional<int> FakeData::userIdForToken(const QString &token) const
{
    const QStringList parts = token.trimmed().split(QLatin1Char('.'));
    // Only the second part is read; anything with fewer than two dot-separated parts is rejected.
    if (parts.size() < 2)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // The abort flag rejects invalid base64 outright instead of decoding part of it.
    if (!decoded)
        return std::nullopt;
    const QJsonObject payload = QJsonDocument::fromJson(*decoded).object();
    // A missing exp reads as 0 and counts as expired, and a token whose exp equals the current
    // second is already refused.
    if (payload.value(QLatin1String("exp")).toInteger() <= nowSeconds())
        return std::nullopt;
    const int userId = payload.value(QLatin1String("UserId")).toInt();
    // An id with no matching account is refused even when the token is unexpired.
    if (!accountById(userId))
        return std::nullopt;
    return userId;
}
