/*
 * Plays the authentication object for interface tests. Every call is logged through record(). When
 * m_playsRequests is set, the play* helpers act out a request the way the real object does.
 * playUntilAnswer raises the loading flag and the flow's in-progress state, can block in a nested
 * event loop until the test releases it, then takes the next queued failure (empty means success)
 * and lowers the flag. Registration and password reset each keep a serial that is bumped by every
 * run and by their reset call, so an answer whose flow was reset meanwhile is dropped.
 */
#include "fakeAuth.h"

#include "authHandler.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

namespace {

// The real object's states; both of its flows number them alike.
using State = AuthHandler::RegistrationState;
constexpr int StateIdle = static_cast<int>(State::Idle);
constexpr int StateSendingCode = static_cast<int>(State::SendingCode);
constexpr int StateCodeSent = static_cast<int>(State::CodeSent);
constexpr int StateVerifyingCode = static_cast<int>(State::VerifyingCode);
constexpr int StateCodeVerified = static_cast<int>(State::CodeVerified);
// Registering serves as the submitting step of both flows, for registration and for password reset
// alike.
constexpr int StateSubmitting = static_cast<int>(State::Registering);
constexpr int StateCompleted = static_cast<int>(State::Completed);

// A test that holds a request and never releases it fails instead of hanging.
constexpr int HeldCallLimitMs = 30000;

} // namespace

// Returns the recorded answer (true unless a test set another) only when requests are not played;
// when they are played, success means that no queued failure was taken.
bool FakeAuth::login(const QString &email, const QString &password)
{
    const bool result = record("login", { email, password }, true).toBool();
    bool succeeded = false;
    return playLogin(QStringLiteral("login"), email, &succeeded) ? succeeded : result;
}

bool FakeAuth::loginWithPhonePassword(const QString &telephone, const QString &password)
{
    const bool result = record("loginWithPhonePassword", { telephone, password }, true).toBool();
    bool succeeded = false;
    // The played login stores the number with a prefix as the user's email, so "123" becomes "+86
    // 123".
    return playLogin(QStringLiteral("loginWithPhonePassword"), QStringLiteral("+86 ") + telephone, &succeeded)
        ? succeeded
        : result;
}

void FakeAuth::resetRegistrationState()
{
    record("resetRegistrationState");
    // Bumping the serial makes a held registration request stale: once released, it only lowers
    // the loading flag and emits no result.
    ++m_registrationSerial;
    m_registrationState = StateIdle;
    emit registrationStateChanged();
}

void FakeAuth::sendVerificationCode(const QString &email)
{
    record("sendVerificationCode", { email });
    playSendCode(Flow::Registration, QStringLiteral("sendVerificationCode"));
}

void FakeAuth::sendPhoneVerificationCode(const QString &telephone)
{
    record("sendPhoneVerificationCode", { telephone });
    playSendCode(Flow::Registration, QStringLiteral("sendPhoneVerificationCode"));
}

void FakeAuth::verifyCode(const QString &email, const QString &code)
{
    record("verifyCode", { email, code });
    playCheckCode(Flow::Registration, QStringLiteral("verifyCode"));
}

void FakeAuth::verifyPhoneCode(const QString &telephone, const QString &code)
{
    record("verifyPhoneCode", { telephone, code });
    playCheckCode(Flow::Registration, QStringLiteral("verifyPhoneCode"));
}

void FakeAuth::registerAccount(const QString &email, const QString &password, const QString &inviteCode)
{
    record("registerAccount", { email, password, inviteCode });
    playRegister(QStringLiteral("registerAccount"), email);
}

void FakeAuth::registerPhoneAccount(const QString &telephone, const QString &password,
                                    const QString &inviteCode)
{
    record("registerPhoneAccount", { telephone, password, inviteCode });
    playRegister(QStringLiteral("registerPhoneAccount"), QStringLiteral("+86 ") + telephone);
}

void FakeAuth::resetPasswordResetState()
{
    record("resetPasswordResetState");
    // Does the same as resetRegistrationState, for the password-reset flow.
    ++m_passwordResetSerial;
    m_passwordResetState = StateIdle;
    emit passwordResetStateChanged();
}

