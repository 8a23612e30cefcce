/*
 * Tests how the service picks and switches routes through the core's control API. After
 * connectService, the default route comes from the remembered selection or from the subscription's
 * automatic set. Refused PUTs, counted by an environment variable, trigger retries whose delays
 * are recorded in m_retryWaits; once the last try fails, the connection ends with
 * connectionFailed. Page switches are checked both while disconnected and while connected, and the
 * selection is remembered in settings. onNextControlApiAnswer fires a disconnect or reconnect
 * while a request waits, to show that late answers are ignored.
 */
#include "serviceFixture.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>

// Routes through the core's control API: the default route after connecting with its retries,
// the pages' route switches, and answers that arrive after the connection has gone.
class TestServiceRoutes : public ServiceFixture
{
    Q_OBJECT

private:
    // Runs `action` once, inside the nested event loop of the next control-API request, right
    // when its answer has arrived and before the request returns to its caller.
    void onNextControlApiAnswer(std::function<void()> action)
    {
        // Only replies whose path starts with /proxies/ trigger the action; other traffic on the
        // same manager passes through.
        QNetworkAccessManager *manager = NetworkHandler::getDirectInstance()->networkManager();
        // The connection handle lives in a shared_ptr so that the lambda, stored inside that same
        // connection, can disconnect itself after its first match.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(manager, &QNetworkAccessManager::finished, this,
                              [connection, action](QNetworkReply *reply) {
                                  if (!reply->url().path().startsWith(QLatin1String("/proxies/")))
                                      return;
                                  // Disconnected before the action runs, so control-API requests
                                  // the action issues itself cannot trigger it again.
                                  QObject::disconnect(*connection);
                                  action();
                              });
    }

    static QString remembered()
    {
        // Reads the raw setting under the key the subscription's selection is stored with.
        const QString key = selectionSettingsKey(kUrl);
        return ProgramState::setting(key);
    }

