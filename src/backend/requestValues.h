#pragma once

#include <QString>

// Values that backend requests carry. Stateless; none of them can fail.
namespace Platform {

// "Brindlow VPN/<version> (windows)": the product title, the version and the platform word.
QString userAgent();

// The first IPv4 address of the first interface that is up, running and not loopback;
// "127.0.0.1" when there is none. Asks no outside service.
QString publicIpAddress();

// The interface language: "en", "zh" or "zh-Hant". The user's stored choice (INI group
// Language) when there is one, else what the default locale implies, by the same rules as the
// interface's language choice.
QString displayLanguage();

// The language a locale name (zh_TW, en_US, ...) implies.
QString languageForLocale(const QString &localeName);

} // namespace Platform
