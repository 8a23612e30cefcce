#include "benchProbes.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

// The high-water mark of the resident set, as the kernel keeps it; -1 where it isn't known.
long long peakResidentKiB()
{
    // stdio rather than QFile: the kernel reports a size of 0 for the file.
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %lld", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib;
}

bool requested(const char *name)
{
    const QByteArray value = qgetenv(name);
    return !value.isEmpty() && value != "0";
}

// frameSwapped may come from the render thread: both probes do their work there, at the swap
// itself, and cost the GUI thread nothing.

void installFirstFrame(QQuickWindow *window)
{
    // Read here, on the GUI thread; the window has its size once the engine has created it.
    const QSize size = window->size();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [size] {
            static std::atomic_bool done(false);
            if (done.exchange(true))
                return;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
            std::printf("first-frame %lld %lld %dx%d\n", ns, peakResidentKiB(), size.width(), size.height());
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void installFrameCount(QQuickWindow *window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            static unsigned long long frames = 0;
            std::printf("frame %llu\n", ++frames);
            std::fflush(stdout);
        },
        Qt::DirectConnection);
}

} // namespace

namespace BenchProbes {

bool installIfRequested(QObject *root)
{
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (!window)
        return false;
    bool installed = false;
    if (requested("BRINDLOW_EXIT_AFTER_FIRST_FRAME")) {
        installFirstFrame(window);
        installed = true;
    }
    if (requested("BRINDLOW_REPORT_FRAMES")) {
        installFrameCount(window);
        installed = true;
    }
    return installed;
}

} // namespace BenchProbes
