#include "requestValues.h"

#include "appIdentity.h"
#include "appSettings.h"

#include <QHostAddress>
#include <QLocale>
#include <QNetworkInterface>
#include <QVariant>

namespace Platform {

QString userAgent()
{
    // The platform word names the client build the backend should expect, not the machine.
    return QLatin1String(AppIdentity::ProductTitle) + QLatin1Char('/') + QLatin1String(AppIdentity::Version)
        + QLatin1String(" (windows)");
}

QString publicIpAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString languageForLocale(const QString &localeName)
{
    const QString name = QString(localeName).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    if (!name.startsWith(QLatin1String("zh")))
        return QStringLiteral("en");
    for (const char *traditional : { "tw", "hk", "mo", "hant" }) {
        if (name.contains(QLatin1String(traditional)))
            return QStringLiteral("zh-Hant");
    }
    return QStringLiteral("zh");
}

namespace {

// The stored flag as the language page's own reading rule takes it: the stores disagree on what a
// written true comes back as (the INI file gives "true", the registry may give 1), so exactly
// these four forms count; "yes" or "True" do not.
bool preferenceFlag(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString() == QLatin1String("true") || value.toString() == QLatin1String("1");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() == 1.0;
    default:
        return false;
    }
}

} // namespace

QString displayLanguage()
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(QStringLiteral("Language"));
    QString stored = settings.value(QStringLiteral("language")).toString();
    const bool preferenceSaved = preferenceFlag(settings.value(QStringLiteral("languagePreferenceSaved")));
    settings.endGroup();

    if (stored != QLatin1String("zh") && stored != QLatin1String("en") && stored != QLatin1String("zh-Hant"))
        stored.clear();
    // A stored "en" without the marker is the untouched default: the locale decides.
    if (!stored.isEmpty() && !(stored == QLatin1String("en") && !preferenceSaved))
        return stored;
    // The default locale, as the interface's own start-up rule reads it (Qt.locale()): the system's
    // unless the program set another.
    return languageForLocale(QLocale().name());
}

} // namespace Platform
