#include "appIdentity.h"

#include "apiEndpoints.h"
#include "buildConfig.h"

#include <QDebug>
#include <QUrl>

namespace AppIdentity {

QString versionDocumentUrl()
{
    const QString overridden = qEnvironmentVariable("BRINDLOW_VERSION_URL").trimmed();
    if (!overridden.isEmpty()) {
        if (ApiEndpoints::isAcceptedOverride(QUrl(overridden, QUrl::StrictMode), true))
            return overridden;
        qWarning() << "[AppIdentity] Ignoring BRINDLOW_VERSION_URL: not an https address, nor http to a"
                      " loopback host";
    }
    return QStringLiteral(BRINDLOW_VERSION_HOST_URL) + QLatin1String(VersionDocumentPath);
}

QVariantMap appInfo(const QString &settingsFilePath)
{
    QVariantMap info;
    info.insert(QStringLiteral("name"), QString::fromLatin1(ProductTitle));
    info.insert(QStringLiteral("version"), QString::fromLatin1(Version));
    info.insert(QStringLiteral("versionCode"), VersionCode);
    info.insert(QStringLiteral("organization"), QString::fromLatin1(OrganizationName));
    info.insert(QStringLiteral("package"), QString::fromLatin1(PackageId));
    info.insert(QStringLiteral("versionFileUrl"), versionDocumentUrl());
    info.insert(QStringLiteral("settingsFilePath"), settingsFilePath);
    info.insert(QStringLiteral("settingsFileUrl"), QUrl::fromLocalFile(settingsFilePath));
    return info;
}

} // namespace AppIdentity
