#include "authHandler.h"

#include "appIdentity.h"
#include "appSettings.h"
#include "contentBounds.h"
#include "credentialStore.h"
#include "keychainCredentialStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString AuthGroup = QStringLiteral("Auth");

const char *settingsStatusName(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return "NoError";
    case QSettings::AccessError:
        return "AccessError";
    case QSettings::FormatError:
        return "FormatError";
    }
    return "Unknown";
}

// Copies of the session that settings files under other organisation names may hold.
void clearLegacyAuthCredentialCopies()
{
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QStringList candidates;
    for (const QString &candidate :
         { QCoreApplication::organizationDomain(), QString::fromLatin1(AppIdentity::PackageId) }) {
        if (candidate != organization && !candidate.isEmpty() && !candidates.contains(candidate))
            candidates.append(candidate);
    }
    if (application.isEmpty())
        return;
    for (const QString &candidate : qAsConst(candidates)) {
        QSettings legacy(QSettings::IniFormat, QSettings::UserScope, candidate, application);
        if (!QFile::exists(legacy.fileName()))
            continue;
        legacy.remove(AuthGroup);
        legacy.sync();
    }
}

} // namespace

AuthHandler::AuthHandler(QObject *parent)
    : QObject(parent)
{
    loadRegistrationMethodsCache();
}

AuthHandler::~AuthHandler() = default;

AuthHandler *AuthHandler::getInstance()
{
    static AuthHandler instance;
    return &instance;
}

void AuthHandler::setCredentialStore(std::unique_ptr<CredentialStore> store)
{
    m_credentialStore = std::move(store);
    m_storeUnavailableNoted = false;
}

QString AuthHandler::passwordStoreKey()
{
    return QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()
        + QStringLiteral("/Auth/password");
}

CredentialStore *AuthHandler::credentialStore()
{
    if (!m_credentialStore)
        m_credentialStore
            = std::make_unique<KeychainCredentialStore>(QString::fromLatin1(AppIdentity::PackageId));
    return m_credentialStore.get();
}

void AuthHandler::noteStoreUnavailable()
{
    if (m_storeUnavailableNoted)
        return;
    m_storeUnavailableNoted = true;
    qWarning() << "[AuthHandler] No credential store available; the saved password is kept in memory for "
                  "this run only";
}

QString AuthHandler::readStoredPassword(const QString &fallback)
{
    QString password;
    switch (credentialStore()->read(passwordStoreKey(), &password)) {
    case CredentialStore::Result::Ok:
        return password;
    case CredentialStore::Result::NotFound:
        return QString();
    case CredentialStore::Result::Unavailable:
        break;
    }
    noteStoreUnavailable();
    return fallback;
}

void AuthHandler::writeStoredPassword(const QString &password)
{
    if (credentialStore()->write(passwordStoreKey(), password) == CredentialStore::Result::Unavailable)
        noteStoreUnavailable();
}

void AuthHandler::removeStoredPassword()
{
    if (credentialStore()->remove(passwordStoreKey()) == CredentialStore::Result::Unavailable)
        noteStoreUnavailable();
}

qint64 AuthHandler::jwtExpiresAt(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0;
    QByteArray payload = parts.at(1).toUtf8();
    while (payload.size() % 4 != 0)
        payload.append('=');
    // Lenient: characters outside the alphabet are skipped.
    const QByteArray json = QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return 0;
    const QJsonValue exp = document.object().value(QStringLiteral("exp"));
    if (exp.isDouble())
        return static_cast<qint64>(exp.toDouble());
    if (exp.isString()) {
        bool ok = false;
        const qint64 value = exp.toString().toLongLong(&ok, 10);
        return ok ? value : 0;
    }
    return 0;
}

void AuthHandler::setAuthToken(const QString &token)
{
    m_token = token;
    m_tokenExpiresAt = jwtExpiresAt(token);
    qDebug() << "[AuthHandler] Auth token expiry:"
             << (m_tokenExpiresAt > 0 ? QDateTime::fromSecsSinceEpoch(m_tokenExpiresAt).toString(Qt::ISODate)
                                      : QStringLiteral("(unknown)"));
}

bool AuthHandler::tokenIsExpired() const
{
    return m_tokenExpiresAt > 0 && QDateTime::currentSecsSinceEpoch() >= m_tokenExpiresAt;
}

bool AuthHandler::loadCredentials()
{
    const quint64 serial = m_sessionSerial;

    // Older versions kept the password in plain text in the settings file. Move it into the
    // credential store, and take it out of the file whether or not the store can take it.
    QString legacyPassword;
    {
        QSettings settings = AppSettings::create();
        qDebug() << "[AuthHandler] Loading credentials from:" << settings.fileName();
        const QString legacyKey = AuthGroup + QStringLiteral("/password");
        if (settings.contains(legacyKey)) {
            legacyPassword = settings.value(legacyKey).toString();
            settings.remove(legacyKey);
            settings.sync();
            qDebug() << "[AuthHandler] Removed the plain-text password from the settings file";
        }
    }

    // The store may wait in an event loop: read it before assigning anything, so the fields below
    // are taken from the file in one go.
    QString password;
    if (!legacyPassword.isEmpty()) {
        writeStoredPassword(legacyPassword);
        password = legacyPassword;
    } else {
        password = readStoredPassword(m_password);
    }
    if (serial != m_sessionSerial) {
        qDebug() << "[AuthHandler] Session changed while loading credentials; keeping it";
        return false;
    }

    QSettings settings = AppSettings::create();
    settings.beginGroup(AuthGroup);
    m_token = settings.value(QStringLiteral("token")).toString();
    // The menu shows the address: a hand-edited file gets one line of an address's length.
    m_email = ContentBounds::shownLine(settings.value(QStringLiteral("email")).toString(),
                                       ContentBounds::MaxEmailChars);
    m_loginType = settings.value(QStringLiteral("loginType"), QStringLiteral("email")).toString();
    m_telephone = settings.value(QStringLiteral("telephone")).toString();
    m_tokenExpiresAt = settings.value(QStringLiteral("tokenExpiresAt")).toLongLong();
    settings.endGroup();
    m_password = password;
    ++m_sessionSerial;
    if (!m_token.isEmpty() && m_tokenExpiresAt < 1)
        m_tokenExpiresAt = jwtExpiresAt(m_token);
    qDebug() << "[AuthHandler] Token loaded:" << (m_token.isEmpty() ? "empty" : "exists");
    return true;
}

