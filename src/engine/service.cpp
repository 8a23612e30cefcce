#include "service.h"

#include "appSettings.h"
#include "config.h"
#include "coreLibrary.h"
#include "decoder.h"
#include "errorPhrase.h"
#include "log.h"
#include "networkError.h"
#include "networkHandler.h"
#include "networkRequest.h"
#include "parser.h"
#include "privilege.h"
#include "routeNames.h"
#include "subscribeHandler.h"
#include "subscription.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator64>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <array>
#include <optional>
#include <stdexcept>

const QList<int> service::kRetryDelaysMs { 600, 1400, 3000 };

namespace {

const QString kSettingsGroup = QStringLiteral("Service");
const QString kSecretKey = QStringLiteral("clashSecret");

// 32 bytes from the system's secure generator, as 64 lower-case hexadecimal characters.
QString makeSecret()
{
    std::array<quint64, 4> words {};
    QRandomGenerator64::system()->fillRange(words.data(), qsizetype(words.size()));
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return QString::fromLatin1(bytes.toHex());
}

// The controller listens on loopback, port 9090. BRINDLOW_CONTROL_API_PORT moves it to another
// loopback port so that tests which each run a core can run side by side; the host is never
// taken from outside.
QString controlApiAddressFromEnvironment()
{
    const QByteArray value = qgetenv(service::ControlApiPortVariable);
    if (value.isEmpty())
        return QString::fromLatin1(service::DefaultClashApiAddress);
    bool ok = false;
    const ushort port = value.toUShort(&ok);
    if (!ok || port == 0) {
        qWarning() << "[Service]" << service::ControlApiPortVariable << "is not a port number; using"
                   << service::DefaultClashApiAddress;
        return QString::fromLatin1(service::DefaultClashApiAddress);
    }
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QString appDataPath(const QString &fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + fileName;
}

// The document holds node credentials and the control-API secret. It is written to a temporary
// file beside the target, readable by the user only, and renamed over the target only when the
// whole document was written: a failed write leaves the previous file as it was.
bool writeConfig(const QString &path, const QJsonObject &document)
{
    if (path.isEmpty()) {
        qDebug() << "Failed to write config.json"
                 << "(no application-data directory)";
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: a short write then shows in write()'s count. Through the buffer it would only
    // happen in commit()'s final flush, whose failure Qt 6.4 does not report, and a cut-off
    // document would be renamed into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qDebug() << "Failed to write config.json" << file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qDebug() << "Failed to write config.json" << file.errorString();
        return false;
    }
    qDebug() << "Config updated successfully";
    return true;
}

void removeSingBoxCacheFiles()
{
    for (const char *name : { "cache.db", "cache.db-shm", "cache.db-wal" }) {
        const QString path = appDataPath(QString::fromLatin1(name));
        if (QFile::exists(path) && !QFile::remove(path))
            qWarning() << "[Service] Failed to remove sing-box cache file:" << path;
    }
}

// The core's answer: nothing on success, else its error text. A null pointer is no success.
std::optional<QString> coreResult(const char *text)
{
    if (text && *text == '\0')
        return std::nullopt;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

service::service(QObject *parent)
    : QObject(parent)
    , m_clashApiAddress(controlApiAddressFromEnvironment())
    , m_selectorTag(QStringLiteral("proxy"))
{
    {
        QSettings settings = AppSettings::create();
        settings.beginGroup(kSettingsGroup);
        m_clashSecret = settings.value(kSecretKey).toString();
        if (m_clashSecret.isEmpty()) {
            m_clashSecret = makeSecret();
            settings.setValue(kSecretKey, m_clashSecret);
            settings.sync();
            // The secret opens the core's control API: the file stays the user's alone.
            AppSettings::restrictFilePermissions();
        }
        settings.endGroup();
    }

    try {
        const QString directory = ensureAppDataDir();
        m_configFile = directory + QStringLiteral("/config.json");
        qDebug() << "[Service][Constructor]: "
                 << "configFile set to " << m_configFile;
    } catch (const std::exception &error) {
        qDebug() << "[Service][Constructor]: " << error.what();
    }
}

service::~service() = default;

void service::setRetryDelayForTesting(std::function<int(int)> delay)
{
    m_retryDelayForTesting = std::move(delay);
}

void service::setIsConnected(bool connected)
{
    if (m_isConnected == connected)
        return;
    m_isConnected = connected;
    emit isConnectedChanged();
}

void service::setAutoRoute(bool autoRoute)
{
    if (m_autoRoute == autoRoute)
        return;
    m_autoRoute = autoRoute;
    emit autoRouteChanged();
}

// The pages rebuild their route lists on every assignment, also an equal one.
void service::setProxyTags(const QList<QString> &tags)
{
    m_proxyTags = tags;
    emit proxyTagsChanged();
}

void service::setSelectedSubscription(const QString &subscriptionUrl)
{
    m_selectedSubscription = subscriptionUrl;
    emit selectedSubscriptionChanged();
}

QJsonObject service::buildDocument() const
{
    return buildConfig(m_outbounds, m_proxyTags, m_clashApiAddress, m_clashSecret, m_selectorTag,
                       m_tunEnabled);
}

bool service::selectSubscription(const QString &name)
{
    // The name is a subscription URL and carries the user's token.
    const auto fail = [&name](const char *reason) {
        qWarning() << "[Service][SelectSubscription]: " << reason << redactSecrets(name);
        return false;
    };
    SubscriptionHandler *subscriptions = SubscriptionHandler::getInstance();
    if (!subscriptions->hasSubscription(name))
        return fail("Subscription config not loaded:");
    const Subscription subscription = subscriptions->getSubscription(name);
    if (subscription.outbounds.isEmpty() || subscription.tags.isEmpty())
        return fail("Subscription config has no outbounds:");
    const QList<QString> eligible
        = SubscribeHandler::getInstance()->eligibleTagsForSubscription(name, subscription.tags);
    if (eligible.isEmpty())
        return fail("Subscription has no tier-eligible tags:");

    m_outbounds = subscription.outbounds;
    setProxyTags(eligible);
    setSelectedSubscription(name);

    const QJsonObject document = buildDocument();
    if (document.isEmpty())
        return fail("Refusing to write empty config:");
    return writeConfig(m_configFile, document);
}

void service::setTunEnabled(bool on)
{
    if (on == m_tunEnabled)
        return;
    if (on && !Privilege::usesNativeVpnApi() && !Privilege::hasElevatedPrivileges()) {
        qDebug() << "[Service] TUN mode requested but no privileges";
        return;
    }
    m_tunEnabled = on;
    emit tunEnabledChanged();
    if (!m_proxyTags.isEmpty())
        writeConfig(m_configFile, buildDocument());
}

void service::ToggleConnection()
{
    toggleConnectionDesktop();
}

void service::toggleConnectionDesktop()
{
    if (!m_isConnected) {
        connectDesktop();
        return;
    }
    NetworkHandler::beginRouteRecovery(RouteRecoveryMs);
    if (const auto error = coreResult(::stop())) {
        qWarning() << "[Service][ToggleConnection][Desktop]: Failed to stop VPN:" << *error;
        // The core is still running and so is the connection; say so rather than nothing.
        emit connectionFailed(error->isEmpty() ? ERROR_PHRASE("VPN service failed") : *error);
        return;
    }
    applyDisconnectedState();
}

void service::connectDesktop()
{
    removeSingBoxCacheFiles();
    const QByteArray path = m_configFile.toUtf8();
    if (const auto error = coreResult(::start(path.constData()))) {
        qWarning() << "[Service][ToggleConnection][Desktop]: Failed to start VPN:" << *error;
        emit connectionFailed(error->isEmpty() ? ERROR_PHRASE("Failed to start VPN") : *error);
        return;
    }
    applyConnectedState();
}

void service::applyConnectedState()
{
    NetworkHandler::setTunnelActive(true);
    NetworkHandler::beginRouteRecovery(RouteRecoveryMs);
    ++m_connectionGeneration;
    setIsConnected(true);
    if (m_proxyTags.isEmpty()) {
        qDebug() << "[Service][Connected]: "
                 << "proxy list is empty.";
        failActiveConnection(ERROR_PHRASE("VPN service started without available routes"));
        return;
    }
    chooseDefaultOutboundAfterConnect();
    if (m_isConnected) {
        qDebug() << "[Service][Connected]: "
                 << "default outbound:" << m_selectedProxy << "auto:" << (m_autoRoute ? "true" : "false");
        qDebug() << "[Service][Connected]: "
                 << "Connected";
    }
}

void service::applyDisconnectedState()
{
    NetworkHandler::setTunnelActive(false);
    ++m_connectionGeneration;
    m_outbounds = QJsonArray();
    m_selectedProxy.clear();
    setIsConnected(false);
    setProxyTags({});
    setAutoRoute(false);
    emit selectedProxyChanged();
    removeSingBoxCacheFiles();
    NetworkHandler::beginRouteRecovery(RouteRecoveryMs);
    qDebug() << "[Service][Disconnected]: Disconnected";
}

QString service::stopAndDisconnect()
{
    NetworkHandler::beginRouteRecovery(RouteRecoveryMs);
    const auto error = coreResult(::stop());
    if (error)
        qWarning() << "[Service][ForceDisconnect]: Failed to stop VPN:" << *error;
    applyDisconnectedState();
    if (!error)
        return {};
    return error->isEmpty() ? ERROR_PHRASE("VPN service failed") : *error;
}

void service::forceDisconnect()
{
    if (!m_isConnected)
        return;
    // The state is disconnected from here on, but a core that would not stop is no clean
    // disconnect: its text reaches the user.
    const QString error = stopAndDisconnect();
    if (!error.isEmpty())
        emit connectionFailed(error);
}

void service::failActiveConnection(const QString &message)
{
    const QString text = message.isEmpty() ? ERROR_PHRASE("VPN service failed") : message;
    // A failed stop on the way is only logged: the connection is reported failed below.
    if (m_isConnected)
        stopAndDisconnect();
    emit connectionFailed(text);
}

void service::moveApplicationToBackground() { }

void service::LoadSubscription(const QString &subUrl)
{
    const char *prefix = "[Service][LoadSubscription]: ";
    QByteArray body;
    try {
        body = NetworkHandler::getDirectInstance()->request().url(QUrl(subUrl)).getRaw();
    } catch (const NetworkError &error) {
        // Transport messages can quote the URL, and with it the token.
        qDebug() << prefix << "Failed to load subscription:" << redactSecrets(error.message());
        if (error.isTimeoutError())
            qDebug() << prefix << "Request timed out";
        else if (error.isConnectionError())
            qDebug() << prefix << "Connection error";
        return;
    }

    // The decoded list is share links with their passwords: only its size is logged.
    const QByteArray decoded = base64_decode(body);
    qDebug() << prefix << "decoded" << decoded.size() << "bytes";
    const QStringList lines = QString::fromUtf8(decoded).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two links with different names stay two routes, also beside the routes already listed.
    RouteNames names(m_proxyTags);
    for (const QString &part : lines) {
        const QString line = part.trimmed();
        const qsizetype schemeEnd = line.indexOf(QLatin1String("://"));
        if (schemeEnd < 0)
            continue;
        // parseShareLink reads the older ss form, which QUrl alone would corrupt.
        if (parseShareLink(line, m_outbounds, m_proxyTags, names))
            emit proxyTagsChanged();
        else
            Debugger() << "Cannot handle url: " << line.left(schemeEnd) << "://…";
    }

    const QJsonObject document = buildDocument();
    SubscriptionHandler::getInstance()->addSubJson(subUrl, document);
    writeConfig(m_configFile, document);
}
