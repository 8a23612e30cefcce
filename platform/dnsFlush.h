#pragma once

#include <QString>
#include <QStringList>

// Flushing the operating system's DNS resolver cache, behind one narrow seam: the Windows
// implementation lives in platform/windows/, a Linux stand-in in platform/linux/.
namespace DnsFlush {

// Flushes the resolver cache. Never throws and never holds the caller for long: a helper
// program is started and watched from the event loop; failures become warnings.
void flushSystemDnsCache();

// Starts `program` with `arguments` without waiting for it. When it fails to start, crashes,
// exits non-zero or runs longer than `timeoutMs` (it is then killed), writes `failureText`
// followed by the process's error text and its standard-error output as a warning. While an
// earlier flush is still running, a new one is skipped: one in flight does the job.
void startFlushProcess(const QString &program, const QStringList &arguments, const char *failureText,
                       int timeoutMs = 3000);

// Whether a flush program started above is still running.
bool flushInProgress();

} // namespace DnsFlush
