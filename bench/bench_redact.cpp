// The masking of secrets (redactSecrets) over a megabyte of the shapes that once made it scan the
// whole text again for every name it met, and of the JSON it reads by its structure, each beside
// the floor: a megabyte of ordinary log lines. The masking promises to be linear in its text: the
// summary prints each shape's time as a multiple of the floor's for as much text, against the
// bound below. The shapes whose names stand inside the values masked before them are also read at
// 2, 4 and 8 MB, beside the floor at each size, where their time must double with the size. Run it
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

constexpr qsizetype MB = 1024 * 1024;

// How many times the floor a shape may take: the costliest shapes do a few times the work of
// ordinary lines (every character a name, every value masked), never a work that grows with the
// text.
constexpr double Bound = 25.0;

constexpr const char *FloorName = "ordinary log lines";

// `piece` repeated on one line to `size`.
QString repeated(const QString &piece, qsizetype size = MB)
{
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text;
}

QString ordinaryLines(qsizetype size = MB)
{
    return repeated(
        QStringLiteral(
            "[networkRequest.cpp:154] [send]: GET https://api.brindlow.example/v1/public/user/info 200 in 35 "
            "ms\n"
            "[service.cpp:341] [connect]: Route JP-Tokyo VIP 01 selected, latency 82 ms, mode rule\n"),
        size);
}

// A server list as a panel replies it: every record with a password, links with their slashes
// escaped, dates and messages.
QString jsonReply()
{
    QString text = QStringLiteral("{\"status\":\"success\",\"message\":\"ok\",\"data\":[");
    for (int i = 0; text.size() < MB; ++i) {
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
    text.reserve(MB + 64);
    for (int zeros = 1; text.size() < MB; ++zeros)
        text += QStringLiteral("token=&#") + QString(zeros, QLatin1Char('0')) + QStringLiteral("34;x ");
    return text;
}

struct Shape
{
    std::string name;
    std::function<QString()> make;
    int megabytes = 1;
    // The shape whose time at half the size this one's is compared with; empty for none.
    std::string half;
};

// The pieces whose names stand inside a value masked before them: a cookie header that runs over
// the next pair's name, headers inside a header (every one of them walked from its own start),
// chains of names, values glued to names, a header inside a quoted value whose quote closes inside
// the header's quoted cookie, a header inside a masked value before a quoted value with a blank.
// Each at 1, 2, 4 and 8 MB.
const char *const UnionPieces[] = {
    "Cookie: a=\"b\"x password:\"",
    "Cookie: a=1; ",
    "session: token: ",
    "password=x.token:",
    "password='x Cookie: c=\"'\"; ",
    "\"p='Cookie: x' token=\"a b\"!",
};

std::string sized(const std::string &piece, int megabytes)
{
    return piece + " (" + std::to_string(megabytes) + " MB)";
}

constexpr const char *BlanksName = "Cookie: a=1; ... then blanks";

// Rows of scheme words ("Bearer Bearer …", as a client writes a stored token's prefix again): on
// their own, with no-break spaces between, and as an Authorization header's value with the token
// after the last word; and a credential's values that a scheme opens. Each row is read once,
// whichever of its words a reading meets. Then an Authorization header's scheme words with colons,
// a list of a megabyte of parameters, headers whose lists hold the next header (each list read
// from its own start), quotes that nothing closes after schemes, and arrays after names.
struct SchemeRow
{
    const char *name;
    const char *head;
    const char *piece;
    const char *tail;
};

const SchemeRow SchemeRows[] = {
    { "Bearer Bearer ", "", "Bearer ", "" },
    { "Bearer<no-break space>", "", "Bearer\u00a0", "" },
    { "Authorization: Bearer ... token", "Authorization: ", "Bearer ", "0c9f2d17ab93e4f1" },
    { "auth=Token ", "", "auth=Token ", "" },
    { "Authorization: Bearer: ... token", "Authorization: ", "Bearer: ", "0c9f2d17ab93e4f1" },
    { "Authorization: Digest a=\"x\", ...", "Authorization: Digest ", "a=\"x\", ", "" },
    { "Authorization=Digest:a=x, ", "", "Authorization=Digest:a=x, ", "" },
    { "Authorization: Token \"x ", "", "Authorization: Token \"x ", "" },
    { "token: [\"x\"] ", "", "token: [\"x\"] ", "" },
};

// Cookie headers inside one another's values, then as long a run of blanks and a quote: every
// header's value ends where the blanks begin, and the blanks are read once, not once a header.
QString headersThenBlanks(qsizetype size)
{
    QString text = repeated(QStringLiteral("x Cookie: a=1; "), size / 2);
    text += QString(size / 2, QLatin1Char(' '));
    return text + QStringLiteral("\"z");
}

std::vector<Shape> shapes()
{
    std::vector<Shape> rows {
        { FloorName, [] { return ordinaryLines(); } },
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
    for (int megabytes = 2; megabytes <= 8; megabytes *= 2) {
        rows.push_back({ sized(FloorName, megabytes), [megabytes] { return ordinaryLines(megabytes * MB); },
                         megabytes, megabytes > 2 ? sized(FloorName, megabytes / 2) : FloorName });
    }
    // A shape at 1, 2, 4 and 8 MB, each size beside its half.
    const auto addSizes = [&rows](const std::string &name, const std::function<QString(qsizetype)> &make) {
        for (int megabytes = 1; megabytes <= 8; megabytes *= 2) {
            rows.push_back({ sized(name, megabytes), [make, megabytes] { return make(megabytes * MB); },
                             megabytes, megabytes > 1 ? sized(name, megabytes / 2) : std::string() });
        }
    };
    addSizes(BlanksName, headersThenBlanks);
    for (const char *piece : UnionPieces) {
        const QString text = QString::fromUtf8(piece);
        addSizes(piece, [text](qsizetype size) { return repeated(text, size); });
    }
    for (const SchemeRow &row : SchemeRows) {
        const QString head = QString::fromUtf8(row.head);
        const QString piece = QString::fromUtf8(row.piece);
        const QString tail = QString::fromUtf8(row.tail);
        addSizes(row.name,
                 [head, piece, tail](qsizetype size) { return head + repeated(piece, size) + tail; });
    }
    return rows;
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
    bool kept = true;
    std::printf("\n%-40s %10s %10s %12s\n", "shape (1 MB unless named)", "ms", "x floor", "x half size");
    for (const Shape &row : rows) {
        const double ms = medians[row.name];
        // The floor for as much text.
        const double floor = medians[row.megabytes > 1 ? sized(FloorName, row.megabytes) : FloorName];
        const double ratio = floor > 0 ? ms / floor : 0.0;
        kept = kept && ratio <= Bound;
        std::printf("%-40s %10.1f %10.2f", row.name.c_str(), ms, ratio);
        if (!row.half.empty() && medians[row.half] > 0)
            std::printf(" %12.2f", ms / medians[row.half]);
        std::printf("\n");
    }
    std::printf("bound: %.0f x the floor: %s; a linear shape takes about 2 x its half size\n", Bound,
                kept ? "kept" : "BROKEN");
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
