/*
 * Builds the client's identity strings and picks the display language. `userAgent` joins product
 * title and version, and `publicIpAddress` reports a local interface address. `displayLanguage`
 * reads the saved choice from settings; when there is none, or only the untouched "en" default, it
 * falls back to `languageForLocale` on the system locale.
 */
#include "platform.h"

#include "appIdentity.h"
#include "appSettings.h"

#include <QHostAddress>
#include <QLocale>
#include <QNetworkInterface>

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
    // Normalising first makes the checks independent of case and separator: "zh_TW" becomes
    // "zh-tw".
    const QString name = QString(localeName).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    if (!name.startsWith(QLatin1String("zh")))
        return QStringLiteral("en");
    // A substring match: "zh-hant-cn" and "zh-tw" give "zh-Hant", "zh-cn" gives "zh", and "en_US"
    // or any other non-zh locale gave "en" above.
    for (const char *traditional : { "tw", "hk", "mo", "hant" }) {
        if (name.contains(QLatin1String(traditional)))
            return QStringLiteral("zh-Hant");
    }
    return QStringLiteral("zh");
}

QString displayLanguage()
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(QStringLiteral("Language"));
    QString stored = settings.value(QStringLiteral("language")).toString();
    const bool preferenceSaved = settings.value(QStringLiteral("languagePreferenceSaved"), false).toBool();
    settings.endGroup();

    // An unknown stored code is treated as no choice, so the locale decides.
    if (stored != QLatin1String("zh") && stored != QLatin1String("en") && stored != QLatin1String("zh-Hant"))
        stored.clear();
    // A stored "en" without the marker is the untouched default: the locale decides.
    if (!stored.isEmpty() && !(stored == QLatin1String("en") && !preferenceSaved))
        return stored;
    return languageForLocale(QLocale::system().name());
}

} // namespace Platform
