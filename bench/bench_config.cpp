// How long a node list takes from the downloaded base64 body to the JSON text of the core's
// configuration, next to the floor: serialising that same finished document alone. Two roads:
// through objects (parseShareLink, buildConfig, QJsonDocument::toJson), and through the
// outbounds' text (parseShareLinkText, buildConfigText), which gives the same bytes.

#include "config.h"
#include "decoder.h"
#include "parser.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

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

QJsonObject documentFor(const QByteArray &body)
{
    const QByteArray decoded = base64_decode(body);
    QJsonArray outbounds;
    QList<QString> tags;
    for (const QByteArray &line : decoded.split('\n')) {
        if (!line.isEmpty())
            parseShareLink(QString::fromUtf8(line), outbounds, tags);
    }
    return buildConfig(outbounds, tags, QStringLiteral("127.0.0.1:9090"), kSecret, QStringLiteral("proxy"),
                       true);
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

void BM_WholePath(benchmark::State &state)
{
    const QByteArray body = nodeListBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray json = QJsonDocument(documentFor(body)).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WholePathText(benchmark::State &state)
{
    const QByteArray body = nodeListBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray json = textFor(body);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SerialiseOnly(benchmark::State &state)
{
    const QJsonObject document = documentFor(nodeListBody(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(json.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_WholePath)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePathText)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The console output, then one line per list size: both times and their ratio.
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
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const auto slash = name.find('/');
            const long size = std::stol(name.substr(slash + 1));
            const double ms = run.GetAdjustedRealTime();
            if (name.rfind("BM_WholePathText/", 0) == 0)
                m_text[size] = ms;
            else if (name.rfind("BM_WholePath/", 0) == 0)
                m_whole[size] = ms;
            else
                m_floor[size] = ms;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Goals: at most 2x the floor at 10,000 links, 3x at 100.
        std::printf("\n%8s %12s %8s %12s %8s %12s\n", "links", "objects(ms)", "ratio", "text (ms)", "ratio",
                    "floor (ms)");
        for (const auto &[size, floor] : m_floor) {
            const double whole = m_whole.count(size) ? m_whole.at(size) : 0;
            const double text = m_text.count(size) ? m_text.at(size) : 0;
            std::printf("%8ld %12.3f %8.2f %12.3f %8.2f %12.3f\n", size, whole, whole / floor, text,
                        text / floor, floor);
        }
    }

private:
    std::map<long, double> m_whole;
    std::map<long, double> m_text;
    std::map<long, double> m_floor;
};

} // namespace

int main(int argc, char *argv[])
{
    // The rule-set copies of every build land in a throw-away data folder.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("brindlow"));
    QCoreApplication::setApplicationName(QStringLiteral("brindlow"));
    qputenv("QT_LOGGING_RULES", "*.debug=false");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
