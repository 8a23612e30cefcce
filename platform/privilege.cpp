// The part of the elevation layer that doesn't depend on the platform: the forced answers of the
// tests, the requests and what happens after the prompt was answered.

#include "privilege.h"
#include "privilegePlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <atomic>

namespace {

// -1: the system answers; 0 and 1: the forced answer.
std::atomic<int> forcedElevated { -1 };
std::atomic<int> forcedOutcome { -1 };

int encode(std::optional<bool> value)
{
    return value ? int(*value) : -1;
}

std::optional<bool> decode(int value)
{
    if (value < 0)
        return std::nullopt;
    return value == 1;
}

QString &launcherOverride()
{
    static QString launcher;
    return launcher;
}

QByteArray promptLine(const char *before, const char *after)
{
    return QByteArray("[Privilege] ") + before + PrivilegePlatform::PromptName + after;
}

} // namespace

bool Privilege::hasElevatedPrivileges()
{
    if (const auto forced = decode(forcedElevated))
        return *forced;
    return PrivilegePlatform::hasElevatedToken();
}

bool Privilege::canRequestElevation()
{
    if (decode(forcedOutcome))
        return true;
    return PrivilegePlatform::launcherAvailable(elevatedLaunch().program);
}

QString Privilege::getElevationExplanation()
{
    return PrivilegePlatform::explanation();
}

bool Privilege::usesNativeVpnApi()
{
    return false;
}

bool Privilege::requiresPasswordInput()
{
    // Both platforms ask through the system's own prompt; the program never sees a password.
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
    ElevatedLaunch launch = PrivilegePlatform::elevatedLaunch();
    if (!launcherOverride().isEmpty())
        launch.program = launcherOverride();
    return launch;
}

bool Privilege::restartWithElevation(const QString &reason)
{
    Q_UNUSED(reason);
    qDebug() << promptLine("Requesting ", " elevation for:").constData()
             << QDir::toNativeSeparators(QCoreApplication::applicationFilePath());

    const auto forced = decode(forcedOutcome);
    const auto result = forced
        ? (*forced ? PrivilegePlatform::LaunchResult::Launched : PrivilegePlatform::LaunchResult::Declined)
        : PrivilegePlatform::launchElevated(elevatedLaunch());
    switch (result) {
    case PrivilegePlatform::LaunchResult::Launched:
        qDebug() << promptLine("", " elevation granted, restarting").constData();
        // The elevated copy takes over; a forced answer launched nothing, so nothing takes over.
        if (!forced)
            QCoreApplication::quit();
        return true;
    case PrivilegePlatform::LaunchResult::Declined:
        qDebug() << promptLine("User cancelled ", " prompt").constData();
        return false;
    case PrivilegePlatform::LaunchResult::Failed:
        return false;
    }
    return false;
}

void Privilege::forceElevatedForTesting(std::optional<bool> elevated)
{
    forcedElevated = encode(elevated);
}

void Privilege::forceElevationOutcomeForTesting(std::optional<bool> granted)
{
    forcedOutcome = encode(granted);
}

void Privilege::setLauncherForTesting(const QString &program)
{
    launcherOverride() = program;
}
