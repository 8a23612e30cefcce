/*
 * Keeps the user's subscriptions in the database table subscriptions, one row per name with its
 * config as compact JSON, and mirrors them in m_subscriptions as each document's node outbounds
 * and their unique tags. A base64 node list goes through addSubContent, which bounds its size and
 * link count, parses each share link and builds a config. That config, like any ready JSON
 * document, goes through addSubJson, which upserts the row in a transaction. After each successful
 * commit the whole map is reloaded by loadFromDatabase, which also replaces the name list and
 * emits subscriptionNamesChanged.
 */
#include "subscription.h"

#include "config.h"
#include "databaseHandler.h"
#include "decoder.h"
#include "log.h"
#include "parser.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

namespace {

// Outbounds of a stored document that are not nodes.
bool isNodeType(const QString &type)
{
    // Compared in lower case, so "Selector" or "DNS" is skipped as well.
    static const QList<QString> skipped { QStringLiteral("selector"), QStringLiteral("urltest"),
                                          QStringLiteral("direct"), QStringLiteral("block"),
                                          QStringLiteral("dns") };
    return !skipped.contains(type.toLower());
}

Subscription extractOutboundsAndTags(const QJsonObject &document)
{
    Subscription subscription;
    const QJsonValue outbounds = document.value(QStringLiteral("outbounds"));
    if (!outbounds.isArray())
        return subscription;
    const QJsonArray array = outbounds.toArray();
    QSet<QString> seen;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        const QJsonObject outbound = value.toObject();
        if (!isNodeType(outbound.value(QStringLiteral("type")).toString()))
            continue;
        const QString tag = outbound.value(QStringLiteral("tag")).toString();
        // Tags keep first-seen order without duplicates, while an outbound with an empty or
        // repeated tag is still kept among the outbounds.
        if (!tag.isEmpty() && !seen.contains(tag)) {
            seen.insert(tag);
            subscription.tags.append(tag);
        }
        subscription.outbounds.append(outbound);
    }
    return subscription;
}

// The node-list body without its line breaks and blanks, when what remains is whole base64.
std::optional<QByteArray> decodeNodeList(const QByteArray &body)
{
    QByteArray compact;
    compact.reserve(body.size());
    for (const char c : body) {
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
            compact.append(c);
    }
    // A body of only blanks is refused here rather than decoded to nothing.
    if (compact.isEmpty())
        return std::nullopt;
    return decodeBase64Strict(compact);
}

// The row id of a new name: the 32-bit string hash of the name, or, when another name already
// holds that id, the hash with the first free "-N" suffix, so that a collision never costs a
// subscription. An existing row keeps its id (the upsert does not touch it).
bool chooseRowId(QSqlQuery &query, const QString &name, QString *id)
{
    // An explicit seed of 0 keeps a name's id the same between runs; e.g. a base of "123" already
    // held by another name gives "123-1", then "123-2".
    const QString base = QString::number(static_cast<quint32>(qHash(name, 0)));
    for (int attempt = 0;; ++attempt) {
        const QString candidate = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        query.prepare(QStringLiteral("SELECT name FROM subscriptions WHERE id = :id"));
        query.bindValue(QStringLiteral(":id"), candidate);
        // A failed lookup gives false, and addSubJson then rolls back.
        if (!query.exec())
            return false;
        // The candidate is taken when no row has it, or when the row holding it is this very name.
        if (!query.next() || query.value(0).toString() == name) {
            *id = candidate;
            return true;
        }
    }
}

} // namespace

SubscriptionHandler *SubscriptionHandler::getInstance()
{
    static SubscriptionHandler instance;
    return &instance;
}

SubscriptionHandler::SubscriptionHandler(QObject *parent)
    : QObject(parent)
{
}

