/*
 * Shared ground for the store tests: endpoint paths taken from the API table, a signal log that
 * marks what the store emitted while it was loading, and a fixture base class. The fixture starts
 * the fake backend once per test case with its data sets and, before each test, logs out, resets
 * the backend and writes a settings file set to English. Tests build a StoreHandler, attach a
 * SignalLog to it, drive a call, then read the log and the requests the backend recorded.
 */
#pragma once

#include "apiEndpoints.h"
#include "appSettings.h"
#include "authHandler.h"
#include "backendBench.h"
#include "demoAccount.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "storeHandler.h"
#include "testEnvironment.h"
#include "versionChecker.h"

#include <QSignalSpy>

// Lets FakeResponse travel inside a QVariant, as QTest data columns and signal arguments need.
Q_DECLARE_METATYPE(FakeResponse)

namespace StoreTest {

using ApiEndpoints::Internal::Index;
// Wrapper so the constants below read as short paths from the endpoint table.
inline QString pathOf(Index index)
{
    return ApiEndpoints::pathOf(index);
}
// Inline constants are computed once when the program starts, so ApiEndpoints must be usable at
// that point; each path is the form the backend records requests under.
inline const QString siteConfigPath = pathOf(Index::CommonSiteConfig);
inline const QString plansPath = pathOf(Index::SubscribeList);
inline const QString methodsPath = pathOf(Index::PortalPaymentMethod);
inline const QString prePath = pathOf(Index::OrderPre);
inline const QString purchasePath = pathOf(Index::OrderPurchase);
inline const QString renewalPath = pathOf(Index::OrderRenewal);
inline const QString resetPath = pathOf(Index::OrderReset);
inline const QString userSubscribePath = pathOf(Index::UserSubscribe);
inline const QString checkoutPath = pathOf(Index::PortalOrderCheckout);
inline const QString detailPath = pathOf(Index::OrderDetail);
inline const QString loginPath = pathOf(Index::AuthLogin);
// Path the version document is served from; waitPastReplies delays it to order replies.
inline const QString versionPath = QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json");
inline const QString updateUrl = QStringLiteral("https://brindlow.example/download");
inline constexpr int demoUser = Demo::UserId;
// A second account, so tests can move the store from one user to another.
inline constexpr int telephoneUser = 1002;

// The store's signals in the order they came; a text follows its signal's name, and " loading"
// marks a signal whose receivers saw isLoading set.
class SignalLog : public SignalRecorder
{
public:
    // The lambda is asked at the moment each signal arrives, which is what adds " loading" to an
    // entry.
    explicit SignalLog(StoreHandler &store)
        : SignalRecorder([&store] { return store.isLoading(); })
    {
// Stringizing the signal's name makes the entry text match the member's name exactly.
#define BRINDLOW_LOG(name) record(&store, &StoreHandler::name, QStringLiteral(#name))
        BRINDLOW_LOG(isLoadingChanged);
        BRINDLOW_LOG(siteConfigChanged);
        BRINDLOW_LOG(subscriptionsChanged);
        BRINDLOW_LOG(paymentMethodsChanged);
        BRINDLOW_LOG(storeDataChanged);
        BRINDLOW_LOG(preOrderChanged);
        BRINDLOW_LOG(orderPreviewChanged);
#undef BRINDLOW_LOG
        recordWith(&store, &StoreHandler::orderCreated,
                   [](const QString &orderNo) { return QStringLiteral("orderCreated: ") + orderNo; });
        recordWith(&store, &StoreHandler::checkoutReady,
                   [](const QString &checkoutUrl, const QString &type, const QString &payUrl,
                      const QString &qrCode, const QString &urlScheme) {
                       // Fields are joined with '|', so an empty field shows as two bars side by
                       // side.
                       return QStringLiteral("checkoutReady: ")
                           + QStringList { checkoutUrl, type, payUrl, qrCode, urlScheme }.join(
                               QLatin1Char('|'));
                   });
        recordWith(&store, &StoreHandler::balanceCheckoutCompleted, [](const QString &orderNo) {
            return QStringLiteral("balanceCheckoutCompleted: ") + orderNo;
        });
        recordWith(&store, &StoreHandler::orderStatusUpdated, [](const QString &orderNo, int status) {
            return QStringLiteral("orderStatusUpdated: %1 %2").arg(orderNo).arg(status);
        });
        recordWith(&store, &StoreHandler::orderStatusFailed,
                   [](const QString &orderNo, const QString &error) {
                       return QStringLiteral("orderStatusFailed: %1 %2").arg(orderNo, error);
                   });
        recordWith(&store, &StoreHandler::operationFailed,
                   [](const QString &error) { return QStringLiteral("operationFailed: ") + error; });
    }

