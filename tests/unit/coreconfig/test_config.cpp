/*
 * Checks the proxy-core configuration builders: buildConfig assembles a whole document from
 * outbound objects, a list of eligible tags, a controller address, its secret, a selector tag and
 * a TUN flag. createOutbounds, createInbounds, createExperimental and createRoute are each checked
 * on their own part of that document. buildConfigText, fed by parseShareLinkText, must produce the
 * same bytes as the compact JSON of buildConfig's object, fed by parseShareLink. createRoute
 * copies the bundled rule-set files into a rules folder under the app-data folder, and init wipes
 * that folder before every test, so each test starts with no copies on disk.
 */
#include "config.h"
#include "parser.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The writable app-data folder; the rules folder and the expected cache path are both built under
// it, and init deletes it.
QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The separator follows the platform so the path matches the one the builders create, as seen
// through QFileInfo and QDir.
QString rulesDir()
{
#ifdef Q_OS_WIN
    return appData() + QStringLiteral("\\rules");
#else
    return appData() + QStringLiteral("/rules");
#endif
}

// An outbound with only a type and a tag, which is all the tag and type assertions below look at.
QJsonObject node(const QString &type, const QString &tag)
{
    return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("tag"), tag } };
}

// A missing or non-string tag, or an element that is not an object, comes out as an empty string,
// so untagged entries show as "".
QStringList tagsOf(const QJsonArray &outbounds)
{
    QStringList tags;
    for (const QJsonValue &outbound : outbounds)
        tags.append(outbound.toObject().value(QStringLiteral("tag")).toString());
    return tags;
}

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test slot; without it, rule-set copies left by an earlier test would make
    // the no-file check and the rewrite checks pass or fail for the wrong reason.
    void init() { QDir(appData()).removeRecursively(); }

    void emptyTagListGivesEmptyDocumentAndTouchesNoFile()
    {
        const QJsonArray outbounds { node(QStringLiteral("vless"), QStringLiteral("A")) };
        // An empty eligible list yields an empty object even though an outbound and a controller
        // are given.
        QCOMPARE(buildConfig(outbounds, {}, QStringLiteral("127.0.0.1:9090"), QStringLiteral("s"),
                             QStringLiteral("proxy"), true),
                 QJsonObject());
        // The rules folder is absent only if no rule-set copying happened while building.
        QVERIFY(!QFileInfo::exists(rulesDir()));
    }

    void controllerDocument()
    {
        const QJsonArray outbounds { node(QStringLiteral("vless"), QStringLiteral("JP-VIP")),
                                     node(QStringLiteral("shadowsocks"), QStringLiteral("US-FREE")) };
        const QList<QString> eligible { QStringLiteral("JP-VIP") };
        const QJsonObject document = buildConfig(outbounds, eligible, QStringLiteral("127.0.0.1:9090"),
                                                 QStringLiteral("s3cr3t"), QStringLiteral("proxy"), true);

        // QJsonObject::keys() comes back sorted, so this list is in alphabetical order, not in
        // insertion order.
        QCOMPARE(document.keys(),
                 (QStringList { "dns", "experimental", "inbounds", "log", "outbounds", "route" }));
        const QJsonArray all = document.value("outbounds").toArray();
        // Every node stays in the document; the selector only switches between the eligible ones.
        QCOMPARE(tagsOf(all), (QStringList { "JP-VIP", "US-FREE", "proxy", "direct" }));
        QCOMPARE(all.at(2).toObject(),
                 (QJsonObject {
                     { "type", "selector" }, { "tag", "proxy" }, { "outbounds", QJsonArray { "JP-VIP" } } }));
        // DNS and the route's final step both go through the selector's tag.
        QCOMPARE(document.value("dns").toObject().value("servers").toArray().at(0).toObject().value("detour"),
                 QJsonValue("proxy"));
        QCOMPARE(document.value("route").toObject().value("final"), QJsonValue("proxy"));
        QCOMPARE(document.value("experimental").toObject().value("clash_api").toObject(),
                 (QJsonObject { { "external_controller", "127.0.0.1:9090" }, { "secret", "s3cr3t" } }));
        const QJsonArray inbounds = document.value("inbounds").toArray();
        // With TUN on there is exactly one inbound, the tun one; mixedInboundWithoutTun covers the
        // other case.
        QCOMPARE(inbounds.size(), 1);
        QCOMPARE(inbounds.at(0).toObject(),
                 (QJsonObject { { "type", "tun" },
                                { "tag", "tun-in" },
                                { "address", QJsonArray { "172.19.0.1/30" } },
                                { "auto_route", true },
                                { "sniff", true },
                                { "sniff_override_destination", true },
                                { "stack", "system" },
                                { "mtu", 9000 },
                                { "interface_name", "tun0" } }));
    }

    void controlApiWithEmptySecretStillWritesTheSecret()
    {
        const QJsonObject experimental = createExperimental(QStringLiteral("127.0.0.1:9090"), QString());
        // An empty secret is still written as "", while an empty controller address leaves out
        // clash_api altogether.
        QCOMPARE(experimental.value("clash_api").toObject().value("secret"), QJsonValue(""));
        QVERIFY(!createExperimental(QString(), QStringLiteral("s")).contains("clash_api"));
        // The cache path is joined with "/" on every platform, unlike rulesDir.
        QCOMPARE(experimental.value("cache_file").toObject(),
                 (QJsonObject { { "enabled", true }, { "path", appData() + "/cache.db" } }));
    }

    void outboundsAreOnePerTag_data()
    {
        QTest::addColumn<QJsonArray>("nodes");
        QTest::addColumn<QString>("selectorTag");
        QTest::addColumn<QStringList>("expectedTags");
        QTest::addColumn<QStringList>("expectedTypes");

        // createOutbounds is called with eligible tags A and B in every row; the result lists the
        // nodes in order, then the selector, then direct.
        QTest::newRow("no nodes") << QJsonArray() << "proxy" << QStringList { "proxy", "direct" }
                                  << QStringList { "selector", "direct" };
        // A appears twice: it keeps the first node's position (index 0) but takes the last node's
        // content, so its type is hysteria2.
        QTest::newRow("same tag twice: first place, last content")
            << QJsonArray { node("vless", "A"), node("shadowsocks", "B"), node("hysteria2", "A") } << "proxy"
            << QStringList { "A", "B", "proxy", "direct" }
            << QStringList { "hysteria2", "shadowsocks", "selector", "direct" };
        // The node tagged direct is replaced by the built-in direct outbound at index 0, and no
        // second direct is appended at the end.
        QTest::newRow("node tagged direct is replaced in place")
            << QJsonArray { node("vless", "direct"), node("vless", "B") } << "proxy"
            << QStringList { "direct", "B", "proxy" } << QStringList { "direct", "vless", "selector" };
        // A node with no tag and a node whose tag is the number 7 both count as tag ""; that
        // equals the empty selector tag, so the selector takes the first place and both nodes drop
        // out.
        QTest::newRow("untagged node takes the empty selector tag's place")
            << QJsonArray { QJsonObject { { "type", "vless" } },
                            QJsonObject { { "type", "vless" }, { "tag", 7 } }, node("vless", "B") }
            << "" << QStringList { "", "B", "direct" } << QStringList { "selector", "vless", "direct" };
        // QJsonValue(3).toObject() is an empty object, so that element has tag "" and is replaced
        // by the selector.
        QTest::newRow("element that is no object counts as untagged")
            << QJsonArray { QJsonValue(3), node("vless", "B") } << "" << QStringList { "", "B", "direct" }
            << QStringList { "selector", "vless", "direct" };
    }

    void outboundsAreOnePerTag()
    {
        QFETCH(QJsonArray, nodes);
        QFETCH(QString, selectorTag);
        QFETCH(QStringList, expectedTags);
        QFETCH(QStringList, expectedTypes);

        const QJsonArray result = createOutbounds(nodes, { "A", "B" }, selectorTag);
        QCOMPARE(tagsOf(result), expectedTags);
        QStringList types;
        for (const QJsonValue &outbound : result)
            types.append(outbound.toObject().value("type").toString());
        QCOMPARE(types, expectedTypes);
    }

    void tcpFastOpenIsDroppedFromTheDocumentOnly()
    {
        QJsonObject fast = node("vless", "A");
        fast.insert("tcp_fast_open", true);
        fast.insert("transport", QJsonObject { { "type", "ws" }, { "tcp_fast_open", true } });
        const QJsonArray nodes { fast };
        const QJsonArray result = createOutbounds(nodes, { "A" }, "proxy");
        // Only the node's top-level flag is removed from the result; the same key inside transport
        // stays, and the input array still holds the flag.
        QVERIFY(!result.at(0).toObject().contains("tcp_fast_open"));
        // Only the top-level member goes.
        QVERIFY(result.at(0).toObject().value("transport").toObject().contains("tcp_fast_open"));
        QVERIFY(nodes.at(0).toObject().contains("tcp_fast_open"));
    }

    void mixedInboundWithoutTun()
    {
        // With TUN off, a single mixed inbound listens on the loopback address, port 1080.
        QCOMPARE(createInbounds(false),
                 (QJsonArray { QJsonObject { { "type", "mixed" },
                                             { "tag", "mixed-in" },
                                             { "listen", "127.0.0.1" },
                                             { "listen_port", 1080 },
                                             { "sniff", true } } }));
    }

    void ruleSetFilesAreCopiedAfreshEveryBuild()
    {
        // One .srs file per ruleSetTags() entry, and nothing else, is expected in the folder.
        createRoute("proxy");
        QDir dir(rulesDir());
        QVERIFY(dir.exists());
        QStringList expected;
        for (const QString &tag : ruleSetTags())
            expected.append(tag + ".srs");
        expected.sort();
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name), expected);
        for (const QString &name : expected) {
            // QFile reports the owner's bits again as the "user" bits when we own the file.
            const QFileDevice::Permissions ownerOnly = QFile::permissions(dir.filePath(name))
                & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
            QCOMPARE(ownerOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // A damaged copy is replaced by the bundled file on the next build.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("damaged");
        }
        // A file the build did not create must survive the rebuild: copying refreshes the bundled
        // names and does not empty the folder.
        QFile foreign(dir.filePath("mine.txt"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("keep");
        foreign.close();

        createRoute("proxy");
        for (const QString &name : expected) {
            QFile bundled(":/rules/" + name);
            QVERIFY(bundled.open(QIODevice::ReadOnly));
            QFile copy(dir.filePath(name));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), bundled.readAll());
        }
        QFile kept(dir.filePath("mine.txt"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));
    }

    // The text built from the outbounds' texts is the text of the document built from objects,
    // byte for byte, whatever the arguments.
    void documentTextEqualsTheWrittenDocument_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("eligible"); // empty: every parsed tag
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("tun");
        // The links cover ss with a plugin, vless with reality over grpc, vless to an IPv6 host
        // over ws with an empty alpn entry and tfo, and hy2 whose password and name carry quotes,
        // backslashes and control characters that JSON text must escape.
        const QStringList mixed {
            "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTprPj9-cGE_c3M@1.2.3.4:8388/"
            "?plugin=obfs-local%3Bobfs%3Dhttp#JP-1",
            "ss://YWVzLTI1Ni1nY206UGE1NS9Xb3JkQFsyMDAxOmRiODo6MV06ODM4OA==#Old",
            "vless://id@us.example:443?flow=xtls-rprx-vision&security=reality&sni=a.example&fp=chrome"
            "&pbk=key&sid=ab&type=grpc&serviceName=svc#US-VIP",
            "vless://id@[2001:db8::1]:443?security=tls&alpn=h2,,http/1.1&type=ws&path=%2Fr&host=c.example"
            "&tfo=1#SG",
            "hy2://p%22w%5C@hy.example:443?obfs=salamander&obfs-password=%09tab"
            "&insecure=1#%22q%22%5C%01%E6%97%A5",
        };
        // A null string stands for no controller address, no secret or no selector in the rows
        // below.
        const QString none;
        QTest::newRow("stored form") << mixed << QStringList() << none << none << none << false;
        QTest::newRow("controller, eligible subset, TUN")
            << mixed << QStringList { "US-VIP", "SG" } << QString("127.0.0.1:9090") << QString("s3cr\"t")
            << QString("proxy") << true;
        QTest::newRow("repeated tags, nodes named direct and proxy")
            << QStringList { "vless://id@a.example:443#A", "hy2://pw@b.example:443#direct",
                             "vless://id@c.example:443#A", "vless://id@d.example:443#proxy" }
            << QStringList() << QString("127.0.0.1:9090") << none << QString("proxy") << false;
        // The list holding one empty string is a marker that tells the test to pass no tags, which
        // gives the empty document.
        QTest::newRow("no tags") << mixed << QStringList { "" } << none << none << none << false;
    }

    void documentTextEqualsTheWrittenDocument()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, eligible);
        QFETCH(QString, address);
        QFETCH(QString, secret);
        QFETCH(QString, selector);
        QFETCH(bool, tun);

        QJsonArray outbounds;
        QList<QString> tags;
        OutboundTexts texts;
        for (const QString &link : links) {
            // Each link goes through both parsers, and the tags they collect must agree before the
            // two documents are compared.
            QVERIFY(parseShareLink(link, outbounds, tags));
            QVERIFY(parseShareLinkText(link, texts));
        }
        QCOMPARE(texts.tags, tags);
        if (eligible == QStringList { "" })
            tags.clear();
        else if (!eligible.isEmpty())
            tags = eligible;

        // Compact QJsonDocument output, with its sorted keys and its escaping, is the reference
        // that buildConfigText must match byte for byte.
        const QByteArray written = QJsonDocument(buildConfig(outbounds, tags, address, secret, selector, tun))
                                       .toJson(QJsonDocument::Compact);
        QCOMPARE(buildConfigText(texts, tags, address, secret, selector, tun), written);
    }

    // Later builds leave current files alone (the core may be reading them), and still put right
    // a copy someone changed in between, also to content of the same length.
    void ruleSetFilesAreOnlyRewrittenWhenTheyDiffer()
    {
        createRoute("proxy");
        QDir dir(rulesDir());
        // The last rule set's file is the one later altered and checked for restoration.
        const QString name = ruleSetTags().constLast() + ".srs";
        const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
        for (const QString &tag : ruleSetTags()) {
            QFile file(dir.filePath(tag + ".srs"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The file is opened first because setFileTime only works on an open file; every copy
            // is set thirty days back.
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }

        // Neither a second build nor one with an empty selector may touch an unchanged file; times
        // are compared in whole seconds to ignore file-system precision.
        createRoute("proxy");
        createRoute("");
        for (const QString &tag : ruleSetTags())
            QCOMPARE(QFileInfo(dir.filePath(tag + ".srs")).lastModified().toSecsSinceEpoch(),
                     longAgo.toSecsSinceEpoch());

        QFile bundled(":/rules/" + name);
        QVERIFY(bundled.open(QIODevice::ReadOnly));
        const QByteArray original = bundled.readAll();
        QByteArray altered = original;
        // XOR with 0x5a always changes the last byte, giving content of the same length that
        // differs only at the end.
        altered[altered.size() - 1] = char(altered.back() ^ 0x5a);
        {
            QFile copy(dir.filePath(name));
            QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(copy.write(altered), altered.size());
            // A later write than the one the build saw, as another program's would be.
            QVERIFY(copy.setFileTime(longAgo.addDays(1), QFileDevice::FileModificationTime));
        }
        createRoute("proxy");
        QFile copy(dir.filePath(name));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // After the change, the next build writes the bundled content back.
        QCOMPARE(copy.readAll(), original);
    }

    void ownProcessRuleMatchesTheTitleInAnyCase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        // Rows: the title with a space matches in any case, in the install folder or anywhere in a
        // lower-case path; another program and the title without its space do not.
        QTest::newRow("install folder") << "C:/Program Files/Brindlow VPN/brindlow-vpn.exe" << true;
        QTest::newRow("lower case") << "c:/users/a/appdata/local/brindlow vpn/core.exe" << true;
        QTest::newRow("other program") << "C:/Program Files/Browser/browser.exe" << false;
        QTest::newRow("title without space") << "C:/BrindlowVPN/x.exe" << false;
    }

    void ownProcessRuleMatchesTheTitleInAnyCase()
    {
        QFETCH(QString, path);
        QFETCH(bool, matches);
        const QJsonArray rules = createRoute("proxy").value("rules").toArray();
        // The own-process rule sits at index 3 of the route rules; pinning the pattern's length to
        // 21 catches any change to it.
        const QString pattern = rules.at(3).toObject().value("process_path_regex").toString();
        QCOMPARE(pattern.size(), 21);
        // The core reads Go's syntax; "(?i)" means the same in PCRE.
        QCOMPARE(QRegularExpression(pattern).match(path).hasMatch(), matches);
    }
};

BRINDLOW_TEST_MAIN(TestConfig)
#include "test_config.moc"
