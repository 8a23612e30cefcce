/*
 * Logs a user in by e-mail and password or by telephone with a password or an SMS code, requests
 * phone log-in codes, and keeps a session alive by re-logging in silently with the saved password.
 * The log-in calls post synchronously through AuthRequests::post, turn network errors into
 * loginFailed texts, and hand replies to acceptLoginReply. acceptLoginReply installs the session
 * through installSession, which bumps m_sessionSerial and saves the credentials, and only then
 * emits. A silent re-login is one asynchronous request shared through m_reauthAttempt; each caller
 * blocks in its own QEventLoop until finishReauthentication fills in the result, and an answer
 * whose session serial has moved on is dropped. validateToken uses the token's expiry and a
 * user-info call to decide whether to re-login.
 */
#include "api.h"
#include "apiEndpoints.h"
#include "authHandler.h"
#include "authRequests.h"
#include "errorPhrase.h"
#include "networkHandler.h"
#include "networkRequest.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>

namespace {
// Sent as the Login-Type header and stored as m_loginType; reauthentication compares m_loginType
// with MobileLogin to choose between the saved telephone and the saved e-mail.
const QString EmailLogin = QStringLiteral("email");
const QString MobileLogin = QStringLiteral("mobile");
} // namespace

// One silent re-login, shared by every caller that asks for it while it runs: a caller that
// arrives meanwhile (a second handler's failed request, say) waits for the same answer instead
// of logging in once more.
struct AuthHandler::ReauthAttempt
{
    // The m_sessionSerial when the attempt started; finishReauthentication drops the answer if
    // installSession has moved the serial on since then.
    quint64 sessionSerial = 0;
    // Set only by finishReauthentication, before it quits the waiters' loops; a caller that finds
    // it true reads the result without waiting.
    bool done = false;
    // True when the reply carried the success message and a token; cleared again when the answer
    // turns out stale.
    bool renewed = false;
    // True when the server refused the saved credentials (an auth error, or a reply without
    // success and token), as opposed to not being reached.
    bool rejected = false;
    QString token;
    QString failure; // a network failure that was no refusal
    // Event loops of the callers blocked on this attempt; each is a stack object, added before
    // exec and removed after it returns.
    QList<QEventLoop *> waiters;
};

bool AuthHandler::installSession(const QString &token, const QString &email, const QString &loginType,
                                 const QString &telephone, const QString &password)
{
    setAuthToken(token);
    m_email = email;
    m_loginType = loginType;
    m_telephone = telephone;
    m_password = password;
    // Every new session bumps the serial, so a re-login or a user-info refresh that captured the
    // old serial treats its answer as belonging to a session that is gone.
    const quint64 serial = ++m_sessionSerial;
    saveCredentials();
    // If another session was installed while the credentials were being saved, the serial differs;
    // false tells the caller not to announce this one.
    if (serial != m_sessionSerial) {
        qDebug() << "[AuthHandler] Session changed while saving credentials; not announcing it";
        return false;
    }
    return true;
}

bool AuthHandler::acceptLoginReply(const QJsonObject &object, const QString &email, const QString &loginType,
                                   const QString &telephone, const QString &password)
{
    const auto reply = API::fromJson<API::LoginResponse>(object);
    // The message test below lets any success reply through whatever its token, so an empty token
    // is caught first; a success reply with an empty token yields "Login failed." rather than the
    // server's text.
    if (reply.msg == API::SuccessMsg && reply.token.isEmpty()) {
        // Without a token there is no session, whatever the message says.
        qDebug() << "[AuthHandler] Login reply carries no token";
        emit loginFailed(ERROR_PHRASE("Login failed."));
        return false;
    }
    if (reply.msg != API::SuccessMsg) {
        emit loginFailed(reply.msg.isEmpty() ? ERROR_PHRASE("Login failed.") : reply.msg);
        return false;
    }
    // When installSession finds the session replaced, this returns without any signal: neither
    // success nor failure is reported for this log-in.
    if (!installSession(reply.token, email, loginType, telephone, password))
        return false;
    // Emitted only after the token and credentials are in place, so listeners read the new
    // session.
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit loginSucceeded();
    return true;
}

