/*
 * Gathers the program's identity, the address of the version document and the settings file into
 * one map for QML.
 */
#include "appInfo.h"

#include "apiEndpoints.h"
#include "appIdentity.h"

#include <QUrl>

namespace AppInfo {

QVariantMap create(const QString &settingsFilePath)
{
    using namespace AppIdentity;
    QVariantMap info;
    info.insert(QStringLiteral("name"), QString::fromLatin1(ProductTitle));
    info.insert(QStringLiteral("version"), QString::fromLatin1(Version));
    info.insert(QStringLiteral("versionCode"), VersionCode);
    info.insert(QStringLiteral("organization"), QString::fromLatin1(OrganizationName));
    info.insert(QStringLiteral("package"), QString::fromLatin1(PackageId));
    info.insert(QStringLiteral("versionFileUrl"), ApiEndpoints::versionDocumentUrl());
    info.insert(QStringLiteral("settingsFilePath"), settingsFilePath);
    // The same settings path again as a local file URL, which QML can open, next to the plain
    // path.
    info.insert(QStringLiteral("settingsFileUrl"), QUrl::fromLocalFile(settingsFilePath));
    return info;
}

} // namespace AppInfo
