/*
 * Tests the connection controller, the class service, on top of ServiceFixture. The fixture
 * provides a private config location, the core and helpers such as connectService, selectorNow and
 * controlApi. The tests cover how the controller makes and keeps its secret, picks its control
 * port, writes the routing document privately and atomically when a subscription is selected, and
 * turns TUN on or off depending on privilege. They also check how connect, disconnect and a forced
 * disconnect drive the core, and how failures reach connectionFailed and the log. Two shared
 * mechanisms help: captureMessage collects log text while a test installs it, and noteSignal
 * records the order of signals into m_order while that pointer is set.
 */
#include "fakeBackend.h"
#include "privilege.h"
#include "serviceFixture.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sys/resource.h>

#include <csignal>

namespace {

// Every message of the process while a test runs, to check what reaches the logs.
QStringList capturedMessages;
// Holds the handler replaced by captureMessage so it can be chained to and put back afterwards.
QtMessageHandler previousHandler = nullptr;

// Collects the message and passes it on, so the handler installed before still sees it.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    capturedMessages.append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Keeps only the group and other bits; an empty result means owner-only access.
QFileDevice::Permissions othersAccess(const QString &path)
{
    return QFileInfo(path).permissions()
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
           | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Members of the outbound tagged proxy in document order, or an empty list when there is no such
// outbound.
QStringList selectorMembers(const QJsonObject &document)
{
    for (const QJsonValue &outbound : document.value(QStringLiteral("outbounds")).toArray()) {
        if (outbound[QLatin1String("tag")].toString() == QLatin1String("proxy")) {
            QStringList members;
            for (const QJsonValue &member : outbound[QLatin1String("outbounds")].toArray())
                members.append(member.toString());
            return members;
        }
    }
    return {};
}

// The type of the first inbound, used to tell a tun document from a mixed one.
QString firstInboundType(const QJsonObject &document)
{
    return document.value(QStringLiteral("inbounds")).toArray().at(0)[QLatin1String("type")].toString();
}

// The cache database and its -shm and -wal companions, which the tests expect to be removed.
const QStringList kCacheFiles { QStringLiteral("cache.db"), QStringLiteral("cache.db-shm"),
                                QStringLiteral("cache.db-wal") };

// A byte is written to each file so the test can see whether it was removed.
void createCacheFiles()
{
    for (const QString &name : kCacheFiles) {
        QFile file(ProgramState::appDataFile(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
}

// True as soon as one of the three cache files exists.
bool anyCacheFileLeft()
{
    for (const QString &name : kCacheFiles) {
        if (QFile::exists(ProgramState::appDataFile(name)))
            return true;
    }
    return false;
}

} // namespace

// The connection controller: its secret, the configuration it writes, starting and stopping the
// core stand-in, and what the pages see of it.
class TestService : public ServiceFixture
{
    Q_OBJECT

private slots:
    // The per-process fixture setup runs once, before the first test.
    void initTestCase() { setUpProcess(); }
    void init() { setUp(); }
    // Each test's forced privilege is undone before teardown so it cannot leak into the next test.
    void cleanup()
    {
        Privilege::forceElevatedForTesting(std::nullopt);
        tearDown();
        QFile::remove(ProgramState::appDataFile(QStringLiteral("config.json")));
        // failedWriteIsAFailure leaves a directory at the config path, so the path is removed both
        // as a file and as a directory tree.
        QDir(ProgramState::appDataFile(QStringLiteral("config.json"))).removeRecursively();
    }

    // The secret is 64 lower-case hex digits, stored in the settings, and the settings file is
    // owner-only.
    void secretIsMadeOnceAndKept()
    {
        const QString secret = m_service->clashSecret();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(secret).hasMatch(),
                 qPrintable(secret));
        QCOMPARE(ProgramState::setting(QStringLiteral("Service/clashSecret")), secret);
        QCOMPARE(othersAccess(AppSettings::create().fileName()), QFileDevice::Permissions());

        // A second controller reads the stored secret instead of making a new one, and reports the
        // same address, selector tag and config path.
        service again;
        QCOMPARE(again.clashSecret(), secret);
        QCOMPARE(again.clashApiAddress(), QStringLiteral("127.0.0.1:%1").arg(m_port));
        QCOMPARE(again.selectorTag(), QStringLiteral("proxy"));
        QCOMPARE(again.configFile(), ProgramState::appDataFile(QStringLiteral("config.json")));
    }

    // Only a port number from 1 to 65535 is taken from the variable; anything else falls back to
    // 9090.
    void controlApiPortOverride_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("address");
        QTest::newRow("unset") << QByteArray() << "127.0.0.1:9090";
        QTest::newRow("a port") << QByteArray("19190") << "127.0.0.1:19190";
        QTest::newRow("not a number") << QByteArray("0.0.0.0:80") << "127.0.0.1:9090";
        QTest::newRow("zero") << QByteArray("0") << "127.0.0.1:9090";
        QTest::newRow("too large") << QByteArray("70000") << "127.0.0.1:9090";
    }

    void controlApiPortOverride()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, address);
        if (value.isEmpty())
            qunsetenv(service::ControlApiPortVariable);
        else
            qputenv(service::ControlApiPortVariable, value);
        // A warning is expected only when a value was set and the default still came out: 70000
        // gives 9090 with a warning, while unset gives 9090 without one.
        if (address.endsWith(QLatin1String(":9090")) && !value.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not a port number")));
        service controller;
        QCOMPARE(controller.clashApiAddress(), address);
    }

    // Selecting kUrl exposes its two eligible tags, records the selection and writes the document
    // on a single line.
    void selectWritesPrivateConfig()
    {
        QSignalSpy tags(m_service.get(), &service::proxyTagsChanged);
        QSignalSpy selected(m_service.get(), &service::selectedSubscriptionChanged);
        QVERIFY(m_service->selectSubscription(kUrl));
        QCOMPARE(m_service->getProxyTags(), QStringList({ kVip, kStandard }));
        QCOMPARE(m_service->getSelectedSubscription(), kUrl);
        QCOMPARE(m_service->outbounds().size(), 3);

        const QString path = m_service->configFile();
        const QByteArray bytes = readFile(path);
        QVERIFY(!bytes.contains('\n'));
        const QJsonObject document = QJsonDocument::fromJson(bytes).object();
        // The written document has to match the controller: selector members, controller address
        // and secret.
        QCOMPARE(selectorMembers(document), QStringList({ kVip, kStandard }));
        const QJsonObject api
            = document[QLatin1String("experimental")][QLatin1String("clash_api")].toObject();
        QCOMPARE(api[QLatin1String("external_controller")].toString(), m_service->clashApiAddress());
        QCOMPARE(api[QLatin1String("secret")].toString(), m_service->clashSecret());
        QCOMPARE(othersAccess(path), QFileDevice::Permissions());
        // Written beside and renamed: nothing of the temporary file stays.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({ QStringLiteral("config.json*") }),
                 QStringList({ QStringLiteral("config.json") }));

        // Selecting again announces again and rewrites the file, still private.
        QFile::setPermissions(path,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(m_service->selectSubscription(kUrl));
        // Two selections give two emissions of each signal, even though the document did not
        // change.
        QCOMPARE(tags.count(), 2);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(othersAccess(path), QFileDevice::Permissions());
    }

    // Rows are a URL whose selection must be refused and the start of the warning expected for it.
    void selectRefuses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("warning");
        QTest::newRow("not stored") << "https://api.brindlow.example/api/subscribe?token=unknown"
                                    << "Subscription config not loaded:";
        QTest::newRow("no outbounds") << "https://api.brindlow.example/api/subscribe?token=empty"
                                      << "Subscription config has no outbounds:";
        QTest::newRow("no tier") << "https://api.brindlow.example/api/subscribe?token=untiered"
                                 << "Subscription has no tier-eligible tags:";
    }

