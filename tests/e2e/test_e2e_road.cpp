#include "apiEndpoints.h"
#include "appProcess.h"
#include "databaseHandler.h"
#include "demoAccount.h"
#include "e2eSupport.h"
#include "networkTestSupport.h"
#include "routeSelection.h"
#include "routeTags.h"
#include "subscription.h"
#include "subscriptionSettings.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QJsonArray>

namespace {

const QString kLoginPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::AuthLogin);
const QString kListPath = ApiEndpoints::pathOf(ApiEndpoints::Internal::UserSubscribe);

// Both demo plans stored in the database, each with the tier the fetch learnt.
bool bothPlansStored()
{
    const QStringList urls = E2E::storedSubscriptionUrls();
    if (urls.size() != 2)
        return false;
    for (const QString &url : urls) {
        if (storedSubscriptionTier(url).isEmpty())
            return false;
    }
    return true;
}

// Every request for the plan list carried this token, as the session sends it.
bool listRequestsCarry(const FakeBackend &backend, const QString &token)
{
    const QList<FakeRequest> requests = backend.requestsTo(kListPath);
    for (const FakeRequest &request : requests) {
        if (request.header("Authorization") != token.toUtf8())
            return false;
    }
    return !requests.isEmpty();
}

QList<QString> storedTags(const QString &url)
{
    if (!DatabaseHandler::getInstance()->initializeDatabase())
        return {};
    SubscriptionHandler::getInstance()->loadFromDatabase();
    const QList<QString> tags = SubscriptionHandler::getInstance()->getSubscription(url).tags;
    DatabaseHandler::getInstance()->close();
    return tags;
}

} // namespace

// The road a user takes, through the real program: a stored session is restored, the plans and
// their node lists are fetched and stored, the user picks a route of the VIP plan; the program
// then runs again as the elevated copy that a connect request starts, resumes the connection and
// the core's selector takes the route the user picked.
class TestE2ERoad : public QObject
{
    Q_OBJECT

private slots:
    void restoreFetchConnectSelect()
    {
        // After a restore the plans are loaded by the connection page as it becomes active; the
        // shell hosts a placeholder of that page until the page itself lands.
        QSKIP("the connection page that loads the plans after a restore is still a placeholder");
        FakeBackend backend;
        QVERIFY(!backend.start().isEmpty());

        // A session as an earlier log-in left it in the settings file.
        QNetworkRequest login(QUrl(backend.baseUrl() + kLoginPath));
        login.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QJsonObject body { { "email", Demo::Email }, { "password", Demo::Password } };
        const QString token = E2E::exchange(login, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact))
                                  .value("data")
                                  .toObject()
                                  .value("token")
                                  .toString();
        QVERIFY(!token.isEmpty());
        ProgramState::writeSession(token, Demo::Email, "email");

        const quint16 port = freePort();
        QVERIFY(port != 0);
        const QProcessEnvironment environment = E2E::programEnvironment(backend, port);

        // First run: the gate opens, the session is restored without a log-in, the plans are
        // fetched and stored.
        {
            AppProcess app;
            app.setEnvironment(environment);
            QVERIFY(app.start());
            QVERIFY2(E2E::waitFor(bothPlansStored), "the plans were not stored with their tiers");
            QCOMPARE(backend.requestsTo(kLoginPath).size(), 1); // only the test's own
            QVERIFY(listRequestsCarry(backend, token));
            QVERIFY2(!app.output().contains(token), "the session token reached the output");
        }

        // The user picks a VIP route of the VIP plan, in another country than the route the core
        // starts on.
        QString vipUrl;
        for (const QString &url : E2E::storedSubscriptionUrls()) {
            if (storedSubscriptionTier(url) == QLatin1String("vip"))
                vipUrl = url;
        }
        QVERIFY2(!vipUrl.isEmpty(), "no VIP subscription was stored");
        const QList<QString> eligible = filterTagsForTier(storedTags(vipUrl), SubscriptionTier::Vip);
        QVERIFY(!eligible.isEmpty());
        QString chosen;
        for (const QString &tag : eligible) {
            if (chosen.isEmpty() && isVipTag(tag) && clusterFromTag(tag) != clusterFromTag(eligible.first()))
                chosen = tag;
        }
        QVERIFY2(!chosen.isEmpty(), "the VIP plan has VIP routes in one country only");
        QVERIFY(RouteSelection::rememberTagSelection(vipUrl, chosen, SubscriptionTier::Vip));
        const QList<QString> picked = tagsInCluster(eligible, routeClusterKeyForTag(chosen));

        // Connect asks for elevation: the pending plan waits for the elevated copy.
        AppSettings::create().setValue("Service/pendingConnectSubscription", vipUrl);
        const qsizetype listsBefore = backend.requestsTo(kListPath).size();

        // Second run, elevated: restores the session, fetches again, connects the pending plan.
        AppProcess elevated({ "--tun-enabled" });
        elevated.setEnvironment(environment);
        QVERIFY(elevated.start());
        QJsonObject selector;
        const auto selectedRoute = [&] {
            selector = E2E::coreSelector(port);
            return selector.value("now").toString();
        };
        QVERIFY2(E2E::waitFor([&] { return picked.contains(selectedRoute()); }),
                 "the core never took the route the user picked");
        QVERIFY(E2E::waitFor([&] { return backend.requestsTo(kListPath).size() > listsBefore; }));
        QVERIFY(listRequestsCarry(backend, token));
        QCOMPARE(backend.requestsTo(kLoginPath).size(), 1);

        QStringList members;
        for (const QJsonValue &member : selector.value("all").toArray())
            members << member.toString();
        QCOMPARE(members, QStringList(eligible));
        QVERIFY2(!elevated.output().contains(token), "the session token reached the output");
    }
};

BRINDLOW_TEST_MAIN(TestE2ERoad)
#include "test_e2e_road.moc"
