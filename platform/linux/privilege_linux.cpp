// Linux stand-in for the Windows elevation: root stands for an elevated token, and pkexec for
// the "runas" prompt.

#include "privilege.h"
#include "privilegeOverride.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <unistd.h>

namespace {
const QString pkexecPath = QStringLiteral("/usr/bin/pkexec");
}

bool Privilege::hasElevatedPrivileges()
{
    if (const auto forced = PrivilegeOverride::elevated())
        return *forced;
    return geteuid() == 0;
}

bool Privilege::canRequestElevation()
{
    if (PrivilegeOverride::elevationOutcome())
        return true;
    return QFileInfo(pkexecPath).isExecutable();
}

QString Privilege::getElevationExplanation()
{
    return QObject::tr("TUN mode requires administrator privileges to create a virtual network adapter.\n\n"
                       "Your system will ask for your permission to run this app as administrator.");
}

bool Privilege::usesNativeVpnApi()
{
    return false;
}

bool Privilege::requiresPasswordInput()
{
    // pkexec asks through the desktop's own authentication agent.
    return false;
}

bool Privilege::requestElevation(const QString &reason)
{
    return restartWithElevation(reason);
}

bool Privilege::requestElevationWithPassword(const QString &reason, const QString &password)
{
    Q_UNUSED(password);
    return restartWithElevation(reason);
}

Privilege::ElevatedLaunch Privilege::elevatedLaunch()
{
    // An argument list, no shell: the path goes to pkexec as one argument whatever it holds.
    return { pkexecPath, { QCoreApplication::applicationFilePath(), QStringLiteral("--tun-enabled") } };
}

bool Privilege::restartWithElevation(const QString &reason)
{
    Q_UNUSED(reason);
    const ElevatedLaunch launch = elevatedLaunch();
    qDebug() << "[Privilege] Requesting elevation through pkexec for:" << launch.arguments.constFirst();

    if (const auto forced = PrivilegeOverride::elevationOutcome()) {
        if (*forced)
            qDebug() << "[Privilege] Elevation granted, restarting";
        else
            qDebug() << "[Privilege] Elevation refused";
        return *forced;
    }

    if (!QFileInfo(launch.program).isExecutable()) {
        qWarning() << "[Privilege] pkexec is not available at" << launch.program;
        return false;
    }
    // The copy runs detached: this process quits now, and whether the user then accepts the
    // prompt is between pkexec and the user.
    if (!QProcess::startDetached(launch.program, launch.arguments)) {
        qWarning() << "[Privilege] Failed to start" << launch.program;
        return false;
    }
    qDebug() << "[Privilege] Elevation requested, restarting";
    QCoreApplication::quit();
    return true;
}
