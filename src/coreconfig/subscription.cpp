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
        if (!tag.isEmpty() && !seen.contains(tag)) {
            seen.insert(tag);
            subscription.tags.append(tag);
        }
        subscription.outbounds.append(outbound);
    }
    return subscription;
}

// The tags extractOutboundsAndTags() finds in the stored document built from these outbounds,
// without reading it: one outbound per distinct tag, where the direct outbound takes the place of
// a node tagged "direct" and the (unnamed) selector that of a node without a tag.
QList<QString> nodeTagsOf(const OutboundTexts &outbounds)
{
    QList<QString> tags;
    QSet<QString> seen;
    for (const QString &tag : outbounds.tags) {
        if (tag.isEmpty() || tag == QLatin1String("direct") || seen.contains(tag))
            continue;
        seen.insert(tag);
        tags.append(tag);
    }
    return tags;
}

// The node-list body without its line breaks and blanks, when what remains is whole base64. The
// copy is written through a pointer: appended a byte at a time, a list of megabytes would cost
// more than all the rest of its decoding.
std::optional<QByteArray> decodeNodeList(const QByteArray &body)
{
    QByteArray compact(body.size(), Qt::Uninitialized);
    char *write = compact.data();
    for (const char c : body) {
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
            *write++ = c;
    }
    compact.truncate(write - compact.constData());
    if (compact.isEmpty())
        return std::nullopt;
    return decodeBase64Strict(compact);
}

// The row id of a new name: the 32-bit string hash of the name, or, when another name already
// holds that id, the hash with the first free "-N" suffix, so that a collision never costs a
// subscription. An existing row keeps its id (the upsert does not touch it).
bool chooseRowId(QSqlQuery &query, const QString &name, QString *id)
{
    const QString base = QString::number(static_cast<quint32>(qHash(name, 0)));
    for (int attempt = 0;; ++attempt) {
        const QString candidate = attempt == 0 ? base : base + QLatin1Char('-') + QString::number(attempt);
        query.prepare(QStringLiteral("SELECT name FROM subscriptions WHERE id = :id"));
        query.bindValue(QStringLiteral(":id"), candidate);
        if (!query.exec())
            return false;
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
    m_subscriptions.clear();
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QJsonDocument document = QJsonDocument::fromJson(query.value(1).toString().toUtf8());
        if (!document.isObject())
            continue;
        const Subscription read = extractOutboundsAndTags(document.object());
        m_subscriptions.insert(name, Entry { read.tags, QByteArray(), read.outbounds });
    }
    query.finish();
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
    if (QByteArrayView(*decoded).count("://") > m_maxNodesPerList) {
        qWarning() << "[SubscriptionHandler] Node list has more than" << m_maxNodesPerList
                   << "links, not stored:" << redactSecrets(name);
        return false;
    }

    // The stored document is only ever text here: the outbounds go from the links to the row
    // without being read into objects and written again.
    OutboundTexts outbounds;
    const QList<QByteArray> lines = decoded->split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            parseShareLinkText(QString::fromUtf8(line), outbounds);
    }
    if (outbounds.isEmpty()) {
        qWarning() << "[SubscriptionHandler] Node list holds no usable share link, not stored:"
                   << redactSecrets(name);
        return false;
    }

    const QByteArray content
        = buildConfigText(outbounds, outbounds.tags, QString(), QString(), QString(), false);
    if (!storeRow(name, content))
        return false;
    updateEntry(name, Entry { nodeTagsOf(outbounds), content, QJsonArray() });
    return true;
}

bool SubscriptionHandler::addSubJson(const QString &name, const QJsonObject &document)
{
    if (!storeRow(name, QJsonDocument(document).toJson(QJsonDocument::Compact)))
        return false;
    const Subscription read = extractOutboundsAndTags(document);
    updateEntry(name, Entry { read.tags, QByteArray(), read.outbounds });
    return true;
}

bool SubscriptionHandler::storeRow(const QString &name, const QByteArray &content)
{
    DatabaseHandler *database = DatabaseHandler::getInstance();
    QSqlQuery &query = database->getQuery();

    database->transaction();
    QString id;
    bool stored = chooseRowId(query, name, &id);
    if (stored) {
        // The text goes in as the UTF-8 bytes it already is: bound as a string it would be widened
        // to UTF-16 here and narrowed back by SQLite, megabytes each way for a long list. CAST
        // reads a blob's bytes as text in the database's encoding, UTF-8 (SQLite's default, with
        // which this program creates the database), so the row holds the same text as ever.
        query.prepare(QStringLiteral(
            "INSERT INTO subscriptions (id, name, content) VALUES (:id, :name, CAST(:content AS TEXT)) "
            "ON CONFLICT(name) DO UPDATE SET content = excluded.content"));
        query.bindValue(QStringLiteral(":id"), id);
        query.bindValue(QStringLiteral(":name"), name);
        query.bindValue(QStringLiteral(":content"), content);
        stored = query.exec();
    }
    if (!stored) {
        query.finish();
        database->rollback();
        return false;
    }
    query.finish();
    // A commit that fails is undone by the database handler: report it, the map stays as it was.
    return database->commit();
}

// Only the stored row changed: reading the whole table back after each store would make a refresh
// of many subscriptions cost the square of their number.
void SubscriptionHandler::updateEntry(const QString &name, Entry entry)
{
    const bool added = !m_subscriptions.contains(name);
    m_subscriptions.insert(name, std::move(entry));
    setSubscriptionNames(added ? m_subscriptions.keys() : m_subscriptionNames);
}

const QJsonArray &SubscriptionHandler::outboundsOf(const Entry &entry) const
{
    if (!entry.unreadText.isEmpty()) {
        entry.outbounds
            = extractOutboundsAndTags(QJsonDocument::fromJson(entry.unreadText).object()).outbounds;
        entry.unreadText.clear();
    }
    return entry.outbounds;
}

Subscription SubscriptionHandler::getSubscription(const QString &name) const
{
    const auto found = m_subscriptions.constFind(name);
    if (found == m_subscriptions.constEnd())
        return {};
    return { outboundsOf(*found), found->tags };
}

bool SubscriptionHandler::hasSubscription(const QString &name) const
{
    return m_subscriptions.contains(name);
}

QMap<QString, Subscription> SubscriptionHandler::getSubscriptions() const
{
    QMap<QString, Subscription> subscriptions;
    for (auto it = m_subscriptions.constBegin(); it != m_subscriptions.constEnd(); ++it)
        subscriptions.insert(it.key(), { outboundsOf(*it), it->tags });
    return subscriptions;
}

Subscription SubscriptionHandler::extractFromConfig(const QJsonObject &document) const
{
    return extractOutboundsAndTags(document);
}

void SubscriptionHandler::setSubscriptionNames(const QList<QString> &names)
{
    m_subscriptionNames = names;
    emit subscriptionNamesChanged();
}
