#include "firstFrameProbe.h"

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

} // namespace

namespace FirstFrameProbe {

bool installIfRequested(QObject *root)
{
    const QByteArray value = qgetenv("BRINDLOW_EXIT_AFTER_FIRST_FRAME");
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (value.isEmpty() || value == "0" || !window)
        return false;

    // Read here, on the GUI thread; the window has its size once the engine has created it.
    const QSize size = window->size();
    // frameSwapped may come from the render thread: the time is taken there, at the swap itself.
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
    return true;
}

} // namespace FirstFrameProbe
