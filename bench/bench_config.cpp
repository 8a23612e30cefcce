// How long a node list takes from the downloaded base64 body to the JSON text of the core's
// configuration, next to the floor: serialising that same finished document alone. Two roads:
// through objects (parseShareLink, buildConfig, QJsonDocument::toJson), and through the
// outbounds' text (parseShareLinkText, buildConfigText), which gives the same bytes. A third row is
// the product's own road: SubscriptionHandler::addSubContent, from the body to the stored row and
// the handler's map, against serialising the document it stores. Last, storing many small lists
// one after another, whose cost per list must not grow with the number already stored.

#include "config.h"
#include "databaseHandler.h"
#include "decoder.h"
#include "parser.h"
#include "subscription.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QString kSecret = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// A node list as the backend sends it: one share link per line, all five kinds mixed.
QByteArray nodeListBody(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 5) {
        case 0:
            text += "ss://Y2hhY2hhMjAtaWV0Zi1wb2x5MTMwNTprPj9-cGE_c3M@10.0." + QByteArray::number(i % 250)
                + ".1:8388/?plugin=obfs-local%3Bobfs%3Dhttp#JP-" + n + "%20Tokyo";
            break;
        case 1:
            text += "ss://" + ("aes-256-gcm:pw" + n + "@node" + n + ".example.com:443").toBase64() + "#HK-"
                + n;
            break;
        case 2:
            text += "vless://0f5bde54-2a4c-4d0e-9d1c-6a9e5e0d1c11@us" + n
                + ".example.com:443?encryption=none&flow=xtls-rprx-vision&security=reality&sni=www.example."
                  "com"
                  "&fp=chrome&pbk=Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw&sid=6ba85179e30d4fc2&type=tcp#"
                  "US-VIP-"
                + n;
            break;
        case 3:
            text += "vless://0f5bde54-2a4c-4d0e-9d1c-6a9e5e0d1c11@[2001:db8::" + QByteArray::number(i % 9999)
                + "]:443?security=tls&sni=cdn.example.com&alpn=h2,http/"
                  "1.1&type=ws&path=%2Fray&host=cdn.example.com"
                  "&tfo=1#SG-"
                + n;
            break;
        default:
            text += "hysteria2://s3cret" + n + "@hy" + n
                + ".example.com:8443?sni=hy.example.com&insecure=1&obfs=salamander&obfs-password=ob#DE-FREE-"
                + n;
            break;
        }
        text += '\n';
    }
    return text.toBase64();
}

QJsonObject documentFor(const QByteArray &body, bool stored = false)
{
    const QByteArray decoded = base64_decode(body);
    QJsonArray outbounds;
    QList<QString> tags;
    for (const QByteArray &line : decoded.split('\n')) {
        if (!line.isEmpty())
            parseShareLink(QString::fromUtf8(line), outbounds, tags);
    }
    // The stored form has no control API, no selector name and no TUN inbound.
    if (stored)
        return buildConfig(outbounds, tags, QString(), QString(), QString(), false);
    return buildConfig(outbounds, tags, QStringLiteral("127.0.0.1:9090"), kSecret, QStringLiteral("proxy"),
                       true);
}

const QUrl kSubscriptionUrl(QStringLiteral("https://api.brindlow.example/api/subscribe?token=bench"));

void clearTable()
{
    if (!DatabaseHandler::getInstance()->executeSql(QStringLiteral("DELETE FROM subscriptions"), true))
        qFatal("cannot clear the subscriptions table");
}

QByteArray textFor(const QByteArray &body)
{
    const QByteArray decoded = base64_decode(body);
    OutboundTexts outbounds;
    for (const QByteArray &line : decoded.split('\n')) {
        if (!line.isEmpty())
            parseShareLinkText(QString::fromUtf8(line), outbounds);
    }
    return buildConfigText(outbounds, outbounds.tags, QStringLiteral("127.0.0.1:9090"), kSecret,
                           QStringLiteral("proxy"), true);
}

// One timed step of each row, never inlined, so that bench/instructions.sh can count the
// instructions of the step alone under callgrind (--toggle-collect).
Q_NEVER_INLINE QByteArray runObjectsRoad(const QByteArray &body)
{
    return QJsonDocument(documentFor(body)).toJson(QJsonDocument::Compact);
}

Q_NEVER_INLINE QByteArray runTextRoad(const QByteArray &body)
{
    return textFor(body);
}

Q_NEVER_INLINE bool runProductRoad(SubscriptionHandler &handler, const QUrl &url, const QByteArray &body)
{
    return handler.addSubContent(url, body);
}

