/*
 * Flushes the Windows DNS resolver cache, first by calling DnsFlushResolverCache from dnsapi
 * in-process. When that function is missing or returns false, it falls back to starting ipconfig
 * /flushdns from the system directory through startFlushProcess, which watches the program and
 * turns failures into warnings.
 */
#include "dnsFlush.h"

#include <QDebug>
#include <QDir>
#include <QLibrary>

#include <windows.h>

namespace DnsFlush {

namespace {

// ipconfig by its absolute path in the system directory, never whatever a search path offers.
QString systemIpconfig()
{
    wchar_t buffer[MAX_PATH];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and a length of at least MAX_PATH when the path
    // doesn't fit, so no path is built in either case.
    if (length == 0 || length >= MAX_PATH)
        return QString();
    return QDir::toNativeSeparators(QString::fromWCharArray(buffer, int(length))
                                    + QStringLiteral("/ipconfig.exe"));
}

} // namespace

void flushSystemDnsCache()
{
    using FlushFunction = BOOL(WINAPI *)();
    // Resolved once per process; a null pointer means dnsapi or the function could not be found.
    static const auto flush = reinterpret_cast<FlushFunction>(
        QLibrary::resolve(QStringLiteral("dnsapi"), "DnsFlushResolverCache"));
    if (flush) {
        if (flush())
            return;
        qWarning() << "Windows DNS resolver cache flush returned false";
    } else {
        qWarning() << "Windows DNS resolver cache flush is unavailable";
    }

    const QString ipconfig = systemIpconfig();
    if (ipconfig.isEmpty()) {
        qWarning() << "ipconfig /flushdns failed:"
                   << "system directory unavailable";
        return;
    }
    startFlushProcess(ipconfig, { QStringLiteral("/flushdns") }, "ipconfig /flushdns failed:");
}

} // namespace DnsFlush
