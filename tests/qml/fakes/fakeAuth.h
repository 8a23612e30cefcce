#pragma once

#include "fakeObject.h"

class QEventLoop;

// Stands in for the account object `auth`. Log-ins and the other requests answer at once; the
// test raises the outcome signals itself (auth.loginFailed("Invalid email or password")) and
// sets the state the page should see (auth.isLoggedIn = true).
//
// With `playsRequests` on, the requests act as the real object's do instead, all within the call:
// isLoading on, the flow's in-progress state, the answer, isLoading off, the final state, then the
// outcome signals, in that order. Each succeeds (a log-in or a registration opens a session) unless
// the test queued a failure text with failNextCall(). holdNextCall() keeps the next played request
// waiting in a nested event loop, as a real request waits for its reply, until releaseHeldCall():
// `callHeld(name)` is raised from inside that loop, so a test can act mid-request. A flow reset
// during the wait makes the request drop its answer, as the real object does. In either mode
// resetRegistrationState() and resetPasswordResetState() put their flow back to Idle.
class FakeAuth : public FakeObject
{
    Q_OBJECT
    // Playing requests (see above)
    Q_PROPERTY(bool playsRequests MEMBER m_playsRequests NOTIFY playsRequestsChanged)
    Q_PROPERTY(QString heldCall READ heldCall NOTIFY heldCallChanged)
    // Session
    Q_PROPERTY(bool isLoggedIn MEMBER m_isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(bool isInitializing MEMBER m_isInitializing NOTIFY isInitializingChanged)
    Q_PROPERTY(bool isLoading MEMBER m_isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString userEmail MEMBER m_userEmail NOTIFY userEmailChanged)
    // Profile
    Q_PROPERTY(double userBalance MEMBER m_userBalance NOTIFY userBalanceChanged)
    Q_PROPERTY(double userGiftAmount MEMBER m_userGiftAmount NOTIFY userGiftAmountChanged)
    Q_PROPERTY(QString userReferCode MEMBER m_userReferCode NOTIFY userReferCodeChanged)
    // Registration and password reset; the states are 0 Idle ... 6 Completed.
    Q_PROPERTY(
        bool phoneRegistrationEnabled MEMBER m_phoneRegistrationEnabled NOTIFY registrationMethodsChanged)
    Q_PROPERTY(
        bool registrationMethodsLoaded MEMBER m_registrationMethodsLoaded NOTIFY registrationMethodsChanged)
    Q_PROPERTY(int registrationState MEMBER m_registrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(int passwordResetState MEMBER m_passwordResetState NOTIFY passwordResetStateChanged)

public:
    explicit FakeAuth(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("auth"), parent)
    {
    }

    // Session. The log-ins answer true unless a test sets another result (or, played, a failure).
    Q_INVOKABLE void initializeSession() { record("initializeSession"); }
    Q_INVOKABLE bool login(const QString &email, const QString &password);
    Q_INVOKABLE bool loginWithPhonePassword(const QString &telephone, const QString &password);
    Q_INVOKABLE void logout() { record("logout"); }
    Q_INVOKABLE void refreshUserInfo() { record("refreshUserInfo"); }

    // Registration
    Q_INVOKABLE void resetRegistrationState();
    Q_INVOKABLE void sendVerificationCode(const QString &email);
    Q_INVOKABLE void sendPhoneVerificationCode(const QString &telephone);
    Q_INVOKABLE void verifyCode(const QString &email, const QString &code);
    Q_INVOKABLE void verifyPhoneCode(const QString &telephone, const QString &code);
    Q_INVOKABLE void registerAccount(const QString &email, const QString &password,
                                     const QString &inviteCode = QString());
    Q_INVOKABLE void registerPhoneAccount(const QString &telephone, const QString &password,
                                          const QString &inviteCode = QString());

    // Password reset
    Q_INVOKABLE void resetPasswordResetState();
    Q_INVOKABLE void sendPasswordResetCode(const QString &email);
    Q_INVOKABLE void sendPhonePasswordResetCode(const QString &telephone);
    Q_INVOKABLE void verifyPasswordResetCode(const QString &email, const QString &code);
    Q_INVOKABLE void verifyPhonePasswordResetCode(const QString &telephone, const QString &code);
    Q_INVOKABLE void resetPassword(const QString &email, const QString &password);
    Q_INVOKABLE void resetPhonePassword(const QString &telephone, const QString &password);

    // Playing requests: the next played request fails with `error`; the next one waits until
    // released. reset() forgets both and releases a request still held.
    Q_INVOKABLE void failNextCall(const QString &error);
    Q_INVOKABLE void holdNextCall();
    Q_INVOKABLE void releaseHeldCall();
    QString heldCall() const { return m_heldCall; }
    void reset() override;

signals:
    // Playing requests
    void playsRequestsChanged();
    void heldCallChanged();
    void callHeld(const QString &name);
    // Session
    void isLoggedInChanged();
    void isInitializingChanged();
    void isLoadingChanged();
    void userEmailChanged();
    void loginSucceeded();
    void loginFailed(const QString &error);
    void sessionRestored();
    void sessionExpired();
    void tokenValidationFailed(const QString &error);
    // Profile
    void userBalanceChanged();
    void userGiftAmountChanged();
    void userReferCodeChanged();
    // Registration
    void registrationMethodsChanged();
    void registrationStateChanged();
    void verificationCodeSent();
    void verificationCodeFailed(const QString &error);
    void codeVerified();
    void codeVerificationFailed(const QString &error);
    void registrationSucceeded();
    void registrationFailed(const QString &error);
    // Password reset
    void passwordResetStateChanged();
    void passwordResetCodeSent();
    void passwordResetCodeFailed(const QString &error);
    void passwordResetCodeVerified();
    void passwordResetCodeVerificationFailed(const QString &error);
    void passwordResetSucceeded();
    void passwordResetFailed(const QString &error);

private:
    enum class Flow
    {
        None,
        Registration,
        PasswordReset
    };
    // A played request up to its answer: isLoading on, `runningState` for the flow, the wait,
    // isLoading off. The failure text, empty on success; `*stale` when the flow was reset meanwhile.
    QString playUntilAnswer(Flow flow, int runningState, const QString &call, bool *stale);
    void setFlowState(Flow flow, int state);
    void setLoading(bool loading);
    void waitIfHeld(const QString &call);
    // Each plays its kind of request when `playsRequests` is on, and does nothing otherwise.
    // playLogin() answers whether it played.
    bool playLogin(const QString &call, const QString &userEmail, bool *succeeded);
    void playSendCode(Flow flow, const QString &call);
    void playCheckCode(Flow flow, const QString &call);
    void playRegister(const QString &call, const QString &userEmail);
    void playReset(const QString &call);

    bool m_playsRequests = false;
    QStringList m_failures;
    bool m_holdNext = false;
    QString m_heldCall;
    QEventLoop *m_heldLoop = nullptr;
    quint64 m_registrationSerial = 0;
    quint64 m_passwordResetSerial = 0;

    bool m_isLoggedIn = false;
    bool m_isInitializing = false;
    bool m_isLoading = false;
    QString m_userEmail;
    double m_userBalance = 0;
    double m_userGiftAmount = 0;
    QString m_userReferCode;
    bool m_phoneRegistrationEnabled = false;
    bool m_registrationMethodsLoaded = false;
    int m_registrationState = 0;
    int m_passwordResetState = 0;
};
