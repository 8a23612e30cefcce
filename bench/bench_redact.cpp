// The masking of secrets (redactSecrets) over a megabyte of the shapes that once made it scan the
// whole text again for every name it met, and of the JSON it reads by its structure, each beside
// the floor: a megabyte of ordinary log lines. The masking promises to be linear in its text: the
// summary prints each shape's time as a multiple of the floor's, against the bound below. Run it
// through bench/run.sh (a Release build).

#include "log.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr qsizetype Size = 1024 * 1024;

// How many times the floor a shape may take: the costliest shapes do a few times the work of
// ordinary lines (every character a name, every value masked), never a work that grows with the
// text.
constexpr double Bound = 25.0;

constexpr const char *FloorName = "ordinary log lines";

// `piece` repeated to a megabyte.
QString repeated(const QString &piece)
{
    QString text;
    text.reserve(Size + piece.size());
    while (text.size() < Size)
        text += piece;
    return text;
}

QString ordinaryLines()
{
    return repeated(QStringLiteral(
        "[networkRequest.cpp:154] [send]: GET https://api.brindlow.example/v1/public/user/info 200 in 35 ms\n"
        "[service.cpp:341] [connect]: Route JP-Tokyo VIP 01 selected, latency 82 ms, mode rule\n"));
}

// A server list as a panel replies it: every record with a password, links with their slashes
// escaped, dates and messages.
QString jsonReply()
{
    QString text = QStringLiteral("{\"status\":\"success\",\"message\":\"ok\",\"data\":[");
    for (int i = 0; text.size() < Size; ++i) {
        const QString n = QString::number(i);
        text += QStringLiteral("{\"id\":") + n + QStringLiteral(",\"name\":\"JP-Tokyo VIP ") + n
            + QStringLiteral("\",\"host\":\"jp") + n
            + QStringLiteral(".example\",\"port\":443,\"password\":\"Correct Horse ") + n
            + QStringLiteral("\",\"link\":\"trojan:\\/\\/b831381d-6324-4d53-ad4f-8cda48b30811@jp") + n
            + QStringLiteral(".example:443#JP\",\"tags\":[\"VIP\",\"\\u65e5\\u672c\"],\"rate\":1.5,"
                             "\"updated_at\":\"2024-05-01T12:00:00.000000Z\",\"show\":true},");
    }
    text += QStringLiteral("{}]}");
    return text;
}

// A credential's name before a quote written as a character reference, never closed and spelled
// with one more zero each time ("token=&#034;x token=&#0034;x …"): no quote's spelling comes
// again, so none of them finds its closing one.
QString unclosedReferences()
{
    QString text;
    text.reserve(Size + 64);
    for (int zeros = 1; text.size() < Size; ++zeros)
        text += QStringLiteral("token=&#") + QString(zeros, QLatin1Char('0')) + QStringLiteral("34;x ");
    return text;
}

struct Shape
{
    std::string name;
    std::function<QString()> make;
};

std::vector<Shape> shapes()
{
    return {
        { FloorName, ordinaryLines },
        { "a:b:c:d:", [] { return repeated(QStringLiteral("a:b:c:d:")); } },
        { "token=abc ", [] { return repeated(QStringLiteral("token=abc ")); } },
        { "token:token:", [] { return repeated(QStringLiteral("token:")); } },
        { "Cookie: x ", [] { return repeated(QStringLiteral("Cookie: x ")); } },
        // Header values kept as words, each holding the next header's name.
        { "cookie: cookie: ", [] { return repeated(QStringLiteral("cookie: ")); } },
        { "token=&#0...34;x ", unclosedReferences },
        { "JSON reply", jsonReply },
        { "[[[[", [] { return repeated(QStringLiteral("[")); } },
        { "{\"a\":{\"a\":", [] { return repeated(QStringLiteral("{\"a\":")); } },
        { "%2F%2F", [] { return repeated(QStringLiteral("%2F")); } },
        { "\\/\\/", [] { return repeated(QStringLiteral("\\/")); } },
    };
}

std::map<std::string, double> medians;

// Keeps each row's median beside the console's report.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printSummary(const std::vector<Shape> &rows)
{
    const double floor = medians[FloorName];
    bool kept = true;
    std::printf("\n%-22s %10s %10s\n", "shape (1 MB)", "ms", "x floor");
    for (const Shape &row : rows) {
        const double ms = medians[row.name];
        const double ratio = floor > 0 ? ms / floor : 0.0;
        kept = kept && ratio <= Bound;
        std::printf("%-22s %10.1f %10.2f\n", row.name.c_str(), ms, ratio);
    }
    std::printf("bound: %.0f x the floor: %s\n", Bound, kept ? "kept" : "BROKEN");
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Shape> rows = shapes();
    for (const Shape &row : rows) {
        const QString text = row.make();
        benchmark::RegisterBenchmark(row.name.c_str(),
                                     [text](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(redactSecrets(text));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(rows);
    return 0;
}
