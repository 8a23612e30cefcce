#pragma once

#include "privilege.h"

// What each platform file (platform/<name>/privilege_<name>.cpp) supplies to the elevation code
// that both platforms share (platform/privilege.cpp).
namespace PrivilegePlatform {

// How the prompt is called in log lines ("UAC", "pkexec").
extern const char PromptName[];

// Whether the process already has the rights TUN mode needs.
bool hasElevatedToken();

// Whether `launcher` (ElevatedLaunch::program) can be started at all.
bool launcherAvailable(const QString &launcher);

QString explanation();

// What restartWithElevation() starts, before a test replaces the launcher.
Privilege::ElevatedLaunch elevatedLaunch();

enum class LaunchResult
{
    Launched, // the user agreed; the elevated copy is starting
    Declined, // the user said no
    Failed, // anything else; already logged as a warning
};

// Starts `launch` and waits for the user's answer to the prompt.
LaunchResult launchElevated(const Privilege::ElevatedLaunch &launch);

} // namespace PrivilegePlatform
