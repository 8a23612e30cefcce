/*
 * Tests for starting, stopping and driving the core through the fixture: startCore hands a
 * document path to the core and returns its error text, empty on success, while request,
 * selectRoute and selectorNow talk HTTP to the control API on the fixture's port. Environment
 * variables set before a start change how that start, later selections or a stop behave. init and
 * cleanup wrap every test in the fixture's setUp and tearDown. Most tests start the core and leave
 * it running, so each relies on tearDown leaving no core behind for the next row.
 */
#include "coreStandinFixture.h"
#include "testEnvironment.h"

#include <QApplication>

class TestCoreStandin : public CoreStandinFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The fixture's document yields a selector named proxy whose current member is JP-1, listed in
    // document order. The full listing and a lookup by a tag full of blanks, quotes and CJK must
    // agree with it.
    void reportsTheSelector()
    {
        QCOMPARE(startCore(m_configPath), QString());

        const HttpResult selector = request("GET", QStringLiteral("/proxies/proxy"));
        QCOMPARE(selector.status, 200);
        QCOMPARE(selector.json().value("type").toString(), QStringLiteral("Selector"));
        QCOMPARE(selector.json().value("name").toString(), QStringLiteral("proxy"));
        QCOMPARE(selector.json().value("now").toString(), QStringLiteral("JP-1"));
        QCOMPARE(selector.json().value("all").toArray(), (QJsonArray { "JP-1", "US-VIP-1", kTokyo }));

        const HttpResult all = request("GET", QStringLiteral("/proxies"));
        QCOMPARE(all.status, 200);
        const QJsonObject proxies = all.json().value("proxies").toObject();
        // Six follows from the fixture's document: the three selector members, HK-FREE-1, direct
        // and the selector itself as other tests name them, so adding an outbound there changes
        // this count.
        QCOMPARE(proxies.keys().size(), 6);
        QCOMPARE(proxies.value("direct").toObject().value("type").toString(), QStringLiteral("Direct"));
        QCOMPARE(proxies.value("proxy").toObject().value("now").toString(), QStringLiteral("JP-1"));

        const HttpResult node = request("GET", QStringLiteral("/proxies/") + kTokyo);
        QCOMPARE(node.status, 200);
        QCOMPARE(node.json().value("name").toString(), kTokyo);
    }

    // Each row selects one tag, so the awkward kTokyo tag has to survive both the PUT path and the
    // later read-back unchanged.
    void selectsARoute_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("plain tag") << QStringLiteral("US-VIP-1");
        QTest::newRow("tag with blanks, quotes and CJK") << kTokyo;
    }

    // A successful selection answers 204 with an empty body, and the next read of the selector
    // shows the chosen tag.
    void selectsARoute()
    {
        QFETCH(QString, tag);
        QCOMPARE(startCore(m_configPath), QString());
        const HttpResult put = selectRoute(tag);
        QCOMPARE(put.status, 204);
        QVERIFY(put.body.isEmpty());
        QCOMPARE(selectorNow(), tag);
    }

    // With the variable at 2, the first two PUTs get 503 and leave JP-1 selected. The third goes
    // through: 503, 503, 204.
    void refusesTheFirstPutsWhenAsked()
    {
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", "2");
        QCOMPARE(startCore(m_configPath), QString());
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 503);
        QCOMPARE(selectorNow(), QStringLiteral("JP-1"));
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 503);
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 204);
        QCOMPARE(selectorNow(), QStringLiteral("US-VIP-1"));
    }

    // Knobs are read when the core starts. A start error is returned verbatim and neither opens
    // the port nor writes the cache file.
    void knobsAreReadAtStart()
    {
        qputenv("BRINDLOW_CORE_STANDIN_START_ERROR", "boom");
        QCOMPARE(startCore(m_configPath), QStringLiteral("boom"));
        QVERIFY(!portOpen());
        QVERIFY(!QFile::exists(m_cachePath));
        // Unset before going on, otherwise the next starts would fail with the same text.
        qunsetenv("BRINDLOW_CORE_STANDIN_START_ERROR");

        // A value that is not a count makes the start fail with a message naming the variable,
        // rather than being read as zero.
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", "many");
        QVERIFY(startCore(m_configPath).contains("BRINDLOW_CORE_STANDIN_REFUSE_PUTS"));
        // Zero refuses no PUTs, so the next start is unaffected by this knob.
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", "0");

        // Without the API the start still succeeds and writes the cache file; the cache file does
        // not depend on the listener.
        qputenv("BRINDLOW_CORE_STANDIN_NO_API", "1");
        QCOMPARE(startCore(m_configPath), QString());
        QVERIFY(!portOpen());
        QVERIFY(QFile::exists(m_cachePath));
    }

    // Rows pair a document, or null for a file that doesn't exist, with text the start error must
    // contain.
    void rejectsBadDocuments_data()
    {
        QTest::addColumn<QByteArray>("document"); // null: no file at all
        QTest::addColumn<QString>("expected"); // part of the error text

        // Each of these fails before anything would listen or write.
        const auto change = [](const std::function<void(QJsonObject &)> &edit) {
            // Each row starts from the valid document and changes one thing, so the error can come
            // only from that change.
            QJsonObject document = programDocument(1, QStringLiteral("cache.db"));
            edit(document);
            return QJsonDocument(document).toJson();
        };
        // QJsonObject::value returns a copy, so the array is edited and inserted back; editing the
        // copy alone would leave the document as it was.
        const auto setOutbound = [](QJsonObject &document, int index, const QJsonObject &outbound) {
            QJsonArray outbounds = document.value("outbounds").toArray();
            outbounds[index] = outbound;
            document.insert("outbounds", outbounds);
        };

        // Reading fails before parsing. Truncated JSON and non-UTF-8 bytes both fail at decoding,
        // and a top-level array fails one step later.
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("read config");
        QTest::newRow("not JSON") << QByteArray("{\"outbounds\": [") << QStringLiteral("decode config");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << QStringLiteral("decode config");
        QTest::newRow("array") << QByteArray("[]") << QStringLiteral("not a JSON object");
        QTest::newRow("no outbounds") << change([](QJsonObject &d) { d.remove("outbounds"); })
                                      << QStringLiteral("\"outbounds\" is missing");
        QTest::newRow("empty outbounds")
            << change([](QJsonObject &d) { d.insert("outbounds", QJsonArray()); })
            << QStringLiteral("\"outbounds\" is empty");
        QTest::newRow("no inbounds") << change([](QJsonObject &d) { d.remove("inbounds"); })
                                     << QStringLiteral("\"inbounds\" is missing");
        QTest::newRow("outbound without type") << change([&](QJsonObject &d) {
            // Index 0 keeps its tag JP-1 but loses its type.
            setOutbound(d, 0, { { "tag", "JP-1" } });
        }) << QStringLiteral("outbounds[0] has no \"type\"");
        QTest::newRow("duplicate tag") << change([&](QJsonObject &d) {
            // Index 1 takes the tag already used by index 0, so the tag check must see both
            // outbounds.
            setOutbound(d, 1, { { "type", "direct" }, { "tag", "JP-1" } });
        }) << QStringLiteral("duplicate outbound tag \"JP-1\"");
        QTest::newRow("selector names an unknown tag") << change([&](QJsonObject &d) {
            // Index 4 is the selector slot in these rows; here its members include XX-9, which no
            // outbound defines.
            setOutbound(d, 4,
                        { { "type", "selector" },
                          { "tag", "proxy" },
                          { "outbounds", QJsonArray { "JP-1", "XX-9" } } });
        }) << QStringLiteral("outbound \"proxy\" names unknown outbound \"XX-9\"");
        QTest::newRow("selector without outbounds") << change([&](QJsonObject &d) {
            setOutbound(d, 4, { { "type", "selector" }, { "tag", "proxy" } });
        }) << QStringLiteral("\"outbounds\" is missing or empty");
        // A default must be one of the selector's own members, even though HK-FREE-1 exists
        // elsewhere in the document.
        QTest::newRow("selector default outside it") << change([&](QJsonObject &d) {
            setOutbound(d, 4,
                        { { "type", "selector" },
                          { "tag", "proxy" },
                          { "outbounds", QJsonArray { "JP-1" } },
                          { "default", "HK-FREE-1" } });
        }) << QStringLiteral("default \"HK-FREE-1\"");
        // Replacing the selector with a direct outbound named elsewhere removes the tag proxy,
        // which route.final still names.
        QTest::newRow("route through a missing selector") << change([&](QJsonObject &d) {
            setOutbound(d, 4, { { "type", "direct" }, { "tag", "elsewhere" } });
        }) << QStringLiteral("route.final names unknown outbound \"proxy\"");
        // An address without a port is rejected.
        QTest::newRow("bad controller address") << change([](QJsonObject &d) {
            QJsonObject experimental = d.value("experimental").toObject();
            experimental.insert("clash_api", QJsonObject { { "external_controller", "127.0.0.1" } });
            d.insert("experimental", experimental);
        }) << QStringLiteral("external_controller \"127.0.0.1\"");
    }

    void rejectsBadDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);

        // The null row points at a name in the test folder that is never written, so the file
        // really is absent.
        const QString path = document.isNull() ? m_dir->filePath(QStringLiteral("absent.json"))
                                               : writeDocument(document, QStringLiteral("bad.json"));
        // After the failure, neither the port nor the cache file may exist.
        const QString error = startCore(path);
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(!portOpen());
        QVERIFY(!QFile::exists(m_cachePath));

        // Nothing was left half-started.
        QCOMPARE(startCore(m_configPath), QString());
    }

    // An empty path and a directory both have to fail at the read step.
    void rejectsPathsThatAreNoFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("a folder") << QStringLiteral("<folder>");
    }

    // The directory row is resolved here because the fixture's folder is known only once the test
    // runs.
    void rejectsPathsThatAreNoFile()
    {
        QFETCH(QString, path);
        if (path == QLatin1String("<folder>"))
            path = m_dir->path();
        QVERIFY(startCore(path).startsWith(QStringLiteral("read config")));
        // The exported entry point is called directly with no path. It returns a C string, read as
        // UTF-8, with this exact text.
        QCOMPARE(QString::fromUtf8(::start(nullptr)), QStringLiteral("read config: no path given"));
    }

    // Rows give the cache_file value, or Undefined to drop the key, and the file expected relative
    // to the test folder.
    void createsTheCacheFile_data()
    {
        QTest::addColumn<QJsonValue>("cacheFile");
        QTest::addColumn<QString>("expected"); // relative to the test folder; empty: none created

        QTest::newRow("absolute path")
            << QJsonValue(QJsonObject { { "enabled", true }, { "path", "<dir>/elsewhere.db" } })
            << QStringLiteral("elsewhere.db");
        QTest::newRow("relative to the document")
            << QJsonValue(QJsonObject { { "enabled", true }, { "path", "state/cache.db" } })
            << QStringLiteral("state/cache.db");
        QTest::newRow("default name")
            << QJsonValue(QJsonObject { { "enabled", true } }) << QStringLiteral("cache.db");
        QTest::newRow("disabled") << QJsonValue(QJsonObject { { "enabled", false }, { "path", "cache.db" } })
                                  << QString();
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    }

    void createsTheCacheFile()
    {
        QFETCH(QJsonValue, cacheFile);
        QFETCH(QString, expected);

        // The state folder has to exist beforehand; a missing parent folder makes the start fail,
        // as cacheFileThatCannotBeMadeFailsTheStart shows.
        QDir(m_dir->path()).mkdir(QStringLiteral("state"));
        QJsonObject document = programDocument(m_port, m_cachePath);
        QJsonObject experimental = document.value("experimental").toObject();
        // The absent row removes the key altogether instead of writing a null.
        if (cacheFile.isUndefined()) {
            experimental.remove("cache_file");
        } else {
            QJsonObject cache = cacheFile.toObject();
            // The placeholder becomes the test folder, so the absolute row points at <test
            // folder>/elsewhere.db.
            cache.insert("path", cache.value("path").toString().replace("<dir>", m_dir->path()));
            // A row without a path gets "" from the replace step. Dropping that again keeps the
            // default-name row free of a path key: undefined, then "", then removed.
            if (cache.value("path").toString().isEmpty())
                cache.remove("path");
            experimental.insert("cache_file", cache);
        }
        document.insert("experimental", experimental);
        // The document is written in the test folder, so a relative path such as state/cache.db is
        // expected under it.
        QCOMPARE(startCore(writeDocument(document)), QString());

        QDir dir(m_dir->path());
        // Both the .db files in the test folder and every file in state are collected, so an
        // unexpected file in either place fails the empty rows.
        const QStringList made
            = dir.entryList({ "*.db" }, QDir::Files) + QDir(dir.filePath("state")).entryList(QDir::Files);
        if (expected.isEmpty()) {
            QVERIFY2(made.isEmpty(), qPrintable(made.join(", ")));
        } else {
            QVERIFY(QFile::exists(dir.filePath(expected)));
            // Group and other bits together; masking with them must leave nothing, meaning the
            // cache file is owner-only.
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
                | QFileDevice::ExeOther;
            QCOMPARE(QFile::permissions(dir.filePath(expected)) & others, QFileDevice::Permissions());
        }
    }

    // A cache path whose parent folders don't exist fails the start with the cache message, and no
    // port is left open.
    void cacheFileThatCannotBeMadeFailsTheStart()
    {
        QJsonObject document
            = programDocument(m_port, m_dir->filePath(QStringLiteral("missing/folder/cache.db")));
        const QString error = startCore(writeDocument(document));
        QVERIFY2(error.startsWith(QStringLiteral("open cache file")), qPrintable(error));
        QVERIFY(!portOpen());
    }

    // A local listener holds the port first, so the core's listen fails with an error naming
    // 127.0.0.1.
    void busyPortFailsTheStart()
    {
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, m_port));
        const QString error = startCore(m_configPath);
        QVERIFY2(error.startsWith(QStringLiteral("start control API: listen 127.0.0.1:")), qPrintable(error));
        // Once the port is free a plain start succeeds, so the failed listen left nothing running.
        occupant.close();
        QCOMPARE(startCore(m_configPath), QString());
    }

    // Stop closes the port. A second stop with nothing running returns no error.
    void stopClosesTheApi()
    {
        QCOMPARE(startCore(m_configPath), QString());
        QVERIFY(portOpen());
        QCOMPARE(stopCore(), QString());
        QVERIFY(!portOpen());
        // Nothing running: nothing to stop, and that is no failure.
        QCOMPARE(stopCore(), QString());
    }

    // A second start while running is refused and keeps the current selection. After a stop and a
    // new start, the selection is back to the document's JP-1.
    void startsAgainAfterStop()
    {
        QCOMPARE(startCore(m_configPath), QString());
        QCOMPARE(selectRoute(QStringLiteral("US-VIP-1")).status, 204);
        QVERIFY(startCore(m_configPath).contains(QStringLiteral("already running")));
        QCOMPARE(selectorNow(), QStringLiteral("US-VIP-1"));

        QCOMPARE(stopCore(), QString());
        QCOMPARE(startCore(m_configPath), QString());
        // Kept-alive connections to the stopped server are dropped so the next request opens a new
        // connection to the restarted one.
        m_network->clearConnectionCache();
        QCOMPARE(selectorNow(), QStringLiteral("JP-1"));
        QCOMPARE(selectRoute(kTokyo).status, 204);
        QCOMPARE(selectorNow(), kTokyo);
    }

    // The stop error is returned as is and the core stays up: the port is open and a start is
    // still refused.
    void failedStopKeepsTheCoreRunning()
    {
        QCOMPARE(startCore(m_configPath), QString());
        qputenv("BRINDLOW_CORE_STANDIN_STOP_ERROR", "cannot stop");
        QCOMPARE(stopCore(), QStringLiteral("cannot stop"));
        QVERIFY(portOpen());
        QVERIFY(startCore(m_configPath).contains(QStringLiteral("already running")));
        // The variable is read on every stop, so once it is unset the next stop succeeds and
        // closes the port.
        qunsetenv("BRINDLOW_CORE_STANDIN_STOP_ERROR");
        QCOMPARE(stopCore(), QString());
        QVERIFY(!portOpen());
    }
};

BRINDLOW_TEST_MAIN(TestCoreStandin)
#include "test_core_standin.moc"
