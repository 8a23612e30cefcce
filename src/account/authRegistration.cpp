/*
 * Runs the registration and password-reset flows: send a code, check it, then register or reset,
 * with thin wrappers that fix the purpose and channel. Each step calls beginFlowStep, which sets
 * the flow's state and bumps that flow's serial, then runs one synchronous request, calls
 * endLoading, and uses flowIsCurrent to drop the answer if a later step or a reset has bumped the
 * serial meanwhile. An accepted code is kept in m_registrationCode or m_resetCode and sent with
 * the final request, so checkCode must succeed before registerWith or resetPasswordWith can pass a
 * code. A successful registration installs a session the way a log-in does, and a successful reset
 * updates the saved password when it belongs to the logged-in account.
 */
#include "api.h"
#include "apiEndpoints.h"
#include "appIdentity.h"
#include "authHandler.h"
#include "authRequests.h"
#include "errorPhrase.h"

#include <QDebug>

namespace {

// Both flows share these values; beginFlowStep and setFlowState cast them straight into
// RegistrationState or PasswordResetState.
constexpr int StateIdle = 0;
constexpr int StateSendingCode = 1;
constexpr int StateCodeSent = 2;
constexpr int StateVerifyingCode = 3;
constexpr int StateCodeVerified = 4;
constexpr int StateSubmitting = 5; // Registering, Resetting
constexpr int StateCompleted = 6;

const QString EmailLogin = QStringLiteral("email");
const QString MobileLogin = QStringLiteral("mobile");

} // namespace

quint64 AuthHandler::beginFlowStep(CodePurpose purpose, int state)
{
    // The depth count pairs with the endLoading that every step calls once its request has
    // returned.
    ++m_loadingDepth;
    m_isLoading = true;
    quint64 serial = 0;
    // Each step takes a new serial, so an answer that returns after a later step or reset began
    // fails flowIsCurrent; if a first send holds serial 4 and a second send takes 5, the first
    // answer is checked against 5 and dropped.
    if (purpose == CodePurpose::Registration) {
        serial = ++m_registrationSerial;
        m_registrationState = static_cast<RegistrationState>(state);
    } else if (purpose == CodePurpose::PasswordReset) {
        serial = ++m_passwordResetSerial;
        m_passwordResetState = static_cast<PasswordResetState>(state);
    }
    emit isLoadingChanged();
    if (purpose == CodePurpose::Registration)
        emit registrationStateChanged();
    else if (purpose == CodePurpose::PasswordReset)
        emit passwordResetStateChanged();
    // Zero for PhoneLogin, which changes no flow state and which flowIsCurrent accepts whatever
    // the value.
    return serial;
}

bool AuthHandler::flowIsCurrent(CodePurpose purpose, quint64 serial) const
{
    switch (purpose) {
    case CodePurpose::Registration:
        return serial == m_registrationSerial;
    case CodePurpose::PasswordReset:
        return serial == m_passwordResetSerial;
    case CodePurpose::PhoneLogin:
        // Phone log-in codes are never dropped as stale, since there is no flow state for them to
        // guard.
        break;
    }
    return true;
}

void AuthHandler::setFlowState(CodePurpose purpose, int state)
{
    // Unlike beginFlowStep this leaves the serial alone: it records the answer of the step that
    // still owns the flow.
    if (purpose == CodePurpose::Registration) {
        m_registrationState = static_cast<RegistrationState>(state);
        emit registrationStateChanged();
    } else if (purpose == CodePurpose::PasswordReset) {
        m_passwordResetState = static_cast<PasswordResetState>(state);
        emit passwordResetStateChanged();
    }
}

void AuthHandler::report(const Outcome &outcome, bool succeeded, const QString &error)
{
    // The outcome holds pointers to signal members, so one table per step picks both signals; only
    // the failure signal carries the error text.
    if (succeeded)
        emit(this->*outcome.succeeded)();
    else
        emit(this->*outcome.failed)(error);
}

