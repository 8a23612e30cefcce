/*
 * Keeps the logged-in user's details current and decides when a refused token ends the session.
 * refreshUserInfo re-logs in first if the token has expired, then refreshUserInfoAsync fetches
 * user info for the current token. A refusal goes to handleAsyncUserInfoAuthFailure, which renews
 * through renewRefusedSession and refreshes again. renewRefusedSession ends the session when a
 * token it renewed is refused again within RefusalWindowMs, so repeated refusals do not loop.
 * applyUserInfo emits a change signal only for values that differ.
 */
#include "api.h"
#include "apiEndpoints.h"
#include "authHandler.h"
#include "networkHandler.h"
#include "networkRequest.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>

void AuthHandler::refreshUserInfo()
{
    if (tokenIsExpired()) {
        qDebug() << "[AuthHandler] refreshUserInfo: token expired";
        // Snapshotted because the re-login waits in an event loop, during which a log-out or
        // another log-in can bump the serial.
        const quint64 serial = m_sessionSerial;
        bool rejected = false;
        const bool renewed = reauthenticateWithSavedPassword(&rejected);
        if (serial != m_sessionSerial)
            return; // logged out or replaced while waiting: not this call's session any more
        if (!renewed) {
            // Not renewed and not refused while a password is saved means the server could not be
            // reached; a refusal, or no saved password at all, ends the session.
            if (!rejected && !m_password.isEmpty())
                return; // the backend could not be reached; the session stays
            endSession();
            return;
        }
    }
    refreshUserInfoAsync();
}

void AuthHandler::refreshUserInfoAsync()
{
    const QString token = m_token;
    if (token.isEmpty())
        return;
    // One request per token: a second call for the same token returns here, but a new token may
    // start its own request.
    if (m_userInfoRequestPending && m_pendingUserInfoToken == token)
        return;
    m_userInfoRequestPending = true;
    m_pendingUserInfoToken = token;
    qDebug() << "[AuthHandler] refreshUserInfoAsync: calling" << ApiEndpoints::User::Info;

    NetworkHandler::getDirectInstance()
        ->request()
        .url(QUrl(ApiEndpoints::User::Info))
        .sessionToken(token)
        .getAsync(
            this,
            [this, token](const QJsonDocument &document) {
                // Cleared only while the pending slot still names this token, so a request for a
                // newer token stays marked as pending.
                if (m_pendingUserInfoToken == token) {
                    m_userInfoRequestPending = false;
                    m_pendingUserInfoToken.clear();
                }
                if (token != m_token)
                    return; // the session changed meanwhile
                const QJsonObject object = document.object();
                if (API::replyMessage(object) == API::SuccessMsg) {
                    if (object.contains(QLatin1String("data")))
                        applyUserInfo(
                            API::fromJson<API::User>(object.value(QLatin1String("data")).toObject()));
                    return;
                }
                qDebug() << "[AuthHandler] refreshUserInfoAsync: msg is not 'success'";
                handleAsyncUserInfoAuthFailure(token);
            },
            [this, token](const NetworkError &error) {
                if (m_pendingUserInfoToken == token) {
                    m_userInfoRequestPending = false;
                    m_pendingUserInfoToken.clear();
                }
                if (token.isEmpty() || token != m_token)
                    return;
                qDebug() << "[AuthHandler] refreshUserInfoAsync error:" << error.message()
                         << "httpStatus:" << error.httpStatusCode();
                if (error.isAuthError())
                    handleAsyncUserInfoAuthFailure(token);
                else
                    emit tokenValidationFailed(error.message());
            });
}

void AuthHandler::handleAsyncUserInfoAuthFailure(const QString &token)
{
    // An empty token is not treated as older, so it still leads to a renewal attempt.
    if (!token.isEmpty() && token != m_token) {
        qDebug() << "[AuthHandler] Async user info auth failure was for an older token";
        return;
    }
    const quint64 serial = m_sessionSerial;
    bool rejected = false;
    const bool renewed = renewRefusedSession(&rejected);
    if (serial != m_sessionSerial)
        return; // ended as expired, or replaced, while renewing
    if (renewed) {
        refreshUserInfoAsync();
        return;
    }
    if (!rejected && !m_password.isEmpty())
        return;
    endSession();
}

bool AuthHandler::renewRefusedSession(bool *rejected)
{
    if (rejected)
        *rejected = false;
    // If token T came from a renewal after a refusal and T is refused again before RefusalWindowMs
    // has passed, the session ends instead of logging in once more.
    if (!m_token.isEmpty() && m_token == m_refusalRenewedToken
        && QDateTime::currentMSecsSinceEpoch() - m_refusalRenewedAt < RefusalWindowMs) {
        qDebug() << "[AuthHandler] Renewed token refused again; the session has expired";
        endSession();
        return false;
    }
    const bool renewed = reauthenticateWithSavedPassword(rejected);
    if (renewed) {
        m_refusalRenewedToken = m_token;
        m_refusalRenewedAt = QDateTime::currentMSecsSinceEpoch();
    }
    return renewed;
}

namespace {

// Amounts compared as the pages see them: an unknown amount (NaN, see API::isValid) is one value.
bool sameAmount(double a, double b)
{
    // NaN never equals itself, so without the second test two unknown amounts would count as a
    // change and emit a signal on every refresh.
    return a == b || (!API::isValid(a) && !API::isValid(b));
}

} // namespace

void AuthHandler::applyUserInfo(const API::User &user)
{
    // An amount out of range stays unknown (NaN): the reward page shows its placeholder for it.
    const double balance = user.balance / 100.0;
    if (!sameAmount(balance, m_userBalance)) {
        m_userBalance = balance;
        emit userBalanceChanged();
    }
    const double giftAmount = user.gift_amount / 100.0;
    if (!sameAmount(giftAmount, m_userGiftAmount)) {
        m_userGiftAmount = giftAmount;
        emit userGiftAmountChanged();
    }
    if (user.refer_code != m_userReferCode) {
        m_userReferCode = user.refer_code;
        emit userReferCodeChanged();
    }
}

bool AuthHandler::recoverFromAuthFailure(const QString &failedToken)
{
    // A refusal of a token that has already been replaced reports success, so the caller can retry
    // with the current token.
    if (!failedToken.isEmpty() && failedToken != m_token) {
        qDebug() << "[AuthHandler] Auth failure was for an older token; using renewed token";
        return true;
    }
    // With no token and no account there is nothing to recover, so it returns false without
    // trying.
    if (failedToken.isEmpty() && m_token.isEmpty() && m_email.isEmpty())
        return false;
    qDebug() << "[AuthHandler] Recovering from auth failure with saved credentials";
    // Callers that fail while a re-login runs share it (see reauthenticateWithSavedPassword), so
    // handlers refused together log in once; a renewed token refused again ends the session.
    return renewRefusedSession();
}