bool AuthHandler::login(const QString &emailArgument, const QString &passwordArgument)
{
    const QString email = emailArgument;
    const QString password = passwordArgument;
    QJsonObject body = AuthRequests::account(false, email);
    body.insert(QStringLiteral("password"), password);
    beginLoading();
    QJsonObject reply;
    try {
        reply = AuthRequests::post(ApiEndpoints::Auth::Login, body, AuthRequests::clientHeaders(EmailLogin));
    } catch (const NetworkError &error) {
        endLoading();
        // An auth error means the server refused the credentials, so a fixed phrase replaces the
        // network text; other failures keep the message meant for the user.
        emit loginFailed(error.isAuthError() ? ERROR_PHRASE("Invalid email or password")
                                             : error.userMessage());
        return false;
    }
    endLoading();
    // E-mail log-ins store no telephone; a later re-login posts the saved e-mail with this
    // password.
    return acceptLoginReply(reply, email, EmailLogin, QString(), password);
}

bool AuthHandler::loginWithPhonePassword(const QString &telephone, const QString &password)
{
    // An empty code makes a refusal read as a wrong password rather than a wrong code; the empty
    // telephone_code member is still sent.
    return loginWithPhoneCode(telephone, password, QString());
}

bool AuthHandler::loginWithPhoneCode(const QString &telephoneArgument, const QString &passwordArgument,
                                     const QString &codeArgument)
{
    const QString telephone = telephoneArgument;
    const QString password = passwordArgument;
    const QString code = codeArgument;
    QJsonObject body = AuthRequests::telephoneAccount(telephone);
    body.insert(QStringLiteral("telephone_code"), code);
    // The password goes in only when one was given, so a code log-in without a password saves an
    // empty password, and reauthenticateWithSavedPassword later stops for missing credentials.
    if (!password.isEmpty())
        body.insert(QStringLiteral("password"), password);
    beginLoading();
    QJsonObject reply;
    try {
        reply = AuthRequests::post(ApiEndpoints::Auth::LoginTelephone, body,
                                   AuthRequests::clientHeaders(MobileLogin));
    } catch (const NetworkError &error) {
        endLoading();
        if (!error.isAuthError())
            emit loginFailed(error.userMessage());
        else if (code.isEmpty()) // a password log-in: no code was involved
            emit loginFailed(ERROR_PHRASE("Invalid phone number or password"));
        else
            emit loginFailed(ERROR_PHRASE("Invalid verification code"));
        return false;
    }
    endLoading();
    // The shown account is "+86 " followed by the number, matching the area code every telephone
    // request carries; the bare number is kept for re-login.
    return acceptLoginReply(reply, QStringLiteral("+86 ") + telephone, MobileLogin, telephone, password);
}

void AuthHandler::requestPhoneLoginCode(const QString &telephoneArgument, const QString &passwordArgument)
{
    const QString telephone = telephoneArgument;
    // First request: the telephone log-in call with the password, used only to check the number
    // and password before any SMS is sent.
    QJsonObject check = AuthRequests::telephoneAccount(telephone);
    check.insert(QStringLiteral("password"), passwordArgument);
    // The SMS request names number and area code separately and uses type 2, the value sendCode
    // also uses for codes that are not for registration.
    QJsonObject send {
        { QStringLiteral("telephone"), telephone },
        { QStringLiteral("telephone_area_code"), QString::fromLatin1(AuthRequests::TelephoneAreaCode) },
        { QStringLiteral("type"), 2 },
    };

    beginLoading();
    try {
        const auto checked = API::fromJson<API::LoginResponse>(AuthRequests::post(
            ApiEndpoints::Auth::LoginTelephone, check, AuthRequests::clientHeaders(MobileLogin)));
        if (checked.msg != API::SuccessMsg) {
            endLoading();
            // Server refusals that mention one of these phrases are shown as they are, so "...does
            // not exist" reaches the user verbatim; any other refusal text becomes the generic
            // phrase.
            const bool serverText = checked.msg.contains(QLatin1String("not enabled"), Qt::CaseInsensitive)
                || checked.msg.contains(QLatin1String("phone number"), Qt::CaseInsensitive)
                || checked.msg.contains(QLatin1String("not exist"), Qt::CaseInsensitive);
            emit loginFailed(serverText ? checked.msg : ERROR_PHRASE("Invalid phone number or password"));
            return;
        }
        // The check's token is not a session: only the SMS code logs in.
        const auto sent = API::fromJson<API::SendCodeResponse>(
            AuthRequests::post(ApiEndpoints::Common::SendSmsCode, send));
        endLoading();
        // Both a success message and a true status are needed; a success message with a false
        // status gets the generic phrase, while any other non-empty message is shown as the server
        // gave it.
        if (sent.msg == API::SuccessMsg && sent.status)
            emit phoneLoginCodeSent();
        else if (!sent.msg.isEmpty() && sent.msg != API::SuccessMsg)
            emit phoneLoginCodeFailed(sent.msg);
        else
            emit phoneLoginCodeFailed(ERROR_PHRASE("Failed to send code"));
    } catch (const NetworkError &error) {
        // One handler covers both requests, so a network failure of the SMS call is also reported
        // through loginFailed.
        endLoading();
        emit loginFailed(error.isAuthError() ? ERROR_PHRASE("Invalid phone number or password")
                                             : error.userMessage());
    }
}

