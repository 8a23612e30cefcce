#include "privilege.h"
#include "privilegeOverride.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QObject>

#include <string>

#include <windows.h>

#include <shellapi.h>

bool Privilege::hasElevatedPrivileges()
{
    if (const auto forced = PrivilegeOverride::elevated())
        return *forced;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation {};
    DWORD size = sizeof(elevation);
    const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    CloseHandle(token);
    return read && elevation.TokenIsElevated != 0;
}

bool Privilege::canRequestElevation()
{
    return true;
}

QString Privilege::getElevationExplanation()
{
    return QObject::tr("TUN mode requires administrator privileges to create a virtual network adapter.\n\n"
                       "Windows will ask for your permission to run this app as administrator.");
}

bool Privilege::usesNativeVpnApi()
{
    return false;
}

bool Privilege::requiresPasswordInput()
{
    // Windows asks through its own prompt; the program never sees a password.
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
    return { QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
             { QStringLiteral("--tun-enabled") } };
}

bool Privilege::restartWithElevation(const QString &reason)
{
    Q_UNUSED(reason);
    const ElevatedLaunch launch = elevatedLaunch();
    const std::wstring file = launch.program.toStdWString();
    const std::wstring parameters = launch.arguments.join(QLatin1Char(' ')).toStdWString();

    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = nullptr;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;

    qDebug() << "[Privilege] Requesting UAC elevation for:" << launch.program;

    if (const auto forced = PrivilegeOverride::elevationOutcome()) {
        if (*forced)
            qDebug() << "[Privilege] UAC elevation granted, restarting";
        else
            qDebug() << "[Privilege] User cancelled UAC prompt";
        return *forced;
    }

    if (ShellExecuteExW(&info)) {
        qDebug() << "[Privilege] UAC elevation granted, restarting";
        QCoreApplication::quit();
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_CANCELLED)
        qDebug() << "[Privilege] User cancelled UAC prompt";
    else
        qWarning() << "[Privilege] ShellExecuteEx failed with error:" << static_cast<unsigned long>(error);
    return false;
}
