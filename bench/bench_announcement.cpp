// An announcement from the backend's text to the first frame of the real announcement dialog
// (qml/dialogs/AnnouncementDialog.qml) that shows it: the cleaning the announcement handler does
// (RichTextSanitizer), the dialog's rich-text layout and the frame. The floor is an ordinary
// announcement; the other rows are the heaviest shapes the sanitiser's bounds still let through as
// rich text (and the hostile ones it turns into plain text), each beside that floor. The cleaning
// promises that the worst of them shows "well under a second": the summary prints the worst row
// against that second. The hostile shapes as long as the markup read at all (tags past the
// nesting bound, thousands of them) are also set beside prose of the same size, in the dialog
// and through the cleaning alone, which the announcement handler does on the window's thread for
// every item of a reply (a reply of three such items too). Run it through bench/run.sh (a Release
// build).

#include "announcementWindow.h"
#include "fontStack.h"
#include "qmlContext.h"
#include "richTextSanitizer.h"
#include "testEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(appclientPlugin)

namespace {

using namespace RichTextSanitizer;

constexpr double PromiseMs = 1000;
const char *const FloorName = "ordinary announcement";
// The floor of the shapes as long as the markup read at all.
const char *const ProseName = "prose to the input bound";
// The items of a list reply that the cleaning rows take at once.
constexpr int ReplyItems = 3;

QQuickWindow *window = nullptr;
QObject *dialog = nullptr;
QQuickItem *content = nullptr;
std::atomic<int> framesSwapped { 0 };
// Milliseconds of every run, by row.
std::map<std::string, std::vector<double>> timings;

struct Shape
{
    std::string name;
    QString html;
    // As long as the markup read at all: set beside ProseName too, and cleaned alone.
    bool inputSized = false;
};

QString pictureDataUrl(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 9);
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// A line of `length` characters of words, numbered.
QString sentence(int number, int length)
{
    QString text = QStringLiteral("Route %1 ").arg(number, 4, 10, QLatin1Char('0'));
    while (text.size() < length)
        text += QStringLiteral("runs faster tonight ");
    return text.left(length);
}

// `count` times the pattern with %1 a sentence of `length` characters, or %1 and %2 two of them.
QString repeated(const QString &pattern, int count, int length)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += pattern.contains(QLatin1String("%2"))
            ? pattern.arg(sentence(i, length), sentence(i + 1, length))
            : pattern.arg(sentence(i, length));
    return text;
}

// `head`, then `unit` as many times as keeps the whole just under MaxInputChars.
QString toInputBound(const QString &head, const QString &unit)
{
    return head + unit.repeated((MaxInputChars - 16 - head.size()) / unit.size());
}

// Tables inside tables, `depth` deep, each of two rows of two cells: the first cell holds the next
// table, the other three a sentence each (4 cells and 3 sentences a level, one more sentence at
// the bottom).
QString nestedTables(int depth, int length)
{
    if (depth == 0)
        return sentence(depth, length);
    return QStringLiteral(
               "<table border=\"1\"><tr><td>%1</td><td>%2</td></tr><tr><td>%2</td><td>%2</td></tr></table>")
        .arg(nestedTables(depth - 1, length), sentence(depth, length));
}