void AuthHandler::sendCode(CodePurpose purpose, bool byTelephone, const QString &accountArgument)
{
    const QString account = accountArgument;
    // Registration codes are requested with type 1; reset and phone log-in codes with type 2.
    const int type = purpose == CodePurpose::Registration ? 1 : 2;
    QJsonObject body;
    if (byTelephone) {
        body.insert(QStringLiteral("telephone"), account);
        body.insert(QStringLiteral("telephone_area_code"),
                    QString::fromLatin1(AuthRequests::TelephoneAreaCode));
    } else {
        body.insert(QStringLiteral("email"), account);
    }
    body.insert(QStringLiteral("type"), type);
    // Telephone codes go to the SMS endpoint, e-mail codes to the plain send-code one.
    const QString url = byTelephone ? ApiEndpoints::Common::SendSmsCode : ApiEndpoints::Common::SendCode;

    const quint64 serial = beginFlowStep(purpose, StateSendingCode);
    bool sent = false;
    QString error;
    try {
        const auto reply = API::fromJson<API::SendCodeResponse>(AuthRequests::post(url, body));
        // A code counts as sent only with a success message and a true status; a success message
        // with a false status yields the "Failed to send code" phrase.
        sent = reply.msg == API::SuccessMsg && reply.status;
        if (!sent)
            error = !reply.msg.isEmpty() && reply.msg != API::SuccessMsg
                ? reply.msg
                : ERROR_PHRASE("Failed to send code");
    } catch (const NetworkError &failure) {
        error = failure.message();
    }
    // Runs even when the answer turns out stale, balancing the beginFlowStep above.
    endLoading();
    if (!flowIsCurrent(purpose, serial)) {
        qDebug() << "[AuthHandler] Flow changed while sending a code; answer dropped";
        return;
    }
    // A failed send puts the flow back to idle so the page can ask again.
    setFlowState(purpose, sent ? StateCodeSent : StateIdle);
    // The outcome signals of each purpose, in the order of CodePurpose.
    static constexpr Outcome sentOutcomes[] = {
        { &AuthHandler::verificationCodeSent, &AuthHandler::verificationCodeFailed },
        { &AuthHandler::passwordResetCodeSent, &AuthHandler::passwordResetCodeFailed },
        { &AuthHandler::phoneLoginCodeSent, &AuthHandler::phoneLoginCodeFailed },
    };
    report(sentOutcomes[static_cast<int>(purpose)], sent, error);
}

void AuthHandler::checkCode(CodePurpose purpose, bool byTelephone, const QString &accountArgument,
                            const QString &codeArgument)
{
    const QString code = codeArgument;
    // Telephone accounts are checked as the area code directly followed by the number, with no
    // separator: "5551234" becomes "865551234".
    const QString account = byTelephone
        ? QString::fromLatin1(AuthRequests::TelephoneAreaCode) + accountArgument
        : accountArgument;
    const QJsonObject body {
        { QStringLiteral("method"), byTelephone ? MobileLogin : EmailLogin },
        { QStringLiteral("account"), account },
        { QStringLiteral("code"), code },
        { QStringLiteral("type"), purpose == CodePurpose::Registration ? 1 : 2 },
    };

    const quint64 serial = beginFlowStep(purpose, StateVerifyingCode);
    bool accepted = false;
    QString error;
    try {
        const auto reply = API::fromJson<API::CheckCodeResponse>(
            AuthRequests::post(ApiEndpoints::Common::CheckCode, body));
        accepted = reply.msg == API::SuccessMsg && reply.status;
        if (!accepted)
            error = !reply.msg.isEmpty() && reply.msg != API::SuccessMsg ? reply.msg
                                                                         : ERROR_PHRASE("Invalid code");
    } catch (const NetworkError &failure) {
        error = failure.message();
    }
    endLoading();
    if (!flowIsCurrent(purpose, serial)) {
        qDebug() << "[AuthHandler] Flow changed while checking a code; answer dropped";
        return;
    }
    // Only an accepted code is stored, for the final submit: registration keeps it in
    // m_registrationCode, otherwise it goes to m_resetCode.
    if (accepted) {
        if (purpose == CodePurpose::Registration)
            m_registrationCode = code;
        else
            m_resetCode = code;
    }
    // A rejected code leaves the flow at CodeSent, so the user can try another code without
    // sending a new one.
    setFlowState(purpose, accepted ? StateCodeVerified : StateCodeSent);
    static constexpr Outcome checkedOutcomes[] = {
        { &AuthHandler::codeVerified, &AuthHandler::codeVerificationFailed },
        { &AuthHandler::passwordResetCodeVerified, &AuthHandler::passwordResetCodeVerificationFailed },
    };
    report(checkedOutcomes[purpose == CodePurpose::Registration ? 0 : 1], accepted, error);
}

