// TUN mode needs administrator rights. Without them the program starts itself again elevated
// with "--tun-enabled"; the connection the user asked for waits in the settings file meanwhile
// and the elevated copy resumes it.

#include "service.h"

#include "appSettings.h"
#include "log.h"
#include "privilege.h"

#include <QDebug>
#include <QSettings>

namespace {

const QString kSettingsGroup = QStringLiteral("Service");
// Holds the subscription URL of the connection that waits across the elevated re-launch.
// preparePendingConnection writes it, clearPendingConnection removes it, and
// resumePendingConnection takes it.
const QString kPendingKey = QStringLiteral("pendingConnectSubscription");

QString elevationReason()
{
    return QObject::tr("Enable TUN mode for VPN connection");
}

} // namespace

bool service::getHasPrivileges() const
{
    // This is the same test that setTunEnabled applies before it allows TUN mode.
    return Privilege::usesNativeVpnApi() || Privilege::hasElevatedPrivileges();
}

bool service::getCanRequestPrivileges() const
{
    return Privilege::canRequestElevation();
}

QString service::getElevationExplanation() const
{
    return Privilege::getElevationExplanation();
}

bool service::getUsesNativeVpnApi() const
{
    return Privilege::usesNativeVpnApi();
}

bool service::getRequiresPasswordInput() const
{
    return Privilege::requiresPasswordInput();
}

// Returns true without asking when no elevation is needed. When elevation is impossible or
// refused, the waiting connection is cleared, so no later resumePendingConnection picks it up.
bool service::requestPrivileges()
{
    const char *prefix = "[Service][RequestPrivileges]: ";
    if (Privilege::usesNativeVpnApi()) {
        qDebug() << prefix << "Platform uses native VPN API, no elevation needed";
        return true;
    }
    if (Privilege::hasElevatedPrivileges()) {
        qDebug() << prefix << "Already have elevated privileges";
        return true;
    }
    // Without an elevated copy nothing would resume the connection put aside for it.
    if (!Privilege::canRequestElevation()) {
        qWarning() << prefix << "Cannot request elevation on this platform";
        clearPendingConnection();
        return false;
    }
    qDebug() << prefix << "Requesting privilege elevation";
    // elevationReason gives the translated text shown with the request.
    if (!Privilege::requestElevation(elevationReason())) {
        clearPendingConnection();
        return false;
    }
    emit hasPrivilegesChanged();
    return true;
}

// Follows requestPrivileges but skips the canRequestElevation check and passes the password along
// with the request.
bool service::requestPrivilegesWithPassword(const QString &password)
{
    const char *prefix = "[Service][RequestPrivilegesWithPassword]: ";
    if (Privilege::usesNativeVpnApi()) {
        qDebug() << prefix << "Platform uses native VPN API, no elevation needed";
        return true;
    }
    if (Privilege::hasElevatedPrivileges()) {
        qDebug() << prefix << "Already have elevated privileges";
        return true;
    }
    qDebug() << prefix << "Requesting privilege elevation with password";
    if (!Privilege::requestElevationWithPassword(elevationReason(), password)) {
        clearPendingConnection();
        return false;
    }
    emit hasPrivilegesChanged();
    return true;
}

void service::preparePendingConnection(const QString &subUrl)
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kPendingKey, subUrl);
    settings.endGroup();
    // The value is synced at once so that it is in the settings file before the elevated copy
    // reads it.
    settings.sync();
}

void service::clearPendingConnection()
{
    QSettings settings = AppSettings::create();
    settings.beginGroup(kSettingsGroup);
    settings.remove(kPendingKey);
    settings.endGroup();
    settings.sync();
}

// Takes the waiting URL, selects its subscription (which writes the configuration), announces the
// resume, then connects unless already connected. It returns true only when connected at the end.
// An empty or absent key returns false and emits nothing.
bool service::resumePendingConnection()
{
    QString url;
    {
        // Taken, not read: whatever happens next, it is resumed at most once.
        QSettings settings = AppSettings::create();
        settings.beginGroup(kSettingsGroup);
        url = settings.value(kPendingKey).toString();
        settings.remove(kPendingKey);
        settings.endGroup();
        settings.sync();
    }
    if (url.isEmpty())
        return false;

    const char *prefix = "[Service][ResumePendingConnection]: ";
    qDebug() << prefix << "Resuming pending connection for:" << redactSecrets(url);
    // The key is already removed at this point, so a failed selection loses the waiting
    // connection.
    if (!selectSubscription(url)) {
        qWarning() << prefix << "Failed to restore subscription";
        return false;
    }
    // The field is set before the signal, so a handler that reads resumedSubscription sees the new
    // URL.
    m_resumedSubscription = url;
    emit pendingConnectionResumeStarted(url);
    if (m_isConnected)
        return true;
    // A failed start, or a start without routes, ends with m_isConnected false, so the return
    // value shows the outcome.
    connectDesktop();
    return m_isConnected;
}