std::vector<Shape> shapes()
{
    const QString ordinary = QStringLiteral(
        "<h3>Evening capacity</h3>"
        "<p>We have doubled the evening capacity of the <b>JP-VIP</b> routes. If you still see slow speeds "
        "between 20:00 and 23:00, please open a ticket with a speed-test screenshot.</p>"
        "<ul><li>Three new VIP routes in Singapore</li><li>Faster route switching</li>"
        "<li>Traditional Chinese and a dark theme</li></ul>"
        "<p>Until the end of the month, the yearly VIP plan is <b>15% off</b>. Renewals count too. Details "
        "on "
        "<a href=\"https://brindlow.example/offers\">our website</a>.</p>");
    // Blocks and cells as many as the bounds let through, with as much text as they may hold
    // between them: a line of text of its own between two blocks is a block too.
    const int blocks = MaxBlocks;
    const int perBlock = MaxTextChars / blocks - 2;
    const int perCell = MaxTableChars / MaxTableCells - 1;
    const int side = 8; // 8 cells a row

    QString grid = QStringLiteral("<table border=\"1\">");
    for (int row = 0; row < MaxTableCells / side; ++row)
        grid += QStringLiteral("<tr>") + repeated(QStringLiteral("<td>%1</td>"), side, perCell)
            + QStringLiteral("</tr>");
    grid += QStringLiteral("</table>");
    const QString eightTables
        = (QStringLiteral("<table border=\"1\"><tr>") + repeated(QStringLiteral("<td>%1</td>"), side, perCell)
           + QStringLiteral("</tr></table>"))
              .repeated(MaxTableCells / side);
    // Chains of tables four deep, as many as the cells allow.
    const int chains = MaxTableCells / (4 * MaxTableDepth);
    const QString deep
        = nestedTables(MaxTableDepth, MaxTableChars / chains / (3 * MaxTableDepth + 1) - 1).repeated(chains);
    // The blocks the table leaves, with the text it leaves, before or after it.
    const int otherBlocks = MaxBlocks - 1 - MaxTableCells;
    const QString paragraphs = repeated(QStringLiteral("<p>%1</p>%2"), otherBlocks,
                                        (MaxTextChars - MaxTableChars) / otherBlocks / 2 - 1);

    // The largest pictures whose address fits: a side as long as the bounds allow.
    int pictureSide = 2048;
    QString picture = pictureDataUrl(pictureSide);
    while (picture.size() > MaxImageChars && pictureSide > 64) {
        pictureSide -= 64;
        picture = pictureDataUrl(pictureSide);
    }
    QString combining = QStringLiteral("a");
    for (int i = 0; i < 49; ++i)
        combining += QChar(0x0300 + i % 0x30);
    // Deeper than the nesting bound, then tags that each look for what they would close or nest
    // in.
    const QString spans = QStringLiteral("<span>").repeated(300);
    QString cjk;
    for (int i = 0; i < MaxTextChars; ++i)
        cjk += QChar(0x4E00 + (i * 37) % 0x5000);
    return {
        { FloorName, ordinary },
        { "250 list items",
          QStringLiteral("<ul>") + repeated(QStringLiteral("<li>%1</li>"), blocks - 1, perBlock)
              + QStringLiteral("</ul>") },
        { "250 numbered items, 4 deep",
          QStringLiteral("<ol><li>a<ol><li>b<ol><li>c<ol>")
              + repeated(QStringLiteral("<li>%1</li>"), blocks - 7, perBlock)
              + QStringLiteral("</ol></ol></ol></ol>") },
        { "250 paragraphs, lines between", repeated(QStringLiteral("<p>%1</p>%2"), blocks, perBlock / 2) },
        { "250 quotes, lines between",
          repeated(QStringLiteral("<blockquote>%1</blockquote>%2"), blocks, perBlock / 2) },
        { "250 headings", repeated(QStringLiteral("<h1>%1</h1>"), blocks, perBlock) },
        { "2,000 line breaks", repeated(QStringLiteral("%1<br>"), MaxElements, MaxTextChars / MaxElements) },
        { "2,000 coloured spans",
          repeated(QStringLiteral("<span style=\"color:#c0392b\">%1</span> "), MaxElements,
                   MaxTextChars / MaxElements - 1) },
        { "2,000 preformatted lines",
          QStringLiteral("<pre>")
              + repeated(QStringLiteral("%1\n"), MaxElements - 1, MaxTextChars / MaxElements - 1)
              + QStringLiteral("</pre>") },
        { "a row of all the cells",
          QStringLiteral("<table border=\"1\"><tr>")
              + repeated(QStringLiteral("<td>%1</td>"), MaxTableCells, perCell)
              + QStringLiteral("</tr></table>") },
        { "all the cells, 8 a row", grid },
        { "tables of 8 cells", eightTables },
        { "tables four deep", deep },
        { "paragraphs, then cells", paragraphs + grid },
        { "cells, then paragraphs", grid + paragraphs },
        { "one 20,000-character word", QString(MaxTextChars, QLatin1Char('W')) },
        { "20,000 Chinese characters", cjk },
        { "stacked combining marks", combining.repeated(MaxTextChars / combining.size()) },
        { "four largest pictures", QStringLiteral("<img src=\"%1\">").arg(picture).repeated(MaxImages) },
        { "plain form: 2,000 lines",
          repeated(QStringLiteral("<p>%1</p>"), MaxBlocks * 4, MaxTextChars / (MaxBlocks * 4)) },
        { "20,000 paragraph separators", QString(20000, QChar(0x2029)) },
        { "words between 20,000 separators", (QStringLiteral("w") + QChar(0x2029)).repeated(10000) },
        { "10,000 frame marker pairs", (QString(QChar(0xFDD0)) + QChar(0xFDD1)).repeated(10000) },
        { ProseName, toInputBound(QString(), QStringLiteral("<p>%1</p>\n").arg(sentence(1, 400))), true },
        { "300 spans, then <li> to the bound", toInputBound(spans, QStringLiteral("<li>")), true },
        { "300 spans, then <ul> to the bound", toInputBound(spans, QStringLiteral("<ul>")), true },
        { "300 spans, then <b> to the bound", toInputBound(spans, QStringLiteral("<b>")), true },
        { "300 spans, then </li> to the bound", toInputBound(spans, QStringLiteral("</li>")), true },
    };
}