void AuthHandler::registerWith(bool byTelephone, const QString &accountArgument,
                               const QString &passwordArgument, const QString &inviteArgument)
{
    const QString account = accountArgument;
    const QString password = passwordArgument;
    // The code comes from the last accepted check, not from the caller; after
    // resetRegistrationState it is empty.
    const QString code = m_registrationCode;
    QJsonObject body = AuthRequests::account(byTelephone, account);
    body.insert(QStringLiteral("password"), password);
    // Registration also names the product the account is created for.
    body.insert(QStringLiteral("domain"), QString::fromLatin1(AppIdentity::ProductTitle));
    body.insert(QStringLiteral("code"), code);
    if (!inviteArgument.isEmpty())
        body.insert(QStringLiteral("invite"), inviteArgument);
    const QString loginType = byTelephone ? MobileLogin : EmailLogin;

    const quint64 serial = beginFlowStep(CodePurpose::Registration, StateSubmitting);
    API::LoginResponse reply;
    QString error;
    try {
        reply = API::fromJson<API::LoginResponse>(AuthRequests::post(
            byTelephone ? ApiEndpoints::Auth::RegisterTelephone : ApiEndpoints::Auth::Register, body,
            AuthRequests::clientHeaders(loginType)));
        if (reply.msg != API::SuccessMsg || reply.token.isEmpty()) {
            // A "success" without a token opens no session: the account can't be used yet.
            error = !reply.msg.isEmpty() && reply.msg != API::SuccessMsg
                ? reply.msg
                : ERROR_PHRASE("Registration failed");
        }
    } catch (const NetworkError &failure) {
        error = failure.message();
    }
    endLoading();
    if (!flowIsCurrent(CodePurpose::Registration, serial)) {
        // The page reset the flow (or the user logged out) meanwhile: nobody asked to be logged in.
        qDebug() << "[AuthHandler] Registration flow changed while registering; answer dropped";
        return;
    }
    if (!error.isEmpty()) {
        // A failure puts the flow back to CodeVerified, so the stored code can be sent again with
        // corrected details.
        setFlowState(CodePurpose::Registration, StateCodeVerified);
        emit registrationFailed(error);
        return;
    }
    // Set without a signal: registrationStateChanged goes out only once the session is installed
    // and the flow is still current.
    m_registrationState = RegistrationState::Completed;
    // A telephone account is shown as "+86 " followed by the number, as after a telephone log-in.
    const QString userEmail = byTelephone ? QStringLiteral("+86 ") + account : account;
    const bool installed
        = installSession(reply.token, userEmail, loginType, byTelephone ? account : QString(), password);
    // The flow serial is checked again after installSession has saved the credentials; if either
    // the session or the flow has moved on, nothing is announced.
    if (!installed || !flowIsCurrent(CodePurpose::Registration, serial))
        return;
    emit registrationStateChanged();
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit registrationSucceeded();
}

