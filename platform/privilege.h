#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Whether this process may create the TUN adapter, and getting that right by starting the
// program again elevated with "--tun-enabled". platform/privilege.cpp implements what both
// platforms share; platform/<name>/privilege_<name>.cpp what the system does.
namespace Privilege {

bool hasElevatedPrivileges();
bool canRequestElevation();
QString getElevationExplanation();
bool usesNativeVpnApi();
bool requiresPasswordInput();

// Both re-launch through restartWithElevation(); the reason and the password are not used by
// the platforms we have.
bool requestElevation(const QString &reason);
bool requestElevationWithPassword(const QString &reason, const QString &password);

// Asks the system to start the elevated copy and waits for the user's answer. Agreed: asks this
// process to quit and returns true. Declined or failed: returns false and nothing else changes.
bool restartWithElevation(const QString &reason);

// What restartWithElevation() launches. The elevated copy gets "--tun-enabled" and nothing
// else of this process's command line: arguments are not ours to vouch for in a process that
// runs with administrator rights.
struct ElevatedLaunch
{
    QString program; // Windows: the program itself (verb "runas"); Linux: /usr/bin/pkexec
    QStringList arguments; // Linux: the program's absolute path, then "--tun-enabled"
};
ElevatedLaunch elevatedLaunch();

// Test seams: forced answers in place of the system's. A forced elevation outcome launches
// nothing and doesn't ask the process to quit; std::nullopt gives the system's answer back.
void forceElevatedForTesting(std::optional<bool> elevated);
void forceElevationOutcomeForTesting(std::optional<bool> granted);
// Replaces ElevatedLaunch::program (a stand-in for pkexec); an empty text restores it.
void setLauncherForTesting(const QString &program);

} // namespace Privilege