void SubscriptionHandler::loadFromDatabase()
{
    DatabaseHandler *database = DatabaseHandler::getInstance();
    if (!database->executeSql(QStringLiteral("SELECT name, content FROM subscriptions"), false))
        return;
    QSqlQuery &query = database->getQuery();
    // Cleared only after the query ran, so a failed read leaves the old map in place.
    m_subscriptions.clear();
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QJsonDocument document = QJsonDocument::fromJson(query.value(1).toString().toUtf8());
        // A row whose content is not a JSON object is dropped from the map and so from the names.
        if (!document.isObject())
            continue;
        m_subscriptions.insert(name, extractOutboundsAndTags(document.object()));
    }
    query.finish();
    // These are QMap keys, so the names come out sorted.
    setSubscriptionNames(m_subscriptions.keys());

    // The names are subscription URLs and carry the user's token.
    QList<QString> shown;
    for (const QString &name : std::as_const(m_subscriptionNames))
        shown.append(redactSecrets(name));
    qDebug() << shown;
}

bool SubscriptionHandler::addSubContent(const QUrl &url, const QByteArray &body)
{
    const QString name = url.toString();
    if (name.isEmpty())
        return false;
    // Checked on the raw body, before any decoding work.
    if (body.size() > MaxNodeListBytes) {
        qWarning() << "[SubscriptionHandler] Node list larger than" << MaxNodeListBytes
                   << "bytes, not stored:" << redactSecrets(name);
        return false;
    }
    const std::optional<QByteArray> decoded = decodeNodeList(body);
    if (!decoded) {
        qWarning() << "[SubscriptionHandler] Node list is not base64, not stored:" << redactSecrets(name);
        return false;
    }
    // Every link has a "://": counting them bounds the links before any is parsed.
    if (QByteArrayView(*decoded).count("://") > MaxNodesPerSubscription) {
        qWarning() << "[SubscriptionHandler] Node list has more than" << MaxNodesPerSubscription
                   << "links, not stored:" << redactSecrets(name);
        return false;
    }

    QJsonArray outbounds;
    QList<QString> tags;
    const QList<QByteArray> lines = decoded->split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            parseShareLink(QString::fromUtf8(line), outbounds, tags);
    }
    // Stored only when at least one line produced an outbound.
    if (outbounds.isEmpty()) {
        qWarning() << "[SubscriptionHandler] Node list holds no usable share link, not stored:"
                   << redactSecrets(name);
        return false;
    }

    // The parsed links become a whole config document, stored and reloaded like any JSON
    // subscription.
    const QJsonObject document = buildConfig(outbounds, tags, QString(), QString(), QString(), false);
    return addSubJson(name, document);
}

bool SubscriptionHandler::addSubJson(const QString &name, const QJsonObject &document)
{
    const QString content = QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact));
    DatabaseHandler *database = DatabaseHandler::getInstance();
    QSqlQuery &query = database->getQuery();

    // The id choice and the upsert run in one transaction, so the id found free is the one
    // inserted.
    database->transaction();
    QString id;
    bool stored = chooseRowId(query, name, &id);
    if (stored) {
        // For a name already stored only the content changes; the row keeps its id, and the id
        // chosen above goes unused.
        query.prepare(
            QStringLiteral("INSERT INTO subscriptions (id, name, content) VALUES (:id, :name, :content) "
                           "ON CONFLICT(name) DO UPDATE SET content = excluded.content"));
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":name"), name);
        query.bindValue(QStringLiteral(":content"), content);
        stored = query.exec();
    }
    // Any failure before the commit rolls back, leaving table and map unchanged.
    if (!stored) {
        query.finish();
        database->rollback();
        return false;
    }
    query.finish();
    // A commit that fails is undone by the database handler: report it, the map stays as it was.
    if (!database->commit())
        return false;
    // The map and names are rebuilt from the table, so they match what was committed.
    loadFromDatabase();
    return true;
}

Subscription SubscriptionHandler::getSubscription(const QString &name) const
{
    // An unknown name gives an empty Subscription.
    return m_subscriptions.value(name);
}

bool SubscriptionHandler::hasSubscription(const QString &name) const
{
    return m_subscriptions.contains(name);
}

QMap<QString, Subscription> SubscriptionHandler::getSubscriptions() const
{
    return m_subscriptions;
}

Subscription SubscriptionHandler::extractFromConfig(const QJsonObject &document) const
{
    // The same extraction as for stored rows, without touching the database.
    return extractOutboundsAndTags(document);
}

void SubscriptionHandler::setSubscriptionNames(const QList<QString> &names)
{
    m_subscriptionNames = names;
    // Emitted on every load, even when the names did not change.
    emit subscriptionNamesChanged();
}
