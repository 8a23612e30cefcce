#include "dnsFlush.h"

#include <QDebug>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace DnsFlush {

namespace {
QPointer<QProcess> &running()
{
    static QPointer<QProcess> process;
    return process;
}
} // namespace

bool flushInProgress()
{
    return !running().isNull();
}

void startFlushProcess(const QString &program, const QStringList &arguments, const char *failureText,
                       int timeoutMs)
{
    // Requests finish one after another while the tunnel is up; one flush at a time is plenty.
    if (flushInProgress())
        return;

    auto *process = new QProcess;
    running() = process;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());

    auto *watchdog = new QTimer(process);
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, process, [process] { process->kill(); });

    const QByteArray failure(failureText);
    auto report = [process, failure] {
        qWarning() << failure.constData() << process->errorString() << process->readAllStandardError();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             report();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         // A crash or a kill also ends in finished(); only a failed start ends here alone.
                         if (error == QProcess::FailedToStart) {
                             report();
                             process->deleteLater();
                         }
                     });
    watchdog->start(timeoutMs);
    process->start();
}

} // namespace DnsFlush