void spinUntil(const std::function<bool()> &condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Waits for a frame drawn after this moment.
void nextFrame()
{
    const int before = framesSwapped.load();
    window->update();
    spinUntil([before] { return framesSwapped.load() > before; });
}

// The dialog closed and empty, with a frame drawn of that.
void reset()
{
    QMetaObject::invokeMethod(dialog, "close");
    dialog->setProperty("shownAnnouncement", QVariantMap());
    spinUntil([] { return !dialog->property("visible").toBool(); });
    nextFrame();
}

// The item as the announcement handler makes it of the backend's record.
QVariantMap announcementOf(const QString &html)
{
    const QString cleaned = sanitizedHtml(html);
    return QVariantMap { { QStringLiteral("id"), 7 },
                         { QStringLiteral("title"), QStringLiteral("Notice") },
                         { QStringLiteral("content"), cleaned },
                         { QStringLiteral("contentText"), plainText(cleaned) } };
}

void showAnnouncement(benchmark::State &state, const Shape &shape)
{
    for (auto _ : state) {
        reset();
        const int before = framesSwapped.load();
        QElapsedTimer timer;
        timer.start();
        dialog->setProperty("shownAnnouncement", announcementOf(shape.html));
        QMetaObject::invokeMethod(dialog, "open");
        spinUntil([before] { return framesSwapped.load() > before && content->height() > 0; });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        timings[shape.name].push_back(seconds * 1000);
    }
    reset();
}

// The cleaning alone, as the announcement handler does it on the window's thread for each of
// `items` items of a reply.
void cleanAnnouncements(benchmark::State &state, const Shape &shape, int items, const std::string &row)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < items; ++i) {
            QVariantMap item = announcementOf(shape.html);
            benchmark::DoNotOptimize(item);
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        timings[row].push_back(seconds * 1000);
    }
}

std::string cleaningRow(const std::string &name, int items)
{
    return (items > 1 ? "reply of " + std::to_string(items) + ": " : std::string("cleaning: ")) + name;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSummary(const std::vector<Shape> &rows)
{
    const double floor = median(timings[FloorName]);
    const double prose = median(timings[ProseName]);
    const auto ratio = [](double ms, double to) { return to > 0 ? ms / to : 0.0; };
    std::printf("\nFrom the backend's text to the dialog's first frame (medians):\n");
    std::printf("%-34s %6s %10s %8s %8s\n", "content", "shown", "ms", "x floor", "x prose");
    std::string worst;
    double worstMs = 0;
    for (const Shape &row : rows) {
        if (timings[row.name].empty())
            continue;
        const double ms = median(timings[row.name]);
        std::printf("%-34s %6s %10.1f %8.1f", row.name.c_str(), sanitize(row.html).plain ? "plain" : "rich",
                    ms, ratio(ms, floor));
        if (row.inputSized)
            std::printf(" %8.1f", ratio(ms, prose));
        std::printf("\n");
        if (ms > worstMs) {
            worstMs = ms;
            worst = row.name;
        }
    }
    std::printf("\nworst: %s, %.1f ms, %.1f x the floor (%s, %.1f ms); promised: under %.0f ms: %s\n",
                worst.c_str(), worstMs, ratio(worstMs, floor), FloorName, floor, PromiseMs,
                worstMs < PromiseMs ? "kept" : "BROKEN");

    std::printf("\nThe cleaning alone, on the window's thread, beside prose of the same size (medians):\n");
    std::printf("%-46s %10s %8s\n", "content", "ms", "x prose");
    for (const int items : { 1, ReplyItems }) {
        const double proseMs = median(timings[cleaningRow(ProseName, items)]);
        for (const Shape &row : rows) {
            const std::string name = cleaningRow(row.name, items);
            if (!row.inputSized || timings[name].empty())
                continue;
            const double ms = median(timings[name]);
            std::printf("%-46s %10.1f %8.1f\n", name.c_str(), ms, ratio(ms, proseMs));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    setApplicationIdentity();
    // The program's own faces, as start-up registers them.
    FontStack::registerBundledFonts(QStringLiteral(BRINDLOW_FONT_DIR));

    QQmlEngine engine;
    prepareQmlEngine(&engine);
    std::unique_ptr<QObject> root = AnnouncementWindow::make(engine, QByteArray(), 760);
    window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "cannot make the window\n");
        return 1;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { ++framesSwapped; }, Qt::DirectConnection);
    dialog = AnnouncementWindow::dialog(root.get());
    content = AnnouncementWindow::content(root.get());
    if (!content) {
        std::fprintf(stderr, "no announcement dialog\n");
        return 1;
    }
    spinUntil([] { return window->isExposed(); });
    nextFrame();

    const std::vector<Shape> rows = shapes();
    for (const Shape &row : rows) {
        benchmark::RegisterBenchmark(row.name.c_str(),
                                     [&row](benchmark::State &state) { showAnnouncement(state, row); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    for (const int items : { 1, ReplyItems }) {
        for (const Shape &row : rows) {
            if (!row.inputSized)
                continue;
            const std::string name = cleaningRow(row.name, items);
            benchmark::RegisterBenchmark(
                name.c_str(),
                [&row, items, name](benchmark::State &state) { cleanAnnouncements(state, row, items, name); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(rows);
    return 0;
}
