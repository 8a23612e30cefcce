/*
 * Builds a fresh QSettings on the INI file for each caller, and can narrow that file to owner-only
 * read and write.
 */
#include "appSettings.h"

#include "appIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QSettings AppSettings::create()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(AppIdentity::OrganizationName),
                     QString::fromLatin1(AppIdentity::ApplicationName));
}

void AppSettings::restrictFilePermissions()
{
    const QString path = create().fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Append mode creates a missing file without truncating anything. If the file cannot be
    // created, its permissions are left alone.
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