bool AuthHandler::reauthenticateWithSavedPassword(bool *credentialsRejected)
{
    // Cleared first so no caller sees a leftover true when this returns early for missing
    // credentials.
    if (credentialsRejected)
        *credentialsRejected = false;

    // A running attempt is joined without checking credentials: its request is already out, and
    // every joiner gets that same answer.
    std::shared_ptr<ReauthAttempt> attempt = m_reauthAttempt;
    if (attempt) {
        qDebug() << "[AuthHandler] reauthenticate: joining the re-login under way";
    } else {
        const bool mobile = m_loginType == MobileLogin;
        // Mobile sessions need the saved telephone, e-mail sessions the saved e-mail; without them
        // this returns false with no refusal reported.
        if (m_password.isEmpty() || (mobile ? m_telephone.isEmpty() : m_email.isEmpty())) {
            qDebug() << "[AuthHandler] reauthenticate: missing saved credentials";
            return false;
        }
        QJsonObject body = AuthRequests::account(mobile, mobile ? m_telephone : m_email);
        body.insert(QStringLiteral("password"), m_password);

        attempt = std::make_shared<ReauthAttempt>();
        // Captured so finishReauthentication can tell whether a different session was installed
        // while the request was out.
        attempt->sessionSerial = m_sessionSerial;
        m_reauthAttempt = attempt;
        qDebug() << "[AuthHandler] reauthenticate: calling login endpoint";
        // Sent asynchronously and awaited below, so that callers arriving during the wait can
        // share its answer (a nested synchronous request could not hand its answer outwards).
        NetworkHandler::getDirectInstance()
            ->request()
            .url(QUrl(mobile ? ApiEndpoints::Auth::LoginTelephone : ApiEndpoints::Auth::Login))
            .body(QJsonDocument(body).toJson(QJsonDocument::Compact))
            .headers(AuthRequests::clientHeaders(mobile ? MobileLogin : EmailLogin))
            .postAsync(
                this,
                [this, attempt](const QJsonDocument &document) {
                    // The attempt is captured by value, which keeps it alive after
                    // finishReauthentication clears m_reauthAttempt, until every waiter has read
                    // it.
                    const auto reply = API::fromJson<API::LoginResponse>(document.object());
                    // As in acceptLoginReply, a success without a token counts as a refusal of the
                    // saved password.
                    if (reply.msg == API::SuccessMsg && !reply.token.isEmpty()) {
                        attempt->renewed = true;
                        attempt->token = reply.token;
                    } else {
                        qDebug() << "[AuthHandler] reauthenticate: login rejected";
                        attempt->rejected = true;
                    }
                    finishReauthentication(attempt);
                },
                [this, attempt](const NetworkError &error) {
                    qDebug() << "[AuthHandler] reauthenticate error:" << error.message()
                             << "httpStatus:" << error.httpStatusCode();
                    // Only an auth error counts as a refusal; any other error keeps the
                    // credentials and is announced by finishReauthentication through
                    // tokenValidationFailed.
                    if (error.isAuthError())
                        attempt->rejected = true;
                    else
                        attempt->failure = error.message();
                    finishReauthentication(attempt);
                });
    }

    // Waits only while the answer is outstanding; a caller that joins while another waits runs
    // inside that caller's loop, so the loops nest, and finishReauthentication quits them all.
    if (!attempt->done) {
        QEventLoop loop;
        attempt->waiters.append(&loop);
        loop.exec();
        // Removed after exec returns so the attempt never keeps a pointer to a destroyed loop.
        attempt->waiters.removeOne(&loop);
    }
    if (credentialsRejected)
        *credentialsRejected = attempt->rejected;
    // True only when finishReauthentication installed the new token for a session that was still
    // current.
    return attempt->renewed;
}

