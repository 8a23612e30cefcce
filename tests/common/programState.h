#pragma once

#include "appSettings.h"
#include "appVersion.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

// The program's own files as the tests prepare and read them: the INI settings file (the one
// AppSettings::create() opens, also for a copy of the program that a test starts in its home)
// and the application-data folder.
namespace ProgramState {

// Empties the settings file, as a first run finds it.
inline void clearSettings()
{
    QSettings settings = AppSettings::create();
    settings.clear();
    settings.sync();
}

inline QString setting(const QString &key)
{
    return AppSettings::create().value(key).toString();
}

inline bool hasSetting(const QString &key)
{
    return AppSettings::create().contains(key);
}

inline QByteArray settingsFileBytes()
{
    QFile file(AppSettings::create().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A session as an earlier log-in left it in the Auth group; an empty log-in type or telephone
// is left out, as older versions wrote it.
inline void writeSession(const QString &token, const QString &email, const QString &loginType = QString(),
                         const QString &telephone = QString())
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(QStringLiteral("Auth"));
    settings.setValue(QStringLiteral("token"), token);
    settings.setValue(QStringLiteral("email"), email);
    if (!loginType.isEmpty())
        settings.setValue(QStringLiteral("loginType"), loginType);
    if (!telephone.isEmpty())
        settings.setValue(QStringLiteral("telephone"), telephone);
    settings.endGroup();
    settings.sync();
}

// A file in the application-data folder (log.txt, config.json, db/app.db).
inline QString appDataFile(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name;
}

// The User-Agent the client sends, spelt out from the version the build generated.
inline QByteArray userAgent()
{
    return QByteArrayLiteral("Brindlow VPN/" BRINDLOW_VERSION " (windows)");
}

} // namespace ProgramState
