#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CredentialStore;
class QJsonObject;
namespace API {
struct User;
}

// The process-wide account object: the session (token, account, log-in type, expiry), log-in,
// registration and password reset, the start-up restore, and token renewal for the other handlers.
//
// The session lives in the settings group Auth; the saved password, which silent re-logins need,
// lives in the operating system's credential store (see CredentialStore), never in the settings.
//
// Every synchronous request waits in a nested event loop, where pages, timers and replies keep
// running. So each operation takes what its request needs before sending it, and after the wait
// acts only if the session (or its flow) is still the one it started with.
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

    // A token that a silent re-login obtained after a refusal and that the backend refuses again
    // within this time is not renewed again: the session ends as expired. A backend that accepts
    // the log-in and refuses everything after it would otherwise have the client log in forever.
    static constexpr qint64 RefusalWindowMs = 5 * 60 * 1000;

    explicit AuthHandler(QObject *parent = nullptr);
    ~AuthHandler() override;
    static AuthHandler *getInstance();

    // Where the saved password is kept. Until one is set, the first use opens the system's store.
    void setCredentialStore(std::unique_ptr<CredentialStore> store);
    // The key of the saved password in that store (one per settings file).
    static QString passwordStoreKey();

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
    bool recoverFromAuthFailure(const QString &failedToken = QString());

signals:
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
    struct ReauthAttempt;

    void setAuthToken(const QString &token);
    // False when the session changed while the credential store was being read.
    bool loadCredentials();
    void saveCredentials();
    void clearCredentials();
    void resetSessionState();
    bool tokenIsExpired() const;
    bool reauthenticateWithSavedPassword(bool *credentialsRejected = nullptr);
    void finishReauthentication(const std::shared_ptr<ReauthAttempt> &attempt);
    bool validateCurrentToken(bool *tokenRefused = nullptr);
    // Takes over the session of a successful log-in or registration and saves it. False when the
    // session changed again while saving, so the caller must not announce this one.
    bool installSession(const QString &token, const QString &email, const QString &loginType,
                        const QString &telephone, const QString &password);
    bool acceptLoginReply(const QJsonObject &reply, const QString &email, const QString &loginType,
                          const QString &telephone, const QString &password);
    void endSession();
    // The signals of a session that has gone: logged out, no e-mail, no balance or code.
    void announceSessionEnd();

    // The silent re-login after the backend refused the current token: one per refusal window.
    // When the token was itself renewed after a refusal within RefusalWindowMs, the session
    // ends as expired instead (sessionExpired) and false is returned; `rejected` as in
    // reauthenticateWithSavedPassword.
    bool renewRefusedSession(bool *rejected = nullptr);

    void refreshUserInfoAsync();
    void handleAsyncUserInfoAuthFailure(const QString &token);
    void applyUserInfo(const API::User &user);

    void loadRegistrationMethodsCache();
    void saveRegistrationMethodsCache();

    // The isLoading bracket; nested operations keep it open until the outermost one ends.
    void beginLoading();
    void endLoading();

    // A step's two outcome signals.
    struct Outcome
    {
        void (AuthHandler::*succeeded)();
        void (AuthHandler::*failed)(const QString &);
    };
    void report(const Outcome &outcome, bool succeeded, const QString &error);

    enum class CodePurpose
    {
        Registration,
        PasswordReset,
        PhoneLogin // no flow of its own
    };
    // Opens the isLoading bracket and moves the purpose's flow to `state` (the int value shared
    // by both state enums); returns the step's number in its flow.
    quint64 beginFlowStep(CodePurpose purpose, int state);
    bool flowIsCurrent(CodePurpose purpose, quint64 serial) const;
    void setFlowState(CodePurpose purpose, int state);
    void sendCode(CodePurpose purpose, bool byTelephone, const QString &account);
    void checkCode(CodePurpose purpose, bool byTelephone, const QString &account, const QString &code);
    void registerWith(bool byTelephone, const QString &account, const QString &password,
                      const QString &inviteCode);
    void resetPasswordWith(bool byTelephone, const QString &account, const QString &password);

    // The saved password in the credential store.
    CredentialStore *credentialStore();
    QString readStoredPassword(const QString &fallback);
    void writeStoredPassword(const QString &password);
    void removeStoredPassword();
    void noteStoreUnavailable();

    QString m_token;
    QString m_email;
    QString m_loginType = QStringLiteral("email");
    QString m_telephone;
    QString m_password;
    qint64 m_tokenExpiresAt = 0;
    bool m_isLoading = false;
    bool m_isInitializing = false;
    bool m_userInfoRequestPending = false;
    bool m_registrationMethodsLoaded = false;
    bool m_registrationMethodsRequestRunning = false;
    bool m_phoneRegistrationEnabled = false;
    QString m_pendingUserInfoToken;
    RegistrationState m_registrationState = RegistrationState::Idle;
    double m_userBalance = 0;
    double m_userGiftAmount = 0;
    QString m_userReferCode;
    QString m_registrationCode;
    PasswordResetState m_passwordResetState = PasswordResetState::Idle;
    QString m_resetCode;

    std::unique_ptr<CredentialStore> m_credentialStore;
    bool m_storeUnavailableNoted = false;
    // Bumped whenever the session is replaced or dropped, and whenever a flow is reset or a new
    // step of it starts: a reply that finds its number changed belongs to a past state.
    quint64 m_sessionSerial = 0;
    quint64 m_registrationSerial = 0;
    quint64 m_passwordResetSerial = 0;
    int m_loadingDepth = 0;
    std::shared_ptr<ReauthAttempt> m_reauthAttempt;
    // The token of the last renewal after a refusal, and when it came (ms since the epoch).
    QString m_refusalRenewedToken;
    qint64 m_refusalRenewedAt = 0;
};