private slots:
    void initTestCase() { setUpProcess(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void defaultRouteFollowsTheSubscriptionsRules_data()
    {
        // "nothing remembered" falls back to the automatic VIP route. A remembered standard
        // cluster is used as it stands, with auto off.
        QTest::addColumn<QString>("rememberedTag");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("automatic");
        // The VIP tier's automatic set is the one VIP route.
        QTest::newRow("nothing remembered") << QString() << kVip << true;
        QTest::newRow("remembered cluster") << kStandard << kStandard << false;
    }

    void defaultRouteFollowsTheSubscriptionsRules()
    {
        QFETCH(QString, rememberedTag);
        QFETCH(QString, expected);
        QFETCH(bool, automatic);
        if (!rememberedTag.isEmpty())
            SubscribeHandler::getInstance()->rememberTagSelection(kUrl, rememberedTag);
        QSignalSpy proxy(m_service.get(), &service::selectedProxyChanged);

        connectService();
        QCOMPARE(m_service->getSelectedProxy(), expected);
        QCOMPARE(m_service->getAutoRoute(), automatic);
        // Exactly one change for the whole connect; the empty wait list shows the first PUT was
        // accepted.
        QCOMPARE(proxy.count(), 1);
        QVERIFY(m_retryWaits.isEmpty());
        // The core took it: the PUT carried the secret as a bearer token.
        QCOMPARE(selectorNow(), expected);
    }

    void defaultRouteRetries_data()
    {
        // The first `refused` PUTs are refused, and each refusal before the last try schedules the
        // next delay. For example, 2 refused: the first try and the first retry fail, so the waits
        // are 600 and 1400 and the third try succeeds. 4 refused exhausts all four tries and fails
        // the connection.
        QTest::addColumn<int>("refused");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<bool>("connected");
        QTest::newRow("accepted at the third try") << 2 << QList<int>({ 600, 1400 }) << true;
        QTest::newRow("accepted at the last try") << 3 << QList<int>({ 600, 1400, 3000 }) << true;
        QTest::newRow("never accepted") << 4 << QList<int>({ 600, 1400, 3000 }) << false;
    }

    void defaultRouteRetries()
    {
        QFETCH(int, refused);
        QFETCH(QList<int>, waits);
        QFETCH(bool, connected);
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", QByteArray::number(refused));
        QSignalSpy failed(m_service.get(), &service::connectionFailed);

        connectService();
        // The first try was refused inside ToggleConnection; the rest run from timers.
        QVERIFY(m_service->getSelectedProxy().isEmpty());
        QVERIFY(!m_service->getAutoRoute());
        if (!connected) {
            QTest::ignoreMessage(
                QtWarningMsg,
                "[Service][Connected]: Failed to apply default outbound after startup: \"JP-VIP-1\"");
        }
        // QTRY is needed because the retries run from timers after connectService has returned.
        QTRY_COMPARE(m_retryWaits, waits);
        if (connected) {
            QTRY_COMPARE(m_service->getSelectedProxy(), kVip);
            QVERIFY(m_service->getAutoRoute());
            QVERIFY(m_service->getIsConnected());
            QCOMPARE(selectorNow(), kVip);
            QCOMPARE(failed.count(), 0);
        } else {
            QTRY_COMPARE(failed.count(), 1);
            QCOMPARE(failed.at(0).at(0).toString(),
                     QStringLiteral("VPN service did not accept the selected route"));
            QVERIFY(!m_service->getIsConnected());
            QVERIFY(m_service->getSelectedProxy().isEmpty());
            // After the final refusal the connection is torn down, and the control API is closed
            // too.
            QVERIFY(!controlApiOpen());
        }
    }

    void disconnectDuringTheRetryWaitEndsTheRun()
    {
        // With one refusal, a single retry is scheduled before the disconnect.
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", "1");
        connectService();
        m_service->ToggleConnection();
        QVERIFY(!m_service->getIsConnected());
        QSignalSpy proxy(m_service.get(), &service::selectedProxyChanged);
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        // The pending retry fires and finds nothing to do.
        QTest::qWait(0);
        QTest::qWait(0);
        QCOMPARE(m_retryWaits, QList<int>({ 600 }));
        QCOMPARE(proxy.count(), 0);
        QCOMPARE(failed.count(), 0);
    }

    void switchWhileDisconnected_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("rememberedValue");
        // Each row gives the form stored in settings: a named route as a cluster entry, an
        // automatic choice as the auto marker.
        QTest::newRow("route") << false << kStandard << "[[cluster]]SG::standard";
        QTest::newRow("automatic") << true << kVip << "[[auto]]";
    }

    void switchWhileDisconnected()
    {
        QFETCH(bool, automatic);
        QFETCH(QString, tag);
        QFETCH(QString, rememberedValue);
        // Only a subscription is selected, with no connection, so the switch is applied locally
        // and remembered.
        QVERIFY(m_service->selectSubscription(kUrl));
        QSignalSpy proxy(m_service.get(), &service::selectedProxyChanged);
        QSignalSpy autoRoute(m_service.get(), &service::autoRouteChanged);

        QVERIFY(automatic ? m_service->selectProxyAuto(tag) : m_service->selectProxy(tag));
        QCOMPARE(m_service->getSelectedProxy(), tag);
        QCOMPARE(m_service->getAutoRoute(), automatic);
        QCOMPARE(proxy.count(), 1);
        QCOMPARE(autoRoute.count(), automatic ? 1 : 0);
        QCOMPARE(remembered(), rememberedValue);

        // The same tag again changes nothing; a tag outside the routes is refused outright.
        QVERIFY(automatic ? m_service->selectProxyAuto(tag) : m_service->selectProxy(tag));
        QCOMPARE(proxy.count(), 1);
        // kFree lies outside this subscription's routes, and the lower-case tag is refused, so
        // matching depends on case.
        QVERIFY(!m_service->selectProxy(kFree));
        QVERIFY(!m_service->selectProxyAuto(QStringLiteral("jp-vip-1")));
        QCOMPARE(m_service->getSelectedProxy(), tag);
    }

    void switchWhileConnected()
    {
        connectService();
        QCOMPARE(m_service->getSelectedProxy(), kVip);
        QVERIFY(m_service->getAutoRoute());

        QVERIFY(m_service->selectProxy(kStandard));
        QCOMPARE(m_service->getSelectedProxy(), kStandard);
        QVERIFY(!m_service->getAutoRoute());
        // Each switch while connected reaches the core's selector at once, and autoRoute follows
        // the kind of switch.
        QCOMPARE(selectorNow(), kStandard);

        QVERIFY(m_service->selectProxyAuto(kVip));
        QCOMPARE(m_service->getSelectedProxy(), kVip);
        QVERIFY(m_service->getAutoRoute());
        QCOMPARE(selectorNow(), kVip);
    }

    void refusedSwitchChangesNothing()
    {
        // The first refusal meets the default route, whose retry then waits far beyond this
        // test; the second meets the switch.
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", "2");
        // Every retry waits an hour, so the default route's pending retry never fires during the
        // test.
        m_service->setRetryDelayForTesting([](int) { return 3'600'000; });
        connectService();
        QVERIFY(m_service->getSelectedProxy().isEmpty());
        QSignalSpy proxy(m_service.get(), &service::selectedProxyChanged);
        QSignalSpy autoRoute(m_service.get(), &service::autoRouteChanged);

        QVERIFY(!m_service->selectProxy(kStandard));
        QVERIFY(m_service->getSelectedProxy().isEmpty());
        QVERIFY(!m_service->getAutoRoute());
        QCOMPARE(proxy.count(), 0);
        QCOMPARE(autoRoute.count(), 0);
        // Remembered all the same, for the next connection.
        QCOMPARE(remembered(), QStringLiteral("[[cluster]]SG::standard"));
    }

    // The user disconnects while one of the default route's requests waits for its answer.
    void lateAnswerAfterDisconnect_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("attempt");
        QTest::newRow("late success") << 0 << 0;
        QTest::newRow("late refusal") << 1 << 0;
        QTest::newRow("late refusal of the last try") << 4 << 3;
    }

    void lateAnswerAfterDisconnect()
    {
        QFETCH(int, refused);
        QFETCH(int, attempt);
        qputenv("BRINDLOW_CORE_STANDIN_REFUSE_PUTS", QByteArray::number(refused));
        QVERIFY(m_service->selectSubscription(kUrl));
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        QSignalSpy autoRoute(m_service.get(), &service::autoRouteChanged);
        bool disconnectedInside = false;
        const auto disconnectOnAnswer = [&] {
            onNextControlApiAnswer([&] {
                m_service->ToggleConnection();
                disconnectedInside = !m_service->getIsConnected();
            });
        };
        // Retries run at once. The hook is armed when the attempt-th delay is scheduled, so it
        // catches the answer to the request that follows.
        m_service->setRetryDelayForTesting([&](int scheduled) {
            m_retryWaits.append(scheduled);
            if (m_retryWaits.size() == attempt)
                disconnectOnAnswer();
            return 0;
        });
        if (attempt == 0)
            disconnectOnAnswer();

        m_service->ToggleConnection();
        QTRY_VERIFY(disconnectedInside);
        QVERIFY(!m_service->getIsConnected());
        QVERIFY(m_service->getSelectedProxy().isEmpty());
        QVERIFY(!m_service->getAutoRoute());
        QCOMPARE(autoRoute.count(), 0);
        // A zero wait lets any queued reaction to the late answer run before the failure count is
        // read.
        QTest::qWait(0);
        QCOMPARE(failed.count(), 0);
        // Only the first `attempt` delays were scheduled, so a late answer schedules no further
        // retry.
        QCOMPARE(m_retryWaits, service::kRetryDelaysMs.mid(0, attempt));
    }

    void lateAnswerAfterReconnect()
    {
        // Disconnected and connected again while the first connection's request waited: its
        // answer is not the new connection's, whose own default route decides.
        SubscribeHandler::getInstance()->rememberTagSelection(kUrl, kStandard);
        QVERIFY(m_service->selectSubscription(kUrl));
        QSignalSpy failed(m_service.get(), &service::connectionFailed);
        onNextControlApiAnswer([&] {
            m_service->ToggleConnection();
            QVERIFY(m_service->selectSubscription(kUrl));
            SubscribeHandler::getInstance()->rememberAutoSelection(kUrl);
            m_service->ToggleConnection();
        });
        // This toggle returns only after the nested action has run, so the checks below see the
        // second connection.
        m_service->ToggleConnection();
        QVERIFY(m_service->getIsConnected());
        QCOMPARE(m_service->getSelectedProxy(), kVip);
        QVERIFY(m_service->getAutoRoute());
        QCOMPARE(selectorNow(), kVip);
        QCOMPARE(failed.count(), 0);
    }
};

BRINDLOW_TEST_MAIN(TestServiceRoutes)
#include "test_serviceRoutes.moc"