    // Matches a whole entry, so "x" does not match "x loading".
    bool contains(const QString &entry) const
    {
        return entries.contains(entry);
    }
    // Entries that start with `prefix`.
    QStringList named(const QString &prefix) const
    {
        QStringList matching;
        for (const QString &entry : entries) {
            if (entry.startsWith(prefix))
                matching.append(entry);
        }
        return matching;
    }
    // The texts of operationFailed, in order.
    QStringList failures() const
    {
        QStringList texts;
        // Each entry is copied, so chopping the suffix leaves the log itself unchanged.
        for (QString entry : named(QStringLiteral("operationFailed: "))) {
            if (entry.endsWith(QLatin1String(" loading")))
                entry.chop(8);
            // 17 is the length of "operationFailed: ", leaving only the error text.
            texts.append(entry.mid(17));
        }
        return texts;
    }
    bool loadEnded() const
    {
        // Only a final storeDataChanged without " loading" counts, that is one sent after
        // isLoading had gone false.
        return !entries.isEmpty() && entries.last() == QLatin1String("storeDataChanged");
    }
    void clear()
    {
        entries.clear();
    }
};

} // namespace StoreTest

// What the store tests stand on: the fake backend in-process with its demo data, the website
// address of the version document, an empty settings file and nobody logged in before each test.
class StoreHandlerFixture : public QObject
{
protected:
    // Declared before the two references below, so they bind to an already constructed bench.
    BackendBench m_bench;
    FakeBackend &m_backend = m_bench.backend;
    const QHash<QString, QJsonValue> &m_fixtures = m_bench.keptData;
    AuthHandler *auth() const { return AuthHandler::getInstance(); }

    void startBackend()
    {
        // Credentials are kept in memory before the backend starts, so no test touches a real
        // store of secrets.
        BackendBench::useMemoryCredentials();
        QVERIFY(m_bench.start({ QStringLiteral("accounts"), QStringLiteral("subscriptions"),
                                QStringLiteral("plans"), QStringLiteral("store"),
                                QStringLiteral("site_config") }));
    }

    void resetState()
    {
        // Logging out first lets the store handlers of the previous test see the end of their
        // session before the backend data is reset.
        auth()->logout();
        m_bench.reset();
        QSettings settings = AppSettings::create();
        // English with the preference marked as saved, so no language prompt or guess interferes
        // with translated names.
        settings.setValue(QStringLiteral("Language/language"), QStringLiteral("en"));
        settings.setValue(QStringLiteral("Language/languagePreferenceSaved"), true);
        settings.sync();
        VersionChecker::getInstance()->setUpdateUrl(StoreTest::updateUrl);
        // Orders start empty in every test, whatever the previous one created.
        m_backend.replaceData(QStringLiteral("orders"), QJsonArray());
    }

    // A restored session of `userId`, as start-up restores one: no request goes out.
    QString restoreSession(int userId = StoreTest::demoUser)
    {
        // The account must exist: the pointer is used without a check.
        const auto account = m_backend.data().accountById(userId);
        const QString email = account->value(QLatin1String("email")).toString();
        // An account without an email is restored by its telephone number instead.
        return m_bench.restoreSession(
            userId, email.isEmpty() ? account->value(QLatin1String("telephone")).toString() : email);
    }

    // A log-in with the password, which the silent re-login of a session renewal needs.
    void logInWithPassword()
    {
        QVERIFY(auth()->login(Demo::Email, Demo::Password));
        // The log-in request itself is cleared, so tests count only the requests they cause.
        m_backend.clearRequests();
    }

    bool loadAndWait(StoreHandler &store, StoreTest::SignalLog &log, bool force = false)
    {
        // A load that was not started returns false at once, without waiting.
        if (!store.loadStoreData(force))
            return false;
        // Waits for the end signal with QTest's default time limit of five seconds.
        return QTest::qWaitFor([&] { return log.loadEnded(); });
    }

    // Waits until every reply the backend sends within `ms` from now has reached the client: a
    // request answered after that delay comes back after them.
    void waitPastReplies(int ms)
    {
        // Only the next reply for the version document is held back by `ms`.
        m_backend.delay(StoreTest::versionPath, ms, 1);
        bool answered = false;
        // The context object ends the callbacks' life with this function, so a late reply cannot
        // touch `answered` afterwards.
        QObject context;
        NetworkHandler::getDirectInstance()
            ->request()
            .url(QUrl(m_backend.versionDocumentUrl()))
            .getAsync(
                &context, [&answered](const QJsonDocument &) { answered = true; },
                [&answered](const NetworkError &) { answered = true; });
        // A failure also sets `answered`, so an error ends the wait as a reply does.
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 10000));
    }

    QJsonObject requestBody(const QString &path, int index = -1) const
    {
        const QList<FakeRequest> sent = m_backend.requestsTo(path);
        // An index below zero selects the last request; with no request to the path the body is an
        // empty object.
        return sent.isEmpty() ? QJsonObject() : sent.at(index < 0 ? sent.size() - 1 : index).json();
    }
};
