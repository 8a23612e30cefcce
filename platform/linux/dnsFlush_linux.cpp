#include "dnsFlush.h"

#include <QFileInfo>

// Stand-in for development on Linux: systemd-resolved keeps the only cache worth flushing. The
// program is taken from fixed system paths only, never looked up on PATH.
namespace DnsFlush {

void flushSystemDnsCache()
{
    static const QString program = [] {
        for (const char *candidate : { "/usr/bin/resolvectl", "/bin/resolvectl" }) {
            const QFileInfo info(QString::fromLatin1(candidate));
            if (info.isFile() && info.isExecutable())
                return info.absoluteFilePath();
        }
        return QString();
    }();
    if (program.isEmpty())
        return;
    startFlushProcess(program, { QStringLiteral("flush-caches") }, "resolvectl flush-caches failed:");
}

} // namespace DnsFlush
