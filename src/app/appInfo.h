#pragma once

#include <QString>
#include <QVariantMap>

namespace AppInfo {
// The `appInfo` map published to QML (eight keys).
QVariantMap create(const QString &settingsFilePath);
} // namespace AppInfo