void AuthHandler::saveCredentials()
{
    clearLegacyAuthCredentialCopies();
    const QString password = m_password;
    {
        // The file holds the session token: readable by the user only, even when this write is
        // the one that creates it.
        AppSettings::restrictFilePermissions();
        QSettings settings = AppSettings::create();
        qDebug() << "[AuthHandler] Saving credentials to:" << settings.fileName();
        settings.beginGroup(AuthGroup);
        settings.setValue(QStringLiteral("token"), m_token);
        settings.setValue(QStringLiteral("email"), m_email);
        settings.setValue(QStringLiteral("loginType"), m_loginType);
        if (!m_telephone.isEmpty())
            settings.setValue(QStringLiteral("telephone"), m_telephone);
        else
            settings.remove(QStringLiteral("telephone"));
        settings.remove(QStringLiteral("password"));
        settings.setValue(QStringLiteral("tokenExpiresAt"), m_tokenExpiresAt);
        settings.endGroup();
        settings.sync();
        qDebug() << "[AuthHandler] Credentials saved, status:" << settingsStatusName(settings.status());
    }
    // After the file: the store may wait, and whatever runs meanwhile finds the file complete.
    if (!password.isEmpty())
        writeStoredPassword(password);
    else
        removeStoredPassword();
}

void AuthHandler::clearCredentials()
{
    {
        QSettings settings = AppSettings::create();
        qDebug() << "[AuthHandler] Clearing credentials";
        settings.remove(AuthGroup);
        settings.sync();
    }
    removeStoredPassword();
    clearLegacyAuthCredentialCopies();
}

void AuthHandler::resetSessionState()
{
    m_token.clear();
    m_email.clear();
    m_telephone.clear();
    m_loginType = QStringLiteral("email");
    m_userInfoRequestPending = false;
    m_pendingUserInfoToken.clear();
    m_tokenExpiresAt = 0;
    m_userBalance = 0;
    m_userGiftAmount = 0;
    m_userReferCode.clear();
    m_refusalRenewedToken.clear();
    m_refusalRenewedAt = 0;
    ++m_sessionSerial;
}

void AuthHandler::announceSessionEnd()
{
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit userBalanceChanged();
    emit userGiftAmountChanged();
    emit userReferCodeChanged();
}

void AuthHandler::endSession()
{
    resetSessionState();
    m_password.clear();
    clearCredentials();
    announceSessionEnd();
    emit sessionExpired();
}

void AuthHandler::beginLoading()
{
    ++m_loadingDepth;
    m_isLoading = true;
    emit isLoadingChanged();
}

void AuthHandler::endLoading()
{
    if (m_loadingDepth > 0)
        --m_loadingDepth;
    m_isLoading = m_loadingDepth > 0;
    emit isLoadingChanged();
}

void AuthHandler::initializeSession()
{
    qDebug() << "[AuthHandler] initializeSession() called";
    m_isInitializing = true;
    emit isInitializingChanged();
    const auto finishInitializing = [this] {
        m_isInitializing = false;
        emit isInitializingChanged();
    };
    // Something else replaced or ended the session while this one waited: leave it as it is.
    const auto stopUnchanged = [&finishInitializing] {
        qDebug() << "[AuthHandler] Session changed during initialization; leaving it as it is";
        finishInitializing();
    };

    if (!loadCredentials()) {
        stopUnchanged();
        return;
    }
    qDebug() << "[AuthHandler] Loaded token:" << (m_token.isEmpty() ? "(empty)" : "(exists)");

    // A missing or expired token leaves one way back in: a silent log-in with the saved password.
    // Its fresh token is used as it comes, so a clock running ahead of the server's costs one
    // log-in per start, not two.
    const bool hadToken = !m_token.isEmpty();
    if (!hadToken || tokenIsExpired()) {
        qDebug() << (hadToken ? "[AuthHandler] Stored token expired; re-authenticating"
                              : "[AuthHandler] No token found, emitting sessionExpired");
        const quint64 serial = m_sessionSerial;
        bool rejected = false;
        const bool renewed = reauthenticateWithSavedPassword(&rejected);
        if (serial != m_sessionSerial) {
            stopUnchanged();
            return;
        }
        if (!renewed) {
            // Without a rejection the next start may still succeed with what the file holds;
            // an expired session without a password never can.
            if (hadToken)
                resetSessionState();
            if (rejected || (hadToken && m_password.isEmpty())) {
                m_password.clear();
                clearCredentials();
            }
            finishInitializing();
            // Nobody was logged in without a token, so only the expired session announces its end.
            if (hadToken)
                announceSessionEnd();
            emit sessionExpired();
            return;
        }
    }

    qDebug() << "[AuthHandler] Restoring cached session";
    finishInitializing();
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit sessionRestored();
}

void AuthHandler::logout()
{
    resetSessionState();
    m_password.clear();
    m_registrationState = RegistrationState::Idle;
    m_registrationCode.clear();
    ++m_registrationSerial;
    clearCredentials();
    announceSessionEnd();
    emit registrationStateChanged();
}
