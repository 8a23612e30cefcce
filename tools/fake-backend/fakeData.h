#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The fake backend's world: named JSON documents loaded from the fixtures compiled into its
// resources (version, site_config, accounts, subscriptions, node_lists, plans, store), plus the
// helpers the endpoint modules share. Tests replace whole documents with replace().
class FakeData
{
public:
    FakeData();

    QJsonValue value(const QString &name) const;
    void replace(const QString &name, const QJsonValue &value);

    // Every code the fake sends "by e-mail" or "by SMS" is this one.
    static QString verificationCode() { return QStringLiteral("123456"); }

    // Accounts: {"email", "telephone", "password", "profile": user record}.
    std::optional<QJsonObject> accountByEmail(const QString &email) const;
    std::optional<QJsonObject> accountByTelephone(const QString &telephone) const;
    std::optional<QJsonObject> accountById(int userId) const;
    QJsonObject createAccount(const QString &email, const QString &telephone, const QString &password,
                              const QString &inviteCode);
    bool setPassword(int userId, const QString &password);
    static int accountId(const QJsonObject &account);

    // The user's subscriptions as the backend reports them (relative fixture times resolved
    // against now).
    QJsonArray subscriptionsOf(int userId) const;
    std::optional<QJsonObject> subscriptionByToken(const QString &token) const;
    void addSubscription(const QJsonObject &subscription);
    // The share links of the subscription with this token; empty when there is none.
    QStringList nodeLinks(const QString &token) const;

    // Unsigned JWTs with the user id and an `exp` claim, as the real backend's look to the client.
    QString issueToken(int userId, qint64 lifetimeSeconds = 7 * 24 * 3600) const;
    std::optional<int> userIdForToken(const QString &token) const;

    static qint64 nowSeconds();

private:
    QJsonObject subscriptionRecord(const QJsonObject &fixture) const;

    QHash<QString, QJsonValue> m_documents;
};
