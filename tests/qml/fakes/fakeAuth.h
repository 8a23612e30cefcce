#pragma once

#include "fakeObject.h"

// Stands in for the account object `auth`. Log-ins and the other requests answer at once; the
// test raises the outcome signals itself (auth.loginFailed("Invalid email or password")) and
// sets the state the page should see (auth.isLoggedIn = true).
class FakeAuth : public FakeObject
{
    Q_OBJECT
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

    // Session. The log-ins answer true unless a test sets another result.
    Q_INVOKABLE void initializeSession() { record("initializeSession"); }
    Q_INVOKABLE bool login(const QString &email, const QString &password)
    {
        return record("login", { email, password }, true).toBool();
    }
    Q_INVOKABLE bool loginWithPhonePassword(const QString &telephone, const QString &password)
    {
        return record("loginWithPhonePassword", { telephone, password }, true).toBool();
    }
    Q_INVOKABLE void logout() { record("logout"); }
    Q_INVOKABLE void refreshUserInfo() { record("refreshUserInfo"); }

    // Registration
    Q_INVOKABLE void resetRegistrationState() { record("resetRegistrationState"); }
    Q_INVOKABLE void sendVerificationCode(const QString &email) { record("sendVerificationCode", { email }); }
    Q_INVOKABLE void sendPhoneVerificationCode(const QString &telephone)
    {
        record("sendPhoneVerificationCode", { telephone });
    }
    Q_INVOKABLE void verifyCode(const QString &email, const QString &code)
    {
        record("verifyCode", { email, code });
    }
    Q_INVOKABLE void verifyPhoneCode(const QString &telephone, const QString &code)
    {
        record("verifyPhoneCode", { telephone, code });
    }
    Q_INVOKABLE void registerAccount(const QString &email, const QString &password,
                                     const QString &inviteCode = QString())
    {
        record("registerAccount", { email, password, inviteCode });
    }
    Q_INVOKABLE void registerPhoneAccount(const QString &telephone, const QString &password,
                                          const QString &inviteCode = QString())
    {
        record("registerPhoneAccount", { telephone, password, inviteCode });
    }

    // Password reset
    Q_INVOKABLE void resetPasswordResetState() { record("resetPasswordResetState"); }
    Q_INVOKABLE void sendPasswordResetCode(const QString &email)
    {
        record("sendPasswordResetCode", { email });
    }
    Q_INVOKABLE void sendPhonePasswordResetCode(const QString &telephone)
    {
        record("sendPhonePasswordResetCode", { telephone });
    }
    Q_INVOKABLE void verifyPasswordResetCode(const QString &email, const QString &code)
    {
        record("verifyPasswordResetCode", { email, code });
    }
    Q_INVOKABLE void verifyPhonePasswordResetCode(const QString &telephone, const QString &code)
    {
        record("verifyPhonePasswordResetCode", { telephone, code });
    }
    Q_INVOKABLE void resetPassword(const QString &email, const QString &password)
    {
        record("resetPassword", { email, password });
    }
    Q_INVOKABLE void resetPhonePassword(const QString &telephone, const QString &password)
    {
        record("resetPhonePassword", { telephone, password });
    }

signals:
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
