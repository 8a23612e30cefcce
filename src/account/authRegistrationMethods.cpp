/*
 * Finds out whether registration by phone is enabled: first from a flag cached in the settings,
 * then from one asynchronous site-config request that updates the flag, caches it and emits
 * registrationMethodsChanged.
 */
#include "api.h"
#include "apiEndpoints.h"
#include "appSettings.h"
#include "authHandler.h"
#include "networkHandler.h"
#include "networkRequest.h"

#include <QJsonDocument>

namespace {
const QString MethodsGroup = QStringLiteral("RegistrationMethods");
const QString PhoneKey = QStringLiteral("phoneRegistrationEnabled");
} // namespace

void AuthHandler::loadRegistrationMethodsCache()
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(MethodsGroup);
    // Without a saved key the flag keeps its default and the methods stay unloaded, so
    // ensureRegistrationMethodsLoaded still asks the server.
    if (settings.contains(PhoneKey)) {
        m_phoneRegistrationEnabled = settings.value(PhoneKey).toBool();
        m_registrationMethodsLoaded = true;
    }
    settings.endGroup();
}

void AuthHandler::saveRegistrationMethodsCache()
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(MethodsGroup);
    settings.setValue(PhoneKey, m_phoneRegistrationEnabled);
    settings.endGroup();
    settings.sync();
}

void AuthHandler::ensureRegistrationMethodsLoaded()
{
    // At most one request runs at a time, and once the methods are loaded, from cache or server,
    // no request is sent again.
    if (m_registrationMethodsLoaded || m_registrationMethodsRequestRunning)
        return;
    m_registrationMethodsRequestRunning = true;
    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(ApiEndpoints::Common::SiteConfig))
        .getAsync(
            this,
            [this](const QJsonDocument &document) {
                m_registrationMethodsRequestRunning = false;
                const auto reply = API::fromJson<API::GlobalConfigResponse>(document.object());
                if (reply.msg == API::SuccessMsg) {
                    m_phoneRegistrationEnabled = reply.data.mobile.enable;
                    m_registrationMethodsLoaded = true;
                    saveRegistrationMethodsCache();
                } else {
                    // A reply without success still marks the methods loaded; the previous flag
                    // stays and no retry is sent, the same as on a network error.
                    m_registrationMethodsLoaded = true;
                }
                emit registrationMethodsChanged();
            },
            [this](const NetworkError &) {
                m_registrationMethodsLoaded = true;
                m_registrationMethodsRequestRunning = false;
                emit registrationMethodsChanged();
            });
}
