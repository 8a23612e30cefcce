// Linux stand-in for the Windows elevation: root stands for an elevated token, and pkexec for
// the "runas" prompt.

#include "privilegePlatform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <vector>

#include <unistd.h>

const char PrivilegePlatform::PromptName[] = "pkexec";

namespace {

// The kernel's name of a process: the file name of what it last executed, cut to 15 bytes.
QByteArray processName(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().trimmed();
}

// pkexec's exit status when the user dismissed the prompt or was not authorised.
constexpr int DeclinedExitCode = 126;

} // namespace

bool PrivilegePlatform::hasElevatedToken()
{
    return geteuid() == 0;
}

bool PrivilegePlatform::launcherAvailable(const QString &launcher)
{
    return QFileInfo(launcher).isExecutable();
}

QString PrivilegePlatform::explanation()
{
    return QObject::tr("TUN mode requires administrator privileges to create a virtual network adapter.\n\n"
                       "Your system will ask for your permission to run this app as administrator.");
}

Privilege::ElevatedLaunch PrivilegePlatform::elevatedLaunch()
{
    // An argument list, no shell: the path goes to pkexec as one argument whatever it holds.
    return { QStringLiteral("/usr/bin/pkexec"),
             { QCoreApplication::applicationFilePath(), QStringLiteral("--tun-enabled") } };
}

PrivilegePlatform::LaunchResult PrivilegePlatform::launchElevated(const Privilege::ElevatedLaunch &launch)
{
    if (!launcherAvailable(launch.program)) {
        qWarning() << "[Privilege] pkexec is not available at" << launch.program;
        return LaunchResult::Failed;
    }

    // Owned by nobody on purpose: once pkexec has become the elevated copy, deleting the QProcess
    // would kill that copy. It keeps our terminal, so nothing breaks when we quit.
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start(launch.program, launch.arguments);
    if (!process->waitForStarted()) {
        qWarning() << "[Privilege] Failed to start" << launch.program << process->errorString();
        delete process;
        return LaunchResult::Failed;
    }

    // pkexec answers by exiting (declined, or it could not ask) or by executing the program in
    // its own place once the user agreed, which shows as a new process name.
    const QByteArray launcherName = QFileInfo(launch.program).fileName().toLocal8Bit().left(15);
    const qint64 pid = process->processId();
    bool becameProgram = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const QByteArray name = processName(pid);
        if (!name.isEmpty() && name != launcherName && process->state() == QProcess::Running) {
            becameProgram = true;
            loop.quit();
        }
    });
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    poll.start();
    // Like the Windows prompt, the window takes no input until the user has answered.
    if (process->state() == QProcess::Running)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();

    if (becameProgram) {
        // Reachable to the end (a static container would be destroyed before leak checkers look).
        static auto *handedOver = new std::vector<QProcess *>;
        handedOver->push_back(process);
        return LaunchResult::Launched;
    }

    const int exitCode = process->exitCode();
    const bool normalExit = process->exitStatus() == QProcess::NormalExit;
    delete process;
    if (normalExit && exitCode == DeclinedExitCode)
        return LaunchResult::Declined;
    // No agent to ask, an error, or an elevated copy that ended before we saw it start: either
    // way nothing takes over from this process, so it stays.
    qWarning() << "[Privilege] pkexec ended with exit code:" << (normalExit ? exitCode : -1);
    return LaunchResult::Failed;
}
