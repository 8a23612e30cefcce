// Backend pictures of the shapes that cost a decoder most, each through the picture gate and,
// whatever the gate says, through the decoder as the window reads a ticket picture (its image
// element at 720 x 540): the decoding's time and the most memory it held at once, every
// allocation watched (tests/common/heapPeak.cpp replaces malloc in this Release build). For a
// shape the gate refuses that is what decoding it would cost, so the figures show what an admitted
// shape cost the window before the gate counted it and what it costs now (the gate's time alone
// when refused). Ordinary pictures stand beside them. Run it through bench/run.sh.

#include "heapPeak.h"
#include "hostilePictures.h"
#include "pictureGate.h"
#include "pictureRoads.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace HostilePictures;

const QSize ticketBox(720, 540);

struct Shape
{
    std::string name;
    std::function<QByteArray()> make;
};

std::vector<Shape> shapes()
{
    return {
        { "ordinary JPEG photo 4000x3000", [] { return photoJpeg(QSize(4000, 3000)); } },
        { "ordinary JPEG 8192x8192 one interleaved scan",
          [] {
              QImage image(QSize(8192, 8192), QImage::Format_RGB888);
              image.fill(QColor(20, 90, 160));
              return written(image, "jpeg");
          } },
        { "ordinary PNG RGBA 4096x4096", [] { return png(QSize(4096, 4096)); } },
        { "JPEG 8192x8192 a scan a component", [] { return componentScansJpeg(QSize(8192, 8192), 3); } },
        { "JPEG CMYK 8192x8192 a scan a component", [] { return componentScansJpeg(QSize(8192, 8192), 4); } },
        { "JPEG 4096x4096 a scan a component", [] { return componentScansJpeg(QSize(4096, 4096), 3); } },
        { "JPEG 3300x3300 a scan a component", [] { return componentScansJpeg(QSize(3300, 3300), 3); } },
        { "PNG 4096x4096 data 11 GiB past its rows",
          [] { return longDataPng(QSize(4096, 4096), qint64(11) << 30); } },
        { "PNG 1024x1024 data 700 MiB past its rows",
          [] { return longDataPng(QSize(1024, 1024), 700 << 20); } },
        { "PNG RGBA interlaced 4096x4096", [] { return png(QSize(4096, 4096), 8, 6, {}, true); } },
        { "PNG RGBA interlaced 2896x2896", [] { return png(QSize(2896, 2896), 8, 6, {}, true); } },
        { "PNG palette 4096x4096", [] { return png(QSize(4096, 4096), 8, 3); } },
        { "PNG palette 3300x3300", [] { return png(QSize(3300, 3300), 8, 3); } },
        { "PNG grey 4096x4096", [] { return png(QSize(4096, 4096), 8, 0); } },
        { "PNG RGBA 16-bit 4096x4096", [] { return png(QSize(4096, 4096), 16); } },
        { "PNG RGBA 16-bit 2896x2896", [] { return png(QSize(2896, 2896), 16); } },
        { "PNG RGBA 16-bit 2048x2048", [] { return png(QSize(2048, 2048), 16); } },
        { "PNG RGBA interlaced 2800x2800 8 MB profile",
          [] { return png(QSize(2800, 2800), 8, 6, { profileChunk(8000000) }, true); } },
        { "WebP lossless 4096x4096", [] { return groupsWebp(QSize(4096, 4096), 1); } },
        { "WebP lossless 2800x2800", [] { return groupsWebp(QSize(2800, 2800), 1); } },
        { "WebP lossless 65536 groups", [] { return groupsWebp(QSize(1024, 1024), 65536); } },
        { "WebP lossless 65536 groups cache 11", [] { return groupsWebp(QSize(1024, 1024), 65536, 11); } },
        { "WebP lossless 900 groups", [] { return groupsWebp(QSize(1024, 1024), 900); } },
        { "WebP animation 2896x2896", [] { return animatedWebp(QSize(2896, 2896), 2); } },
        { "WebP animation 2340x2340", [] { return animatedWebp(QSize(2340, 2340), 2); } },
        { "BMP 1-bit 4000x4000",
          [] { return written(QImage(QSize(4000, 4000), QImage::Format_Mono), "bmp"); } },
        { "BMP 1-bit 3300x3300",
          [] { return written(QImage(QSize(3300, 3300), QImage::Format_Mono), "bmp"); } },
    };
}

void decode(benchmark::State &state, const QByteArray &bytes)
{
    QElapsedTimer gateClock;
    gateClock.start();
    const auto picture = PictureGate::admit(bytes);
    const double gateMs = double(gateClock.nsecsElapsed()) / 1e6;
    // Refused or not, the decoder's cost: the bytes the gate would hand on, or those that came.
    const QByteArray decoded = picture ? picture->bytes : bytes;
    qint64 peak = 0;
    for (auto _ : state) {
        const HeapPeak watch;
        const QImage image = PictureRoads::asImageElement(decoded, ticketBox);
        peak = watch.bytes();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["admitted"] = picture ? 1 : 0;
    state.counters["gate_ms"] = gateMs;
    state.counters["counted_MiB"] = picture ? double(picture->decodeBytes) / (1 << 20) : 0;
    state.counters["peak_MiB"] = double(peak) / (1 << 20);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, QByteArray>> made;
    for (const Shape &shape : shapes())
        made.emplace_back(shape.name, shape.make());
    for (const auto &[name, bytes] : made) {
        benchmark::RegisterBenchmark(name.c_str(), decode, bytes)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
