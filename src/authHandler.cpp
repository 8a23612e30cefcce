/*
 * Holds the account session for the whole process. initializeSession loads the Auth group from
 * settings, works out when the token expires, and then either restores the session or clears it,
 * reporting the outcome through signals. The expiry is the stored tokenExpiresAt when that is
 * positive, and otherwise the token's own exp claim. A value of 0 means unknown, and such a token
 * never counts as expired. logout clears the session both in memory and in the stored settings.
 */
#include "authHandler.h"

#include "appSettings.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

AuthHandler::AuthHandler(QObject *parent)
    : QObject(parent)
{
}

AuthHandler *AuthHandler::getInstance()
{
    // A function-local static, so the shared instance is created on the first call and lives until
    // the program exits.
    static AuthHandler instance;
    return &instance;
}

qint64 AuthHandler::jwtExpiresAt(const QString &token)
{
    // A JWT is dot-separated parts; only the second part, the payload, is decoded, and the
    // signature is never checked.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0;
    QByteArray payload = parts.at(1).toUtf8();
    // Pads the payload to a multiple of four with "=", so a 22-character payload gets two; it is
    // then decoded with the base64url alphabet.
    while (payload.size() % 4 != 0)
        payload.append('=');
    const QByteArray json = QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return 0;
    const QJsonValue exp = document.object().value(QStringLiteral("exp"));
    // exp may be a JSON number, with any fraction dropped, or a decimal string; any other type, or
    // a string that does not parse, gives 0.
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
    // Counts as expired from the second exp is reached, so exp 1000 is already expired at second
    // 1000; an unknown expiry of 0 never expires.
    return m_tokenExpiresAt > 0 && QDateTime::currentSecsSinceEpoch() >= m_tokenExpiresAt;
}

void AuthHandler::loadCredentials()
{
    QSettings settings = AppSettings::create();
    qDebug() << "[AuthHandler] Loading credentials from:" << settings.fileName();
    settings.beginGroup(QStringLiteral("Auth"));
    m_token = settings.value(QStringLiteral("token")).toString();
    m_email = settings.value(QStringLiteral("email")).toString();
    m_loginType = settings.value(QStringLiteral("loginType"), QStringLiteral("email")).toString();
    m_telephone = settings.value(QStringLiteral("telephone")).toString();
    m_tokenExpiresAt = settings.value(QStringLiteral("tokenExpiresAt")).toLongLong();
    settings.endGroup();
    // Only a stored expiry below 1 is replaced by the one decoded from the token, so a saved
    // positive value takes precedence over the token's own claim.
    if (!m_token.isEmpty() && m_tokenExpiresAt < 1)
        m_tokenExpiresAt = jwtExpiresAt(m_token);
    qDebug() << "[AuthHandler] Token loaded:" << (m_token.isEmpty() ? "empty" : "exists");
}

void AuthHandler::saveCredentials() { }

void AuthHandler::clearCredentials()
{
    QSettings settings = AppSettings::create();
    // Removes every key in the Auth group and writes the change to disk at once.
    settings.remove(QStringLiteral("Auth"));
    settings.sync();
}

void AuthHandler::resetSessionState()
{
    m_token.clear();
    m_email.clear();
    m_telephone.clear();
    // Restores "email", the same default that loadCredentials uses, rather than leaving the value
    // empty.
    m_loginType = QStringLiteral("email");
    m_userInfoRequestPending = false;
    m_pendingUserInfoToken.clear();
    m_tokenExpiresAt = 0;
    m_userBalance = 0;
    m_userGiftAmount = 0;
    m_userReferCode.clear();
}

bool AuthHandler::reauthenticateWithSavedPassword(bool *credentialsRejected)
{
    if (credentialsRejected)
        *credentialsRejected = false;
    return false;
}

// Interim: only the restore of a stored, unexpired session. The account flows follow.
void AuthHandler::initializeSession()
{
    qDebug() << "[AuthHandler] initializeSession() called";
    // isInitializing is raised before the load and lowered again on both paths, so anything
    // waiting on it always sees it return to false.
    m_isInitializing = true;
    emit isInitializingChanged();
    loadCredentials();
    // An empty or expired token clears the session in memory only; the stored Auth group stays as
    // it is, and sessionExpired is emitted after the property signals.
    if (m_token.isEmpty() || tokenIsExpired()) {
        resetSessionState();
        m_isInitializing = false;
        emit isInitializingChanged();
        emit isLoggedInChanged();
        emit userEmailChanged();
        emit sessionExpired();
        return;
    }
    qDebug() << "[AuthHandler] Restoring cached session";
    m_isInitializing = false;
    emit isInitializingChanged();
    // isLoggedIn is now true because m_token is not empty, and sessionRestored is the last signal
    // sent.
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit sessionRestored();
}

void AuthHandler::logout()
{
    resetSessionState();
    // Goes further than resetSessionState: it also clears the password and the registration
    // progress, removes the stored group, and then notifies every property it changed.
    m_password.clear();
    m_registrationState = RegistrationState::Idle;
    m_registrationCode.clear();
    clearCredentials();
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit userBalanceChanged();
    emit userGiftAmountChanged();
    emit userReferCodeChanged();
    emit registrationStateChanged();
}

bool AuthHandler::login(const QString &, const QString &)
{
    return false;
}
bool AuthHandler::loginWithPhonePassword(const QString &, const QString &)
{
    return false;
}
void AuthHandler::requestPhoneLoginCode(const QString &, const QString &) { }
void AuthHandler::sendPhoneLoginVerificationCode(const QString &) { }
bool AuthHandler::loginWithPhoneCode(const QString &, const QString &, const QString &)
{
    return false;
}
void AuthHandler::sendVerificationCode(const QString &) { }
void AuthHandler::sendPhoneVerificationCode(const QString &) { }
void AuthHandler::verifyCode(const QString &, const QString &) { }
void AuthHandler::verifyPhoneCode(const QString &, const QString &) { }
void AuthHandler::registerAccount(const QString &, const QString &, const QString &) { }
void AuthHandler::registerPhoneAccount(const QString &, const QString &, const QString &) { }
void AuthHandler::resetRegistrationState() { }
void AuthHandler::sendPasswordResetCode(const QString &) { }
void AuthHandler::sendPhonePasswordResetCode(const QString &) { }
void AuthHandler::verifyPasswordResetCode(const QString &, const QString &) { }
void AuthHandler::verifyPhonePasswordResetCode(const QString &, const QString &) { }
void AuthHandler::resetPassword(const QString &, const QString &) { }
void AuthHandler::resetPhonePassword(const QString &, const QString &) { }
void AuthHandler::resetPasswordResetState() { }
bool AuthHandler::validateToken()
{
    return false;
}
void AuthHandler::refreshUserInfo() { }
void AuthHandler::ensureRegistrationMethodsLoaded() { }

bool AuthHandler::recoverFromAuthFailure(const QString &failedToken)
{
    // A non-empty failed token that differs from the current one means the handler already holds a
    // newer token, so true tells the caller to retry with it; the same token, or an empty one,
    // gives false.
    if (!failedToken.isEmpty() && failedToken != m_token)
        return true;
    return false;
}
