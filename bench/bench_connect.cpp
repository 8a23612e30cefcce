// Connecting and switching routes through the connection page in the real window, over the real
// application objects against the fake backend and the proxy core stand-in, beside their floors:
// the same connect and switch made on `service` directly, without the interface. "Connected" is the moment
// the core runs and its selector has taken the route through the control API (the page's status line follows
// after its 1.5 s sweep, by design). Run it through bench/run.sh (a Release build).

#include "interfaceRoad.h"
#include "service.h"
#include "subscribeHandler.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlExtensionPlugin>
#include <QQuickItem>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

namespace {

InterfaceRoad *road = nullptr;
QString vipUrl;

const QString firstRoute = QStringLiteral("JP-VIP-1");
const QString firstCluster = QStringLiteral("JP::vip");
const QString secondRoute = QStringLiteral("SG-VIP-2");
const QString secondCluster = QStringLiteral("SG::vip");

// Spins the event loop without sleeping, so the moment is taken as closely as the loop allows.
bool spinUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

bool routeTaken(const QString &tag)
{
    const service *connection = road->connection();
    return connection->getIsConnected() && connection->getSelectedProxy() == tag;
}

// No sweep left on the card and no background fetch of the plans running (the shell starts one
// at each connect, and it rebuilds the picker's rows), so the next click meets a settled page.
void settle()
{
    QQuickItem *card = road->find(QStringLiteral("subscriptionCard"));
    SubscribeHandler *plans = SubscribeHandler::getInstance();
    spinUntil([card, plans] {
        return !card->property("connectInProgress").toBool()
            && !card->property("reconnectInProgress").toBool() && !plans->isLoading();
    });
}

void disconnect()
{
    if (road->connection()->getIsConnected())
        road->connection()->ToggleConnection();
    settle();
}

void fail(benchmark::State &state, const char *what)
{
    state.SkipWithError(what);
}

// A click on the power button of the disconnected VIP plan, whose remembered route is Japan,
// until the core's selector is on that route.
void BM_PageClickToConnected(benchmark::State &state)
{
    road->connection()->selectSubscription(vipUrl);
    road->connection()->selectProxy(firstRoute); // remembered for the plan
    for (auto _ : state) {
        disconnect();
        QElapsedTimer timer;
        timer.start();
        road->click(QStringLiteral("powerMouseArea"));
        if (!spinUntil([] { return routeTaken(firstRoute); }))
            return fail(state, "not connected");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (road->currentRoute() != firstRoute)
            return fail(state, "the core's selector is elsewhere");
    }
    disconnect();
}

// The floor: selecting the plan and connecting on `service` itself.
void BM_ServiceConnect(benchmark::State &state)
{
    for (auto _ : state) {
        disconnect();
        road->connection()->selectProxy(firstRoute);
        QElapsedTimer timer;
        timer.start();
        road->connection()->setTunEnabled(true);
        road->connection()->selectSubscription(vipUrl);
        road->connection()->ToggleConnection();
        if (!spinUntil([] { return routeTaken(firstRoute); }))
            return fail(state, "not connected");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    disconnect();
}

// A click on a country row of the open picker while connected, until the core's selector is on it.
void BM_PageRouteSwitch(benchmark::State &state)
{
    disconnect();
    road->click(QStringLiteral("powerMouseArea"));
    if (!spinUntil([] { return road->connection()->getIsConnected(); }))
        return fail(state, "not connected");
    bool toSecond = true;
    for (auto _ : state) {
        settle();
        road->click(QStringLiteral("nodeSelectorArea"));
        const QString row = QStringLiteral("nodePickerRow_") + (toSecond ? secondCluster : firstCluster);
        if (!road->waitForItem(row))
            return fail(state, "no picker row");
        const QString tag = toSecond ? secondRoute : firstRoute;
        QElapsedTimer timer;
        timer.start();
        road->click(row);
        if (!spinUntil([&tag] { return routeTaken(tag); }))
            return fail(state, "route not taken");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        toSecond = !toSecond;
    }
    disconnect();
}

// The floor: the same switch on `service` itself.
void BM_ServiceRouteSwitch(benchmark::State &state)
{
    disconnect();
    road->connection()->selectSubscription(vipUrl);
    road->connection()->ToggleConnection();
    bool toSecond = true;
    for (auto _ : state) {
        const QString tag = toSecond ? secondRoute : firstRoute;
        QElapsedTimer timer;
        timer.start();
        if (!road->connection()->selectProxy(tag))
            return fail(state, "route refused");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        toSecond = !toSecond;
    }
    disconnect();
}

void configure(benchmark::internal::Benchmark *benchmark)
{
    benchmark->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_PageClickToConnected)->Apply(configure);
BENCHMARK(BM_ServiceConnect)->Apply(configure);
BENCHMARK(BM_PageRouteSwitch)->Apply(configure);
BENCHMARK(BM_ServiceRouteSwitch)->Apply(configure);

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    setApplicationIdentity();

    InterfaceRoad fixture;
    road = &fixture;
    if (!fixture.start() || !fixture.load()) {
        std::fprintf(stderr, "cannot start the window\n");
        return 1;
    }
    // The shell brings the connection page back after the log-in and the page lists the plans;
    // the demo account's pinned announcement pops up once and is closed.
    SubscribeHandler *plans = SubscribeHandler::getInstance();
    if (!fixture.logInDemo()
        || !spinUntil([plans] { return plans->hasFetchedNodes() && !plans->isLoading(); }, 20000)
        || !fixture.click(QStringLiteral("announcementDialogCloseButton"), 20000)
        || !fixture.waitForItem(QStringLiteral("powerMouseArea"))) {
        std::fprintf(stderr, "cannot log in and list the plans\n");
        return 1;
    }
    vipUrl = plans->getSubscriptionUrl(0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