void FakeAuth::sendPasswordResetCode(const QString &email)
{
    record("sendPasswordResetCode", { email });
    playSendCode(Flow::PasswordReset, QStringLiteral("sendPasswordResetCode"));
}

void FakeAuth::sendPhonePasswordResetCode(const QString &telephone)
{
    record("sendPhonePasswordResetCode", { telephone });
    playSendCode(Flow::PasswordReset, QStringLiteral("sendPhonePasswordResetCode"));
}

void FakeAuth::verifyPasswordResetCode(const QString &email, const QString &code)
{
    record("verifyPasswordResetCode", { email, code });
    playCheckCode(Flow::PasswordReset, QStringLiteral("verifyPasswordResetCode"));
}

void FakeAuth::verifyPhonePasswordResetCode(const QString &telephone, const QString &code)
{
    record("verifyPhonePasswordResetCode", { telephone, code });
    playCheckCode(Flow::PasswordReset, QStringLiteral("verifyPhonePasswordResetCode"));
}

void FakeAuth::resetPassword(const QString &email, const QString &password)
{
    record("resetPassword", { email, password });
    playReset(QStringLiteral("resetPassword"));
}

void FakeAuth::resetPhonePassword(const QString &telephone, const QString &password)
{
    record("resetPhonePassword", { telephone, password });
    playReset(QStringLiteral("resetPhonePassword"));
}

void FakeAuth::failNextCall(const QString &error)
{
    // Failures form a queue: each played request takes one, in order. Calls made while requests
    // are not played leave the queue alone.
    m_failures.append(error);
}

void FakeAuth::holdNextCall()
{
    // Affects only the next played request; waitIfHeld clears the flag as it takes it.
    m_holdNext = true;
}

void FakeAuth::releaseHeldCall()
{
    // Does nothing when no call is held. Otherwise the held call goes on once control returns to
    // its loop.
    if (m_heldLoop)
        m_heldLoop->quit();
}

void FakeAuth::reset()
{
    // Releases a held call before clearing the queue and the hold flag, then restores FakeObject's
    // defaults.
    releaseHeldCall();
    m_failures.clear();
    m_holdNext = false;
    FakeObject::reset();
}

void FakeAuth::setLoading(bool loading)
{
    m_isLoading = loading;
    emit isLoadingChanged();
}

void FakeAuth::setFlowState(Flow flow, int state)
{
    if (flow == Flow::Registration) {
        m_registrationState = state;
        emit registrationStateChanged();
    } else if (flow == Flow::PasswordReset) {
        m_passwordResetState = state;
        emit passwordResetStateChanged();
    }
}

void FakeAuth::waitIfHeld(const QString &call)
{
    if (!m_holdNext)
        return;
    m_holdNext = false;
    // A nested loop keeps the page handling events while the call has not returned, as during a
    // real network request.
    QEventLoop loop;
    m_heldLoop = &loop;
    m_heldCall = call;
    emit heldCallChanged();
    // Raised from inside the wait, as the user's input reaches the page during a real request.
    QTimer::singleShot(0, &loop, [this, call] { emit callHeld(call); });
    // After 30 s the loop quits with a warning, and the call goes on as if it had been released.
    QTimer::singleShot(HeldCallLimitMs, &loop, [&loop, call] {
        qWarning() << "FakeAuth: held call never released:" << call;
        loop.quit();
    });
    loop.exec();
    // The loop lives on this stack, so the pointer is cleared before it goes away; a later release
    // then does nothing.
    m_heldLoop = nullptr;
    m_heldCall.clear();
    emit heldCallChanged();
}

