/*
 * Windows side of the elevation layer: it reads the process token's elevation flag, and starts the
 * program again with the "runas" verb so that UAC asks the user. Success of ShellExecuteExW maps
 * to Launched, ERROR_CANCELLED to Declined, and any other error to Failed with a warning.
 */
#include "privilegePlatform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QObject>

#include <string>

#include <windows.h>

#include <shellapi.h>

const char PrivilegePlatform::PromptName[] = "UAC";

bool PrivilegePlatform::hasElevatedToken()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation {};
    DWORD size = sizeof(elevation);
    // The handle is closed whether or not the query succeeded; an elevation that could not be read
    // counts as not elevated.
    const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    CloseHandle(token);
    return read && elevation.TokenIsElevated != 0;
}

bool PrivilegePlatform::launcherAvailable(const QString &launcher)
{
    Q_UNUSED(launcher);
    // Every launcher counts as available, so canRequestElevation() reports true here; a program
    // that cannot be started ends as Failed instead.
    return true;
}

QString PrivilegePlatform::explanation()
{
    return QObject::tr("TUN mode requires administrator privileges to create a virtual network adapter.\n\n"
                       "Windows will ask for your permission to run this app as administrator.");
}

Privilege::ElevatedLaunch PrivilegePlatform::elevatedLaunch()
{
    return { QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
             { QStringLiteral("--tun-enabled") } };
}

PrivilegePlatform::LaunchResult PrivilegePlatform::launchElevated(const Privilege::ElevatedLaunch &launch)
{
    const std::wstring file = launch.program.toStdWString();
    const std::wstring parameters = launch.arguments.join(QLatin1Char(' ')).toStdWString();

    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOASYNC makes the call finish its work before returning.
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = nullptr;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;

    // Returns once the user has answered the prompt.
    if (ShellExecuteExW(&info))
        return LaunchResult::Launched;
    const DWORD error = GetLastError();
    if (error == ERROR_CANCELLED)
        return LaunchResult::Declined;
    qWarning() << "[Privilege] ShellExecuteEx failed with error:" << static_cast<unsigned long>(error);
    return LaunchResult::Failed;
}