void AuthHandler::resetPasswordWith(bool byTelephone, const QString &accountArgument,
                                    const QString &passwordArgument)
{
    const QString account = accountArgument;
    const QString password = passwordArgument;
    QJsonObject body = AuthRequests::account(byTelephone, account);
    body.insert(QStringLiteral("password"), password);
    // Sends the code stored by the last accepted reset check.
    body.insert(QStringLiteral("code"), m_resetCode);

    const quint64 serial = beginFlowStep(CodePurpose::PasswordReset, StateSubmitting);
    bool succeeded = false;
    QString error;
    try {
        // Only the telephone reset carries the client headers.
        const QJsonObject reply = byTelephone ? AuthRequests::post(ApiEndpoints::Auth::ResetTelephone, body,
                                                                   AuthRequests::clientHeaders(MobileLogin))
                                              : AuthRequests::post(ApiEndpoints::Auth::ResetPassword, body);
        const QString msg = API::replyMessage(reply);
        // Success rests on the message alone; a reset returns no token to check.
        succeeded = msg == API::SuccessMsg;
        if (!succeeded)
            error = msg.isEmpty() ? ERROR_PHRASE("Failed to reset password") : msg;
    } catch (const NetworkError &failure) {
        error = failure.message();
    }
    endLoading();

    if (succeeded) {
        // The server holds the new password now, whatever the page did meanwhile: a session of
        // this very account must re-login with it. Compared with the session as it is now.
        const bool sameAccount = !m_token.isEmpty()
            && (byTelephone ? m_loginType == MobileLogin && account == m_telephone
                            : account.compare(m_email, Qt::CaseInsensitive) == 0);
        if (sameAccount) {
            // Only the saved password changes; the current token stays, and the next silent
            // re-login uses the new password.
            m_password = password;
            saveCredentials();
        }
    }
    if (!flowIsCurrent(CodePurpose::PasswordReset, serial)) {
        qDebug() << "[AuthHandler] Password-reset flow changed while resetting; answer dropped";
        return;
    }
    // A failed reset stays at CodeVerified, so a new password can be submitted again with the same
    // code.
    setFlowState(CodePurpose::PasswordReset, succeeded ? StateCompleted : StateCodeVerified);
    if (succeeded)
        emit passwordResetSucceeded();
    else
        emit passwordResetFailed(error);
}

// The wrappers below fix the purpose and the channel: false for e-mail, true for telephone.
void AuthHandler::sendVerificationCode(const QString &email)
{
    sendCode(CodePurpose::Registration, false, email);
}

void AuthHandler::sendPhoneVerificationCode(const QString &telephone)
{
    sendCode(CodePurpose::Registration, true, telephone);
}

void AuthHandler::sendPasswordResetCode(const QString &email)
{
    sendCode(CodePurpose::PasswordReset, false, email);
}

void AuthHandler::sendPhonePasswordResetCode(const QString &telephone)
{
    sendCode(CodePurpose::PasswordReset, true, telephone);
}

void AuthHandler::sendPhoneLoginVerificationCode(const QString &telephone)
{
    sendCode(CodePurpose::PhoneLogin, true, telephone);
}

void AuthHandler::verifyCode(const QString &email, const QString &code)
{
    checkCode(CodePurpose::Registration, false, email, code);
}

void AuthHandler::verifyPhoneCode(const QString &telephone, const QString &code)
{
    checkCode(CodePurpose::Registration, true, telephone, code);
}

void AuthHandler::verifyPasswordResetCode(const QString &email, const QString &code)
{
    checkCode(CodePurpose::PasswordReset, false, email, code);
}

void AuthHandler::verifyPhonePasswordResetCode(const QString &telephone, const QString &code)
{
    checkCode(CodePurpose::PasswordReset, true, telephone, code);
}

// Register and reset wrappers send the code kept by the matching verify call, not one passed in.
void AuthHandler::registerAccount(const QString &email, const QString &password, const QString &inviteCode)
{
    registerWith(false, email, password, inviteCode);
}

void AuthHandler::registerPhoneAccount(const QString &telephone, const QString &password,
                                       const QString &inviteCode)
{
    registerWith(true, telephone, password, inviteCode);
}

void AuthHandler::resetPassword(const QString &email, const QString &password)
{
    resetPasswordWith(false, email, password);
}

void AuthHandler::resetPhonePassword(const QString &telephone, const QString &password)
{
    resetPasswordWith(true, telephone, password);
}

void AuthHandler::resetRegistrationState()
{
    // Bumping the serial makes a step still waiting on its request drop its answer, and clearing
    // the code means a new check is needed before registering.
    m_registrationState = RegistrationState::Idle;
    m_registrationCode.clear();
    ++m_registrationSerial;
    emit registrationStateChanged();
}

void AuthHandler::resetPasswordResetState()
{
    // The same as resetRegistrationState, applied to the password-reset flow.
    m_passwordResetState = PasswordResetState::Idle;
    m_resetCode.clear();
    ++m_passwordResetSerial;
    emit passwordResetStateChanged();
}
