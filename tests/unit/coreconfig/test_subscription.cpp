/*
 * Tests how the subscription handler turns a base64 node-list body or a JSON document into a
 * stored subscription, and what it refuses. Each test works on the process-wide handler singleton
 * and the `subscriptions` table, which `init` empties and reloads so tests do not see each other's
 * rows. The results are read two ways: through the handler's in-memory view and straight from the
 * table through `rows()`. One test checks a row against a golden document, and several build a
 * fresh handler to see what a reload gives. Row ids are checked against `hashId`, the decimal form
 * of a 32-bit `qHash` of the subscription name.
 */
#include "databaseHandler.h"
#include "subscription.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

// The `token` query item is the part the refusal test expects to see as `<redacted>` in warnings.
const QUrl kUrl(QStringLiteral("https://api.brindlow.example/api/subscribe?token=AbC123"));

// Two good links under one tag, one tagged "direct", and lines the parser must pass over.
QByteArray nodeListText()
{
    // Leading spaces, a leading tab and mixed LF and CR LF endings test trimming. The stored
    // result keeps only two nodes, tagged JP-1 and US.
    return "  ss://YWVzLTEyOC1nY206YTpiOmM@jp.example:8388#JP-1  \r\n"
           "\n"
           "this line has no scheme\n"
           "vless://0f5bde54-2a4c-4d0e-9d1c-6a9e5e0d1c11@us.example:443?security=tls&sni=us.example&type=ws"
           "&path=/ray&host=cdn.example&tfo=1#US\r\n"
           "vmess://eyJhZGQiOiIxLjIuMy40IiwicG9ydCI6NDQzfQ==\n"
           "\thy2://pw@jp2.example:443?sni=jp2.example#JP-1\n"
           "ss://YWVzLTEyOC1nY206YTpiOmM@d.example:1#direct\n"
           "trojan://x@t.example:1#T\n";
}

// Base64 wrapped at 76 columns like most servers send it.
QByteArray wrapped(const QByteArray &text)
{
    // For 100 bytes of text, base64 gives 136 characters, so the output is a 76-character line and
    // a 60-character line, each ending in CR LF.
    const QByteArray encoded = text.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Uses the platform's path separator, so the golden text matches the paths the handler writes on
// this machine.
QString rulesDir()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#ifdef Q_OS_WIN
    return appData + QStringLiteral("\\rules");
#else
    return appData + QStringLiteral("/rules");
#endif
}