void AuthHandler::finishReauthentication(const std::shared_ptr<ReauthAttempt> &attempt)
{
    // Cleared only while it still points at this attempt, so the next caller starts a fresh log-in
    // instead of joining a finished one.
    if (m_reauthAttempt == attempt)
        m_reauthAttempt.reset();
    if (attempt->sessionSerial != m_sessionSerial) {
        // Logged out, or another account logged in, while this one waited: its answer is stale.
        qDebug() << "[AuthHandler] reauthenticate: session changed while waiting; answer dropped";
        attempt->renewed = false;
        attempt->rejected = false;
        attempt->failure.clear();
    }
    // The token is set before the loops are told to quit, so every waiter finds the renewed token
    // in place when its exec returns.
    if (attempt->renewed)
        setAuthToken(attempt->token);
    attempt->done = true;
    // quit only asks each loop to exit; they return after this call ends, so the signal and the
    // save below still run before any waiter reads the result.
    for (QEventLoop *loop : qAsConst(attempt->waiters))
        loop->quit();

    // Only a failure to reach the server leaves a message here; refusals and stale answers emit
    // nothing.
    if (!attempt->failure.isEmpty())
        emit tokenValidationFailed(attempt->failure);
    if (attempt->renewed) {
        // The renewal does not bump m_sessionSerial, so callers that compare it around the
        // re-login, such as refreshUserInfo, still treat the session as theirs.
        saveCredentials();
        qDebug() << "[AuthHandler] reauthenticate: token renewed";
    }
}

bool AuthHandler::validateCurrentToken(bool *tokenRefused)
{
    if (tokenRefused)
        *tokenRefused = false;
    // Copied so the answer can be matched with the session that asked: if m_token changes during
    // the synchronous request, the answer is dropped without any report.
    const QString token = m_token;
    if (token.isEmpty()) {
        qDebug() << "[AuthHandler] validateToken: token is empty";
        return false;
    }
    qDebug() << "[AuthHandler] validateToken: calling" << ApiEndpoints::User::Info;
    QJsonObject object;
    try {
        object = NetworkHandler::getDirectInstance()
                     ->request()
                     .url(QUrl(ApiEndpoints::User::Info))
                     .sessionToken(token)
                     .get()
                     .object();
    } catch (const NetworkError &error) {
        qDebug() << "[AuthHandler] validateToken error:" << error.message()
                 << "httpStatus:" << error.httpStatusCode();
        if (token != m_token) {
            qDebug() << "[AuthHandler] validateToken: session changed while waiting; answer dropped";
            return false;
        }
        // An auth error is reported through the out flag and the decision is left to the caller;
        // other failures are announced and leave the flag false.
        if (error.isAuthError()) {
            if (tokenRefused)
                *tokenRefused = true;
        } else {
            emit tokenValidationFailed(error.message());
        }
        return false;
    }
    if (token != m_token) {
        qDebug() << "[AuthHandler] validateToken: session changed while waiting; answer dropped";
        return false;
    }
    // A success reply counts as valid even without a data member; user info is applied only when
    // data is present.
    if (API::replyMessage(object) == API::SuccessMsg) {
        if (object.contains(QLatin1String("data")))
            applyUserInfo(API::fromJson<API::User>(object.value(QLatin1String("data")).toObject()));
        return true;
    }
    qDebug() << "[AuthHandler] validateToken: msg is not 'success'";
    // A reply that is not a success counts as a refused token, the same as an auth error.
    if (tokenRefused)
        *tokenRefused = true;
    return false;
}

bool AuthHandler::validateToken()
{
    // An expired token skips the server check and goes straight to a re-login.
    if (tokenIsExpired()) {
        qDebug() << "[AuthHandler] validateToken: token expired";
        return reauthenticateWithSavedPassword();
    }
    bool refused = false;
    if (validateCurrentToken(&refused))
        return true;
    // Only a refusal leads to a re-login; a network failure returns false and leaves the session
    // as it is.
    if (refused)
        return reauthenticateWithSavedPassword();
    return false;
}
