/*
 * Declares the account object shared by QML and the other handlers. The session is kept in private
 * fields and exposed as read-only properties, each paired with a change signal. isLoggedIn is
 * derived from the token alone, so any code that sets or clears m_token must also emit
 * isLoggedInChanged. Registration and password reset each have a numbered state enum running from
 * Idle to Completed, made visible to QML through Q_ENUM. The slots are the actions QML calls and
 * the signals report what happened; the private helpers load, clear and reset the stored and
 * in-memory session.
 */
#pragma once

#include <QObject>
#include <QString>

// The process-wide account object: the session (token, account, log-in type, expiry), log-in,
// registration and password reset, the start-up restore, and token renewal for the other handlers.
class AuthHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY isLoggedInChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isInitializing READ isInitializing NOTIFY isInitializingChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userEmailChanged)
    Q_PROPERTY(double userBalance READ userBalance NOTIFY userBalanceChanged)
    Q_PROPERTY(double userGiftAmount READ userGiftAmount NOTIFY userGiftAmountChanged)
    Q_PROPERTY(QString userReferCode READ userReferCode NOTIFY userReferCodeChanged)
    Q_PROPERTY(bool phoneRegistrationEnabled READ phoneRegistrationEnabled NOTIFY registrationMethodsChanged)
    Q_PROPERTY(
        bool registrationMethodsLoaded READ registrationMethodsLoaded NOTIFY registrationMethodsChanged)
    Q_PROPERTY(RegistrationState registrationState READ registrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(PasswordResetState passwordResetState READ passwordResetState NOTIFY passwordResetStateChanged)

public:
    // Q_ENUM makes these values readable by name in QML; logout always returns the state to Idle.
    enum class RegistrationState
    {
        Idle = 0,
        SendingCode = 1,
        CodeSent = 2,
        VerifyingCode = 3,
        CodeVerified = 4,
        Registering = 5,
        Completed = 6
    };
    Q_ENUM(RegistrationState)

    enum class PasswordResetState
    {
        Idle = 0,
        SendingCode = 1,
        CodeSent = 2,
        VerifyingCode = 3,
        CodeVerified = 4,
        Resetting = 5,
        Completed = 6
    };
    Q_ENUM(PasswordResetState)

    explicit AuthHandler(QObject *parent = nullptr);
    // Returns the function-local static instance; every caller shares it, and none may delete it.
    static AuthHandler *getInstance();

    // True whenever a token is held, whether or not it has expired; an expired one is cleared only
    // by initializeSession at start-up.
    bool isLoggedIn() const { return !m_token.isEmpty(); }
    bool isLoading() const { return m_isLoading; }
    bool isInitializing() const { return m_isInitializing; }
    QString userEmail() const { return m_email; }
    double userBalance() const { return m_userBalance; }
    double userGiftAmount() const { return m_userGiftAmount; }
    QString userReferCode() const { return m_userReferCode; }
    bool phoneRegistrationEnabled() const { return m_phoneRegistrationEnabled; }
    bool registrationMethodsLoaded() const { return m_registrationMethodsLoaded; }
    RegistrationState registrationState() const { return m_registrationState; }
    PasswordResetState passwordResetState() const { return m_passwordResetState; }

    // The session token as the backend issued it; other handlers send it raw as Authorization.
    QString authToken() const { return m_token; }

    // The `exp` claim of a JWT in seconds since the epoch; 0 when it can't be read.
    static qint64 jwtExpiresAt(const QString &token);

public slots:
    bool login(const QString &email, const QString &password);
    bool loginWithPhonePassword(const QString &telephone, const QString &password);
    void requestPhoneLoginCode(const QString &telephone, const QString &password);
    void sendPhoneLoginVerificationCode(const QString &telephone);
    bool loginWithPhoneCode(const QString &telephone, const QString &password, const QString &code);
    void logout();
    void sendVerificationCode(const QString &email);
    void sendPhoneVerificationCode(const QString &telephone);
    void verifyCode(const QString &email, const QString &code);
    void verifyPhoneCode(const QString &telephone, const QString &code);
    void registerAccount(const QString &email, const QString &password,
                         const QString &inviteCode = QString());
    void registerPhoneAccount(const QString &telephone, const QString &password,
                              const QString &inviteCode = QString());
    void resetRegistrationState();
    void sendPasswordResetCode(const QString &email);
    void sendPhonePasswordResetCode(const QString &telephone);
    void verifyPasswordResetCode(const QString &email, const QString &code);
    void verifyPhonePasswordResetCode(const QString &telephone, const QString &code);
    void resetPassword(const QString &email, const QString &password);
    void resetPhonePassword(const QString &telephone, const QString &password);
    void resetPasswordResetState();
    void initializeSession();
    bool validateToken();
    void refreshUserInfo();
    void ensureRegistrationMethodsLoaded();
    // Pass the token the failed request carried. True means a different token is now held and the
    // request can be retried with it; false means there is nothing newer.
    bool recoverFromAuthFailure(const QString &failedToken = QString());

signals:
    // Since isLoggedIn has no field of its own, this signal is the only notice that the token
    // changed; initializeSession emits it on both outcomes, and logout emits it too.
    void isLoggedInChanged();
    void isLoadingChanged();
    void isInitializingChanged();
    void userEmailChanged();
    void registrationStateChanged();
    void loginFailed(const QString &error);
    void loginSucceeded();
    void phoneLoginCodeSent();
    void phoneLoginCodeFailed(const QString &error);
    void verificationCodeSent();
    void verificationCodeFailed(const QString &error);
    void codeVerified();
    void codeVerificationFailed(const QString &error);
    void registrationSucceeded();
    void registrationFailed(const QString &error);
    // sessionRestored and sessionExpired are the two outcomes of initializeSession: exactly one is
    // emitted per call, after isInitializing has gone back to false.
    void sessionRestored();
    void sessionExpired();
    void tokenValidationFailed(const QString &error);
    void userBalanceChanged();
    void userGiftAmountChanged();
    void userReferCodeChanged();
    void passwordResetStateChanged();
    void passwordResetCodeSent();
    void passwordResetCodeFailed(const QString &error);
    void passwordResetCodeVerified();
    void passwordResetCodeVerificationFailed(const QString &error);
    void passwordResetSucceeded();
    void passwordResetFailed(const QString &error);
    void registrationMethodsChanged();

private:
    // Stores the token and decodes its expiry in the same step, so the expiry always matches a
    // token set here; a token with no readable exp leaves 0.
    void setAuthToken(const QString &token);
    void loadCredentials();
    void saveCredentials();
    void clearCredentials();
    void resetSessionState();
    bool tokenIsExpired() const;
    bool reauthenticateWithSavedPassword(bool *credentialsRejected);

    // Empty means logged out; both isLoggedIn and authToken read this field.
    QString m_token;
    QString m_email;
    // Defaults to "email", and both loadCredentials and resetSessionState restore that default.
    QString m_loginType = QStringLiteral("email");
    QString m_telephone;
    // logout clears this, but resetSessionState does not.
    QString m_password;
    // Seconds since the epoch; 0 or less means unknown, which tokenIsExpired treats as not
    // expired.
    qint64 m_tokenExpiresAt = 0;
    bool m_isLoading = false;
    bool m_isInitializing = false;
    // resetSessionState clears this together with m_pendingUserInfoToken.
    bool m_userInfoRequestPending = false;
    bool m_registrationMethodsLoaded = false;
    bool m_registrationMethodsRequestRunning = false;
    bool m_phoneRegistrationEnabled = false;
    QString m_pendingUserInfoToken;
    RegistrationState m_registrationState = RegistrationState::Idle;
    // resetSessionState sets this and the gift amount back to 0, and logout then emits the change
    // signal for each.
    double m_userBalance = 0;
    double m_userGiftAmount = 0;
    QString m_userReferCode;
    QString m_registrationCode;
    PasswordResetState m_passwordResetState = PasswordResetState::Idle;
    QString m_resetCode;
};