Q_NEVER_INLINE QByteArray runSerialise(const QJsonObject &document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

void BM_WholePath(benchmark::State &state)
{
    const QByteArray body = nodeListBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray json = runObjectsRoad(body);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WholePathText(benchmark::State &state)
{
    const QByteArray body = nodeListBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray json = runTextRoad(body);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The product's road: the handler decodes, parses, builds, stores the row and updates its map.
// Lists past the product's link limit are allowed for this handler only, to compare with the
// other rows at every size.
void BM_ProductRoad(benchmark::State &state)
{
    const QByteArray body = nodeListBody(static_cast<int>(state.range(0)));
    clearTable();
    SubscriptionHandler handler;
    handler.loadFromDatabase();
    handler.setMaxNodesPerList(state.range(0));
    // The row exists before the first timed call, as on every refresh after the first.
    if (!handler.addSubContent(kSubscriptionUrl, body))
        qFatal("the node list was not stored");
    for (auto _ : state) {
        if (!runProductRoad(handler, kSubscriptionUrl, body))
            state.SkipWithError("the node list was not stored");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// `range(0)` lists of 100 links stored under URLs of their own into an empty table: the time per
// list stays flat when a store touches only its own row.
void BM_StoreManyLists(benchmark::State &state)
{
    const int lists = static_cast<int>(state.range(0));
    const QByteArray body = nodeListBody(100);
    QList<QUrl> urls;
    for (int i = 0; i < lists; ++i)
        urls.append(QUrl(kSubscriptionUrl.toString() + QString::number(i)));
    for (auto _ : state) {
        state.PauseTiming();
        clearTable();
        SubscriptionHandler handler;
        handler.loadFromDatabase();
        state.ResumeTiming();
        for (const QUrl &url : std::as_const(urls)) {
            if (!runProductRoad(handler, url, body))
                state.SkipWithError("a node list was not stored");
        }
    }
    state.SetItemsProcessed(state.iterations() * lists);
}

void BM_SerialiseStored(benchmark::State &state)
{
    const QJsonObject document = documentFor(nodeListBody(static_cast<int>(state.range(0))), true);
    for (auto _ : state) {
        const QByteArray json = runSerialise(document);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SerialiseOnly(benchmark::State &state)
{
    const QJsonObject document = documentFor(nodeListBody(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const QByteArray json = runSerialise(document);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 2,000 links is the most a stored list may hold.
#define BRINDLOW_SIZES ->Arg(100)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_WholePath) BRINDLOW_SIZES;
BENCHMARK(BM_WholePathText) BRINDLOW_SIZES;
BENCHMARK(BM_SerialiseOnly) BRINDLOW_SIZES;
BENCHMARK(BM_ProductRoad) BRINDLOW_SIZES;
BENCHMARK(BM_SerialiseStored) BRINDLOW_SIZES;
BENCHMARK(BM_StoreManyLists)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The console output, then the ratios per list size, by wall time and by CPU time (the machine may
// be shared: CPU time is the steadier of the two there, wall time includes the database's syncs).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With --benchmark_repetitions the median stands for the size.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median))
                continue;
            const long size = std::stol(run.run_name.args);
            Times &times = m_times[run.run_name.function_name][size];
            times.real = run.GetAdjustedRealTime();
            times.cpu = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Goals: at most 2x the floor at 10,000 links, 3x at 100.
        printRatios("wall", &Times::real);
        printRatios("CPU", &Times::cpu);
        const auto &many = m_times["BM_StoreManyLists"];
        if (!many.empty()) {
            std::printf("\n%8s %14s %14s   (lists of 100 links stored one after another)\n", "lists",
                        "wall/list(ms)", "CPU/list(ms)");
            for (const auto &[lists, times] : many)
                std::printf("%8ld %14.3f %14.3f\n", lists, times.real / lists, times.cpu / lists);
        }
    }

private:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };
    using Series = std::map<long, Times>;

    void printRatios(const char *clock, double Times::*field)
    {
        const Series &floor = m_times["BM_SerialiseOnly"];
        const Series &storedFloor = m_times["BM_SerialiseStored"];
        const auto at = [field](const Series &series, long size) {
            const auto found = series.find(size);
            return found == series.end() ? 0.0 : found->second.*field;
        };
        std::printf("\n%s time (ms)\n%8s %10s %7s %10s %7s %10s %10s %7s %10s\n", clock, "links", "objects",
                    "ratio", "text", "ratio", "floor", "product", "ratio", "floor");
        for (const auto &[size, times] : floor) {
            const double base = times.*field;
            const double objects = at(m_times["BM_WholePath"], size);
            const double text = at(m_times["BM_WholePathText"], size);
            const double product = at(m_times["BM_ProductRoad"], size);
            const double stored = at(storedFloor, size);
            std::printf("%8ld %10.3f %7.2f %10.3f %7.2f %10.3f %10.3f %7.2f %10.3f\n", size, objects,
                        objects / base, text, text / base, base, product, stored > 0 ? product / stored : 0,
                        stored);
        }
    }

    std::map<std::string, Series> m_times;
};

} // namespace

int main(int argc, char *argv[])
{
    // The rule-set copies of every build land in a throw-away data folder.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("brindlow"));
    QCoreApplication::setApplicationName(QStringLiteral("brindlow"));
    if (!DatabaseHandler::getInstance()->initializeDatabase())
        qFatal("cannot open the database");
    // One-off work of the first build in a process (the rule-set files) stays out of every row.
    runTextRoad(nodeListBody(1));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