    void selectRefuses()
    {
        QFETCH(QString, url);
        QFETCH(QString, warning);
        // The empty and untiered subscriptions are stored first, so their rows fail their own
        // checks rather than as not loaded.
        SubscriptionHandler *subscriptions = SubscriptionHandler::getInstance();
        QVERIFY(subscriptions->addSubJson(
            QStringLiteral("https://api.brindlow.example/api/subscribe?token=empty"),
            QJsonObject { { "outbounds", QJsonArray() } }));
        QVERIFY(subscriptions->addSubContent(
            QUrl(QStringLiteral("https://api.brindlow.example/api/subscribe?token=untiered")),
            nodeListBody()));
        // A good selection comes first, so the test can show that a refused one leaves it
        // untouched.
        QVERIFY(m_service->selectSubscription(kUrl));
        const QByteArray written = readFile(m_service->configFile());
        QSignalSpy tags(m_service.get(), &service::proxyTagsChanged);

        // The token of the URL stays out of the warning.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^\\[Service\\]\\[SelectSubscription\\]:  %1 .*"
                                              "token=<redacted>")
                                   .arg(QRegularExpression::escape(warning))));
        // A refusal emits nothing and keeps the selected subscription, the tags and the written
        // file byte for byte.
        QVERIFY(!m_service->selectSubscription(url));
        QCOMPARE(tags.count(), 0);
        QCOMPARE(m_service->getSelectedSubscription(), kUrl);
        QCOMPARE(m_service->getProxyTags(), QStringList({ kVip, kStandard }));
        QCOMPARE(readFile(m_service->configFile()), written);
    }

    void failedWriteIsAFailure()
    {
        // A directory where the file belongs: nothing can be written there.
        QVERIFY(QDir().mkpath(m_service->configFile()));
        QVERIFY(!m_service->selectSubscription(kUrl));
    }

    // The earlier document is over 1 KiB, so a 1 KiB file size limit is sure to cut the new write
    // short.
    void failedWriteKeepsThePreviousFile()
    {
        QVERIFY(m_service->selectSubscription(kUrl));
        const QByteArray previous = readFile(m_service->configFile());
        QVERIFY(previous.size() > 1024);

        // Files of this process may not grow past 1 KiB: the document can't be written whole.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = m_service->selectSubscription(kUrl);
        // The limit is restored before any check, so a failing check cannot leave later tests
        // under it.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

        QVERIFY(!written);
        // The failed write leaves the old file intact and no temporary file next to it.
        QCOMPARE(readFile(m_service->configFile()), previous);
        QCOMPARE(QDir(QFileInfo(m_service->configFile()).absolutePath())
                     .entryList({ QStringLiteral("config.json*") }),
                 QStringList({ QStringLiteral("config.json") }));
    }

    // Rows are privilege, whether a subscription is selected, the TUN state expected after
    // switching it on, and the first inbound type, with "" meaning no file is written.
    void tunFlag_data()
    {
        QTest::addColumn<bool>("elevated");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("inbound");
        QTest::newRow("elevated, routes loaded") << true << true << true << "tun";
        QTest::newRow("elevated, nothing selected") << true << false << true << "";
        QTest::newRow("not elevated") << false << true << false << "mixed";
    }

    void tunFlag()
    {
        QFETCH(bool, elevated);
        QFETCH(bool, selected);
        QFETCH(bool, on);
        QFETCH(QString, inbound);
        // Privilege is forced for this test only; cleanup puts it back.
        Privilege::forceElevatedForTesting(elevated);
        if (selected)
            QVERIFY(m_service->selectSubscription(kUrl));
        QSignalSpy changed(m_service.get(), &service::tunEnabledChanged);

        m_service->setTunEnabled(true);
        QCOMPARE(m_service->getTunEnabled(), on);
        // The flag signals only when it actually changes: elevated rows get 1 and then 2, and the
        // not-elevated row gets 0 both times.
        QCOMPARE(changed.count(), on ? 1 : 0);
        QCOMPARE(m_service->getHasPrivileges(), elevated);
        if (inbound.isEmpty())
            QVERIFY(!QFile::exists(m_service->configFile()));
        else
            QCOMPARE(firstInboundType(readJson(m_service->configFile())), inbound);

        // Off always works.
        m_service->setTunEnabled(false);
        QVERIFY(!m_service->getTunEnabled());
        QCOMPARE(changed.count(), on ? 2 : 0);
    }

    void connectStartsTheCoreWithTheConfig()
    {
        // Cache files from a previous run are planted first, to show that connecting removes them
        // before the core starts.
        createCacheFiles();
        QSignalSpy connected(m_service.get(), &service::isConnectedChanged);
        connectService();
        QCOMPARE(connected.count(), 1);
        QVERIFY(NetworkHandler::isTunnelActive());
        QVERIFY(NetworkHandler::isRouteRecoveryActive());
        // The core opened the controller and the cache file the written document names; the
        // leftovers of the last run were removed before.
        QVERIFY(controlApiOpen());
        // cache.db exists again because the core creates it from the document, while the planted
        // -wal file does not come back.
        QVERIFY(QFile::exists(ProgramState::appDataFile(QStringLiteral("cache.db"))));
        QVERIFY(!QFile::exists(ProgramState::appDataFile(QStringLiteral("cache.db-wal"))));
        QCOMPARE(selectorNow(), m_service->getSelectedProxy());
        // Only with the secret.
        QCOMPARE(controlApi("GET", QStringLiteral("/proxies/proxy"), QStringLiteral("wrong")).status, 401);
    }

    // The start error is set and a subscription selected, so the failure comes from the core and
    // not from a missing document.
    void startFailureIsReported()
    {
        qputenv("BRINDLOW_CORE_STANDIN_START_ERROR", "boom");
        createCacheFiles();
        QVERIFY(m_service->selectSubscription(kUrl));
        QSignalSpy connected(m_service.get(), &service::isConnectedChanged);
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        QTest::ignoreMessage(QtWarningMsg,
                             "[Service][ToggleConnection][Desktop]: Failed to start VPN: \"boom\"");
        m_service->ToggleConnection();
        // The core's text reaches connectionFailed unchanged, no connected signal fires, no tunnel
        // is up and the planted cache files are gone.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("boom"));
        QVERIFY(!m_service->getIsConnected());
        QCOMPARE(connected.count(), 0);
        QVERIFY(!NetworkHandler::isTunnelActive());
        QVERIFY(!anyCacheFileLeft());
    }

    void disconnectClearsState()
    {
        connectService();
        QVERIFY(!m_service->getSelectedProxy().isEmpty());
        // The cache files are planted again and route recovery is started, so the disconnect's
        // cleanup and its effect on recovery can be checked.
        createCacheFiles();
        NetworkHandler::beginRouteRecovery(0);

        QList<QByteArray> order;
        for (const char *name :
             { "isConnectedChanged", "proxyTagsChanged", "autoRouteChanged", "selectedProxyChanged" }) {
            const QByteArray signal = name;
            // indexOfSignal needs a signature, so "()" is appended; a missing or renamed signal
            // gives -1 and fails here.
            const int index = service::staticMetaObject.indexOfSignal(signal + "()");
            QVERIFY(index >= 0);
            QObject::connect(m_service.get(), service::staticMetaObject.method(index), this,
                             metaObject()->method(metaObject()->indexOfSlot("noteSignal()")));
        }
        // The pointer is set only around the toggle, so signals sent before or after are not
        // recorded.
        m_order = &order;
        m_service->ToggleConnection();
        m_order = nullptr;

        QVERIFY(!m_service->getIsConnected());
        QVERIFY(m_service->getProxyTags().isEmpty());
        QVERIFY(m_service->outbounds().isEmpty());
        QVERIFY(m_service->getSelectedProxy().isEmpty());
        QVERIFY(!m_service->getAutoRoute());
        // Disconnecting clears tags, outbounds, selected proxy and autoRoute but keeps the chosen
        // subscription, and route recovery stays active.
        QCOMPARE(m_service->getSelectedSubscription(), kUrl);
        QVERIFY(!anyCacheFileLeft());
        QVERIFY(!NetworkHandler::isTunnelActive());
        QVERIFY(NetworkHandler::isRouteRecoveryActive());
        QVERIFY(!controlApiOpen());
        // The automatic default route had set autoRoute, so all four announce, in this order.
        QCOMPARE(order,
                 QList<QByteArray>({ "isConnectedChanged", "proxyTagsChanged", "autoRouteChanged",
                                     "selectedProxyChanged" }));
    }

    // Rows are whether the disconnect is forced, whether the controller still counts as connected
    // afterwards, and the warning expected.
    void failedStopIsReported_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("stillConnected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("toggle") << false << true
                                << "[Service][ToggleConnection][Desktop]: Failed to stop VPN: \"stuck core\"";
        QTest::newRow("forced") << true << false
                                << "[Service][ForceDisconnect]: Failed to stop VPN: \"stuck core\"";
    }

    void failedStopIsReported()
    {
        QFETCH(bool, forced);
        QFETCH(bool, stillConnected);
        QFETCH(QString, warning);
        connectService();
        qputenv("BRINDLOW_CORE_STANDIN_STOP_ERROR", "stuck core");
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        if (forced)
            m_service->forceDisconnect();
        else
            m_service->ToggleConnection();
        // A failed toggle keeps the connection. A forced disconnect drops it and its tags and
        // proxy anyway. Both report the core's text once.
        QCOMPARE(m_service->getIsConnected(), stillConnected);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("stuck core"));
        if (forced) {
            QVERIFY(m_service->getProxyTags().isEmpty());
            QVERIFY(m_service->getSelectedProxy().isEmpty());
        }
    }

    // With nothing connected, a forced disconnect emits nothing and does not start route recovery.
    void forceDisconnectWhenIdleDoesNothing()
    {
        QSignalSpy tags(m_service.get(), &service::proxyTagsChanged);
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        m_service->forceDisconnect();
        QCOMPARE(tags.count(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!NetworkHandler::isRouteRecoveryActive());
    }

    void reconnectWithoutSelectingFails()
    {
        connectService();
        m_service->ToggleConnection();
        QVERIFY(!m_service->getIsConnected());

        // The tags went with the disconnect; the core starts from the old file and is given up.
        QSignalSpy connected(m_service.get(), &service::isConnectedChanged);
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        m_service->ToggleConnection();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("VPN service started without available routes"));
        QVERIFY(!m_service->getIsConnected());
        // Two connected signals: on when the core starts, then off when it is given up for lack of
        // routes; the control API is closed again.
        QCOMPARE(connected.count(), 2);
        QVERIFY(!controlApiOpen());
    }

    void loadSubscriptionKeepsSecretsOutOfTheLog()
    {
        // A local backend serves the node list, so the first load succeeds, and the second load
        // goes to a closed port so it fails.
        FakeBackend backend;
        QVERIFY(!backend.start().isEmpty());
        backend.route("GET", QStringLiteral("/api/subscribe"),
                      [](const FakeRequest &) { return FakeResponse::text(nodeListBody()); });
        const QString url = backend.baseUrl() + QStringLiteral("/api/subscribe?token=SeCrEtToKeN0042");

        capturedMessages.clear();
        // Messages are captured only while the two loads run; the earlier handler is put back
        // right after.
        previousHandler = qInstallMessageHandler(captureMessage);
        QSignalSpy tags(m_service.get(), &service::proxyTagsChanged);
        m_service->LoadSubscription(url);
        m_service->LoadSubscription(
            QStringLiteral("http://127.0.0.1:%1/api/subscribe?token=SeCrEtToKeN0042").arg(closedPort()));
        qInstallMessageHandler(previousHandler);

        // Every link, the older ss form too, became a route; the free one stays in the list
        // here because this path knows no tiers.
        QCOMPARE(tags.count(), 3);
        QCOMPARE(m_service->getProxyTags(), QStringList({ kVip, kStandard, kFree }));
        QCOMPARE(SubscriptionHandler::getInstance()->getSubscription(url).tags,
                 QList<QString>({ kVip, kStandard, kFree }));
        QCOMPARE(selectorMembers(readJson(m_service->configFile())), QStringList({ kVip, kStandard, kFree }));
        // Loading a subscription does not select it.
        QVERIFY(m_service->getSelectedSubscription().isEmpty());

        const QString log = capturedMessages.join(QLatin1Char('\n'));
        // The failure must be logged, while neither the URL's token nor any node credential may
        // appear in the log.
        QVERIFY(log.contains(QLatin1String("Failed to load subscription:")));
        for (const QString &secret :
             { QStringLiteral("SeCrEtToKeN0042"), kNodePassword, kNodeUuid, QStringLiteral("hkpass") })
            QVERIFY2(!log.contains(secret), qPrintable(secret));
    }

public slots:
    // Records the name of the signal that called it, and only while m_order is set.
    void noteSignal()
    {
        if (m_order)
            m_order->append(QByteArray(sender()->metaObject()->method(senderSignalIndex()).name()));
    }

private:
    // Points to a list local to disconnectClearsState while its toggle runs; it is null otherwise,
    // so stray signals are ignored.
    QList<QByteArray> *m_order = nullptr;
};

BRINDLOW_TEST_MAIN(TestService)
#include "test_service.moc"
