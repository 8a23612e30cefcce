#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// One stored subscription: its node outbounds in document order and their distinct non-empty tags
// in order of first appearance.
struct Subscription
{
    QJsonArray outbounds;
    QList<QString> tags;
};

// The subscriptions whose node lists were downloaded, kept in the SQLite table `subscriptions`
// under their subscription URL (the "name") and mirrored in memory. GUI thread only.
class SubscriptionHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList subscriptionNames READ subscriptionNames NOTIFY subscriptionNamesChanged)

public:
    // A node list holds tens to a few hundred links; beyond these it is refused whole, nothing
    // stored. Every link becomes an outbound that is parsed, stored and read back on the GUI
    // thread: 2,000 of them take a few tenths of a second, and 4 MiB leaves room for 2,000 long
    // links in base64.
    static constexpr qsizetype MaxNodeListBytes = 4 * 1024 * 1024;
    static constexpr qsizetype MaxNodesPerSubscription = 2000;

    static SubscriptionHandler *getInstance();

    // The program uses getInstance(); a separately made handler starts empty like a fresh process
    // and sees the same table (tests use that to restart).
    explicit SubscriptionHandler(QObject *parent = nullptr);

    // Replaces the map from the table. A failing read keeps what is in memory.
    void loadFromDatabase();

    // Decodes a downloaded node list (base64 of one share link per line), parses it and stores the
    // resulting document under url.toString(). False, with nothing stored and the previous entry of
    // that URL kept, when the body is not base64, holds no usable link or is over the limits.
    bool addSubContent(const QUrl &url, const QByteArray &body);

    // The link limit of this handler's addSubContent (MaxNodesPerSubscription unless changed; the
    // configuration benchmark stores longer lists to compare its sizes).
    void setMaxNodesPerList(qsizetype limit) { m_maxNodesPerList = limit; }

    // Inserts or updates the row of `name` with the document's compact text and updates that one
    // entry of the map as loadFromDatabase() would read the row.
    bool addSubJson(const QString &name, const QJsonObject &document);

    Subscription getSubscription(const QString &name) const;
    bool hasSubscription(const QString &name) const;
    QMap<QString, Subscription> getSubscriptions() const;
    Subscription extractFromConfig(const QJsonObject &document) const;

    QStringList subscriptionNames() const { return m_subscriptionNames; }
    void setSubscriptionNames(const QList<QString> &names);

signals:
    void subscriptionNamesChanged();

private:
    // One subscription in memory. Its tags are wanted at once (routes, pickers); its outbounds only
    // when it is connected, so a freshly stored list keeps its document text until then and is
    // read from it on the first request.
    struct Entry
    {
        QList<QString> tags;
        mutable QByteArray unreadText;
        mutable QJsonArray outbounds;
    };

    // Writes the row of `name` (a new name gets its id) in one transaction.
    bool storeRow(const QString &name, const QByteArray &content);
    // Puts the entry of a row that was just stored in the map; the names change only for a new one.
    void updateEntry(const QString &name, Entry entry);
    const QJsonArray &outboundsOf(const Entry &entry) const;

    qsizetype m_maxNodesPerList = MaxNodesPerSubscription;
    QList<QString> m_subscriptionNames;
    QMap<QString, Entry> m_subscriptions;
};