QString FakeAuth::playUntilAnswer(Flow flow, int runningState, const QString &call, bool *stale)
{
    quint64 *serial = flow == Flow::Registration ? &m_registrationSerial
        : flow == Flow::PasswordReset            ? &m_passwordResetSerial
                                                 : nullptr;
    // Login passes Flow::None, which has no serial and so is never stale. Example: a registration
    // serial of 4 makes started 5; a reset during the hold raises it to 6, so the answer is stale.
    const quint64 started = serial ? ++*serial : 0;
    // The real object raises the flag and the in-progress state together, then announces both.
    m_isLoading = true;
    if (flow == Flow::Registration)
        m_registrationState = runningState;
    else if (flow == Flow::PasswordReset)
        m_passwordResetState = runningState;
    emit isLoadingChanged();
    if (flow == Flow::Registration)
        emit registrationStateChanged();
    else if (flow == Flow::PasswordReset)
        emit passwordResetStateChanged();

    waitIfHeld(call);
    // The failure is taken after the hold, so a failure queued while the call is held still
    // applies to it.
    const QString error = m_failures.isEmpty() ? QString() : m_failures.takeFirst();
    // The loading flag is lowered even for a stale answer.
    setLoading(false);
    *stale = serial && *serial != started;
    return error;
}

bool FakeAuth::playLogin(const QString &call, const QString &userEmail, bool *succeeded)
{
    // Returning false tells the caller to use the recorded result instead.
    if (!m_playsRequests)
        return false;
    bool stale = false;
    const QString error = playUntilAnswer(Flow::None, 0, call, &stale);
    *succeeded = error.isEmpty();
    if (!*succeeded) {
        // A failed login leaves the logged-in state and the email as they were.
        emit loginFailed(error);
        return true;
    }
    m_isLoggedIn = true;
    m_userEmail = userEmail;
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit loginSucceeded();
    return true;
}

void FakeAuth::playSendCode(Flow flow, const QString &call)
{
    if (!m_playsRequests)
        return;
    bool stale = false;
    const QString error = playUntilAnswer(flow, StateSendingCode, call, &stale);
    if (stale)
        return;
    // A failed send goes back to Idle; a successful one moves on to CodeSent.
    setFlowState(flow, error.isEmpty() ? StateCodeSent : StateIdle);
    const bool registration = flow == Flow::Registration;
    if (error.isEmpty())
        registration ? emit verificationCodeSent() : emit passwordResetCodeSent();
    else
        registration ? emit verificationCodeFailed(error) : emit passwordResetCodeFailed(error);
}

void FakeAuth::playCheckCode(Flow flow, const QString &call)
{
    if (!m_playsRequests)
        return;
    bool stale = false;
    const QString error = playUntilAnswer(flow, StateVerifyingCode, call, &stale);
    if (stale)
        return;
    // A failed check goes back to CodeSent, so the code can be entered again.
    setFlowState(flow, error.isEmpty() ? StateCodeVerified : StateCodeSent);
    const bool registration = flow == Flow::Registration;
    if (error.isEmpty())
        registration ? emit codeVerified() : emit passwordResetCodeVerified();
    else
        registration ? emit codeVerificationFailed(error) : emit passwordResetCodeVerificationFailed(error);
}

void FakeAuth::playRegister(const QString &call, const QString &userEmail)
{
    if (!m_playsRequests)
        return;
    bool stale = false;
    const QString error = playUntilAnswer(Flow::Registration, StateSubmitting, call, &stale);
    if (stale)
        return;
    if (!error.isEmpty()) {
        // A failed registration goes back to CodeVerified, so the form can be submitted again.
        setFlowState(Flow::Registration, StateCodeVerified);
        emit registrationFailed(error);
        return;
    }
    // Success completes the flow and logs in as the given identity; for phone sign-ups that is the
    // prefixed number.
    m_registrationState = StateCompleted;
    m_isLoggedIn = true;
    m_userEmail = userEmail;
    emit registrationStateChanged();
    emit isLoggedInChanged();
    emit userEmailChanged();
    emit registrationSucceeded();
}

void FakeAuth::playReset(const QString &call)
{
    if (!m_playsRequests)
        return;
    bool stale = false;
    const QString error = playUntilAnswer(Flow::PasswordReset, StateSubmitting, call, &stale);
    if (stale)
        return;
    // Unlike registration, a successful reset does not log the user in; a failure goes back to
    // CodeVerified.
    setFlowState(Flow::PasswordReset, error.isEmpty() ? StateCompleted : StateCodeVerified);
    if (error.isEmpty())
        emit passwordResetSucceeded();
    else
        emit passwordResetFailed(error);
}