QJsonObject golden()
{
    // `QFINDTESTDATA` resolves the path from the test's source location. `qFatal` ends the whole
    // run, not just one test.
    QFile file(QFINDTESTDATA("../../data/stored-subscription.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("golden document missing");
    QString text = QString::fromUtf8(file.readAll());
    // The placeholders stand for machine-dependent directories. They are replaced before parsing
    // so the JSON compares as a whole.
    text.replace(QStringLiteral("@RULES_DIR@"), rulesDir());
    text.replace(QStringLiteral("@APP_DATA@"),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

struct Row
{
    QString id;
    QString name;
    QJsonObject content;
};

// Reads through the default connection, the one the handler uses. `ORDER BY name` gives tests a
// fixed row order. A content column that is not a JSON object reads as an empty object.
QList<Row> rows()
{
    QList<Row> result;
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("SELECT id, name, content FROM subscriptions ORDER BY name"));
    while (query.next()) {
        result.append({ query.value(0).toString(), query.value(1).toString(),
                        QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object() });
    }
    return result;
}

QString hashId(const QString &name)
{
    // `qHash` returns a `size_t`, and the cast keeps its low 32 bits. With seed 0, the same name
    // always gives the same decimal string within one run.
    return QString::number(static_cast<quint32>(qHash(name, 0)));
}

} // namespace

// `count` share links with tags of their own.
static QByteArray linkLines(int count)
{
    // Every line uses the same server but has its own tag, so count 3 gives N-0, N-1, N-2 and no
    // tags collapse.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "ss://YWVzLTI1Ni1nY206cGFzcw@203.0.113.1:8388#N-" + QByteArray::number(i) + '\n';
    return text;
}

class TestSubscription : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseHandler::getInstance()->initializeDatabase()); }

    void init()
    {
        // The table is emptied first and then the singleton reloads from it. Without the reload,
        // its in-memory map would keep the previous test's subscriptions.
        QVERIFY(
            DatabaseHandler::getInstance()->executeSql(QStringLiteral("DELETE FROM subscriptions"), true));
        SubscriptionHandler::getInstance()->loadFromDatabase();
    }

    void storesNodeListOnceAndSurvivesRestart()
    {
        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        // The spy must exist before `addSubContent`, or the emission would go uncounted.
        QSignalSpy namesChanged(handler, &SubscriptionHandler::subscriptionNamesChanged);
        QVERIFY(handler->addSubContent(kUrl, wrapped(nodeListText())));
        QCOMPARE(namesChanged.count(), 1);

        const QString name = kUrl.toString();
        const QJsonObject document = golden();
        QList<Row> stored = rows();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().name, name);
        QCOMPARE(stored.first().id, hashId(name));
        QCOMPARE(stored.first().content, document);

        // The selector and the direct outbound are not nodes.
        const QJsonArray outbounds = document.value("outbounds").toArray();
        // Only the first two stored outbounds count as nodes. Their tags come in list order, JP-1
        // then US.
        const Subscription expected { QJsonArray { outbounds.at(0), outbounds.at(1) }, { "JP-1", "US" } };
        QCOMPARE(handler->subscriptionNames(), QStringList { name });
        QCOMPARE(handler->getSubscription(name).outbounds, expected.outbounds);
        QCOMPARE(handler->getSubscription(name).tags, expected.tags);

        // Storing the same list again keeps one row and its id.
        QVERIFY(handler->addSubContent(kUrl, nodeListText().toBase64()));
        stored = rows();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().id, hashId(name));

        // A restart: the connection is reopened and a fresh handler reads the table.
        DatabaseHandler::getInstance()->close();
        QVERIFY(DatabaseHandler::getInstance()->initializeDatabase());
        // A handler built here instead of the singleton. The check that follows shows that
        // construction alone reads nothing from the table.
        SubscriptionHandler restarted;
        QVERIFY(!restarted.hasSubscription(name));
        restarted.loadFromDatabase();
        QVERIFY(restarted.hasSubscription(name));
        QCOMPARE(restarted.getSubscription(name).outbounds, expected.outbounds);
        QCOMPARE(restarted.getSubscription(name).tags, expected.tags);
        QCOMPARE(restarted.getSubscriptions().keys(), QList<QString> { name });
    }

    // A list just stored is kept in memory without reading its row back: what the handler gives
    // for it is exactly what a fresh read of the row finds.
    void freshListReadsAsItsRow_data()
    {
        QTest::addColumn<QByteArray>("links");
        // Each row targets a case where writing the document could change tags: duplicate names,
        // the reserved-looking name `direct`, missing fragments, and percent-encoded quote,
        // backslash and tab characters.
        QTest::newRow("names repeated") << QByteArray("vless://id@a.example:443#A\nhy2://pw@b.example:443#B\n"
                                                      "vless://id@c.example:443#A\n");
        QTest::newRow("a node named direct")
            << QByteArray("vless://id@a.example:443#direct\nvless://id@b.example:443#B\n");
        QTest::newRow("nodes without a name")
            << QByteArray("vless://id@a.example:443\nhy2://pw@b.example:443\n");
        QTest::newRow("names to escape")
            << QByteArray("vless://id@a.example:443#%22quoted%22%5C%E6%97%A5%E6%9C%AC\n"
                          "ss://YWVzLTEyOC1nY206YTpiOmM@d.example:1#tab%09name\n");
    }

    void freshListReadsAsItsRow()
    {
        QFETCH(QByteArray, links);
        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        QVERIFY(handler->addSubContent(kUrl, links.toBase64()));
        // After `init` there is only the one row just written, so `first()` is it.
        const Subscription read = handler->extractFromConfig(rows().first().content);
        // Guards against the comparisons below passing trivially on two empty lists.
        QVERIFY(!read.tags.isEmpty());
        QCOMPARE(handler->getSubscription(kUrl.toString()).tags, read.tags);
        QCOMPARE(handler->getSubscription(kUrl.toString()).outbounds, read.outbounds);
        QCOMPARE(handler->getSubscriptions().value(kUrl.toString()).tags, read.tags);
    }

    void acceptsUsualEncodings_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray text = "vless://id@h.example:443#A\nhy2://pw@h.example:443#B\n";
        // Every row encodes two links and must yield two tags. Only the wrapping, padding or
        // alphabet differs.
        QTest::newRow("padded, one line") << text.toBase64();
        QTest::newRow("unpadded") << text.toBase64(QByteArray::OmitTrailingEquals);
        QTest::newRow("wrapped with CR LF") << wrapped(text);
        // `Base64UrlEncoding` uses '-' and '_' where standard base64 uses '+' and '/'.
        QTest::newRow("URL-safe alphabet")
            << QByteArray("vless://id@h.example:443#A?>\nhy2://pw@h.example:443#B\n")
                   .toBase64(QByteArray::Base64UrlEncoding);
    }

    void acceptsUsualEncodings()
    {
        QFETCH(QByteArray, body);
        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        QVERIFY(handler->addSubContent(kUrl, body));
        QCOMPARE(handler->getSubscription(kUrl.toString()).tags.size(), 2);
    }

    void refusesBadBodiesAndKeepsWhatWasStored_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Covers the wrong format, base64 that fails to decode, and the size limits. Each must be
        // rejected with a warning and no change.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only blanks") << QByteArray(" \r\n\t\n");
        QTest::newRow("links in clear text") << QByteArray("vless://id@h.example:443#A\n");
        // The `*` is outside both base64 alphabets.
        QTest::newRow("damaged base64") << QByteArray("dmxlc3M6Ly9pZEBo*LmV4YW1wbGU6NDQzI0EK");
        QTest::newRow("padding in the middle") << QByteArray("dmxl=c3M6Ly9pZEBoLmV4YW1wbGU6NDQzI0EK");
        // Five characters leave one character in the last group, which cannot stand for a whole
        // byte.
        QTest::newRow("truncated to a lone character") << QByteArray("dmxlc");
        QTest::newRow("no usable link")
            << QByteArray("vmess://eyJhZGQiOiIxIn0=\ntrojan://p@t.example:1#T\njunk\nvless://id@:443#x\n")
                   .toBase64();
        // One over the node limit. `takesAsManyLinksAsAllowed` stores exactly the limit, so
        // together they pin the boundary.
        QTest::newRow("more links than a subscription may have")
            << linkLines(int(SubscriptionHandler::MaxNodesPerSubscription) + 1).toBase64();
        // The byte ceiling is checked on the raw body, before decoding.
        QTest::newRow("body past the ceiling") << QByteArray(SubscriptionHandler::MaxNodeListBytes + 1, 'A');
    }

    void takesAsManyLinksAsAllowed()
    {
        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        QVERIFY(handler->addSubContent(
            kUrl, linkLines(int(SubscriptionHandler::MaxNodesPerSubscription)).toBase64()));
        QCOMPARE(handler->getSubscription(kUrl.toString()).tags.size(),
                 SubscriptionHandler::MaxNodesPerSubscription);
    }

    void refusesBadBodiesAndKeepsWhatWasStored()
    {
        QFETCH(QByteArray, body);
        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        // A good list is stored first, so the test can show that a refusal leaves both the row and
        // the memory copy as they were.
        QVERIFY(handler->addSubContent(kUrl, wrapped(nodeListText())));
        const QList<Row> before = rows();
        const Subscription kept = handler->getSubscription(kUrl.toString());

        const QUrl other(QStringLiteral("https://api.brindlow.example/api/subscribe?token=other"));
        QSignalSpy namesChanged(handler, &SubscriptionHandler::subscriptionNamesChanged);
        // Each refusal says why, and never shows the token of the subscription URL.
        const QRegularExpression refusal(
            QStringLiteral("^\\[SubscriptionHandler\\] Node list .*, not stored: "
                           "\"[^\"]*token=<redacted>\"$"));
        // One expected warning for each refused call below. QTest reports a failure if either
        // message fails to appear. The pattern requires the URL to end in `token=<redacted>`.
        QTest::ignoreMessage(QtWarningMsg, refusal);
        QTest::ignoreMessage(QtWarningMsg, refusal);
        // Tried both for a new URL and for the URL already stored, so neither adding nor replacing
        // can slip through.
        QVERIFY(!handler->addSubContent(other, body));
        QVERIFY(!handler->addSubContent(kUrl, body));
        QCOMPARE(namesChanged.count(), 0);

        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows().first().content, before.first().content);
        QVERIFY(!handler->hasSubscription(other.toString()));
        QCOMPARE(handler->getSubscription(kUrl.toString()).outbounds, kept.outbounds);
        QCOMPARE(handler->getSubscription(kUrl.toString()).tags, kept.tags);
    }

    void keepsBothUrlsWhoseHashesCollide()
    {
        // Two subscription URLs whose 32-bit hashes are equal: a birthday search finds a pair
        // among some tens of thousands of tokens.
        QHash<quint32, QString> seen;
        QString first;
        QString second;
        // `seen` is checked before `insert`, so `first` is the earlier name with that hash. The
        // loop stops at the first collision.
        for (int token = 0; second.isEmpty(); ++token) {
            const QString name
                = QStringLiteral("https://api.brindlow.example/api/subscribe?token=%1").arg(token);
            const quint32 hash = static_cast<quint32>(qHash(name, 0));
            if (seen.contains(hash)) {
                first = seen.value(hash);
                second = name;
            }
            seen.insert(hash, name);
        }
        QCOMPARE(hashId(first), hashId(second));

        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        // Both names hash to the same id, but each must still get its own row. The third call
        // replaces only the second URL's nodes.
        QVERIFY(handler->addSubContent(QUrl(first), QByteArray("vless://id@one.example:443#One").toBase64()));
        QVERIFY(
            handler->addSubContent(QUrl(second), QByteArray("vless://id@two.example:443#Two").toBase64()));
        QVERIFY(
            handler->addSubContent(QUrl(second), QByteArray("vless://id@two.example:443#Two-b").toBase64()));

        QCOMPARE(handler->getSubscription(first).tags, QList<QString> { "One" });
        QCOMPARE(handler->getSubscription(second).tags, QList<QString> { "Two-b" });
        const QList<Row> stored = rows();
        QCOMPARE(stored.size(), 2);
        // The ids differ, yet the earlier URL keeps the plain hash id. So the collision is settled
        // by giving the later row some other id.
        QCOMPARE(stored.at(0).id == stored.at(1).id, false);
        const Row &firstRow = stored.at(0).name == first ? stored.at(0) : stored.at(1);
        QCOMPARE(firstRow.id, hashId(first));
    }

    void addSubJsonUpsertsByName()
    {
        SubscriptionHandler *handler = SubscriptionHandler::getInstance();
        const auto document = [](const QString &tag) {
            return QJsonObject { { "outbounds",
                                   QJsonArray { QJsonObject { { "type", "vless" }, { "tag", tag } } } } };
        };
        // `b-name` is added before `a-name`, yet `subscriptionNames` comes back sorted. The third
        // call replaces B with B2 under the same row.
        QVERIFY(handler->addSubJson("b-name", document("B")));
        QVERIFY(handler->addSubJson("a-name", document("A")));
        QVERIFY(handler->addSubJson("b-name", document("B2")));
        QCOMPARE(handler->subscriptionNames(), (QStringList { "a-name", "b-name" }));
        QCOMPARE(handler->getSubscription("b-name").tags, QList<QString> { "B2" });
        QCOMPARE(rows().size(), 2);
        // Index 1 is `b-name` because `rows()` orders by name.
        QCOMPARE(rows().at(1).id, hashId("b-name"));
        // An unknown name gives an empty subscription rather than failing.
        QVERIFY(handler->getSubscription("missing").outbounds.isEmpty());
    }

    void unreadableRowIsSkipped()
    {
        // Rows are written with raw SQL, bypassing the handler, to plant content it would never
        // produce.
        QSqlQuery query(QSqlDatabase::database());
        QVERIFY(
            query.exec("INSERT INTO subscriptions (id, name, content) VALUES ('1', 'broken', 'not json')"));
        QVERIFY(query.exec("INSERT INTO subscriptions (id, name, content) VALUES ('2', 'bare', '{}')"));
        // A local handler, so the planted rows are read without touching the singleton's state.
        SubscriptionHandler handler;
        handler.loadFromDatabase();
        QVERIFY(!handler.hasSubscription("broken"));
        QVERIFY(handler.hasSubscription("bare"));
        QVERIFY(handler.getSubscription("bare").outbounds.isEmpty());
    }

    void extractSkipsNonNodesAndKeepsEveryNode()
    {
        // Nine entries. The vless, the hysteria2 and the untagged shadowsocks are kept as
        // outbounds. The capitalized `Selector` and `DNS` entries are dropped along with
        // `urltest`, `block`, `direct` and the non-object.
        const QJsonObject document {
            { "outbounds",
              QJsonArray { QJsonObject { { "type", "vless" }, { "tag", "A" } },
                           QJsonObject { { "type", "Selector" }, { "tag", "proxy" } },
                           QJsonObject { { "type", "hysteria2" }, { "tag", "A" } },
                           QJsonObject { { "type", "DNS" }, { "tag", "dns-out" } },
                           QJsonObject { { "type", "urltest" }, { "tag", "auto" } },
                           QJsonObject { { "type", "block" }, { "tag", "block" } },
                           QJsonObject { { "type", "direct" }, { "tag", "direct" } },
                           QJsonValue("not an object"), QJsonObject { { "type", "shadowsocks" } } } }
        };
        const Subscription subscription = SubscriptionHandler::getInstance()->extractFromConfig(document);
        // Two outbounds share tag A, and the shadowsocks has none, so three outbounds give one
        // tag.
        QCOMPARE(subscription.tags, QList<QString> { "A" });
        QCOMPARE(subscription.outbounds.size(), 3);
        QCOMPARE(subscription.outbounds.at(1).toObject().value("type"), QJsonValue("hysteria2"));
        // An `outbounds` value that is not an array yields no outbounds.
        QVERIFY(SubscriptionHandler::getInstance()
                    ->extractFromConfig({ { "outbounds", 1 } })
                    .outbounds.isEmpty());
    }
};

BRINDLOW_TEST_MAIN(TestSubscription)
#include "test_subscription.moc"
