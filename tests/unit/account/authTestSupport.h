/*
 * Test helpers for the account tests: a recorder for an AuthHandler's signals, a capture of every
 * Qt log message, and a bench that builds handlers over an in-memory credential store. A test gets
 * a handler from AuthTestBench::makeHandler and attaches an AuthSignalLog just before the call
 * under test, so only that call's signals are recorded. It then compares the recorded names,
 * failure texts and flow states with what it expects. DebugCapture swaps in its own message
 * handler for its lifetime and passes each message on to the one it replaced. authGroup reads the
 * saved Auth settings back so that a test can compare everything saved in one step.
 */
#pragma once

#include "apiEndpoints.h"
#include "appSettings.h"
#include "authHandler.h"
#include "backendBench.h"
#include "demoAccount.h"
#include "memoryCredentialStore.h"
#include "programState.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <memory>

// The order in which an AuthHandler emitted its signals, with the text of each failure.
class AuthSignalLog : public QObject
{
public:
    // Every connection uses this log as its context, so the connections end when the log is
    // destroyed and a log made later sees only later emissions.
    explicit AuthSignalLog(AuthHandler *auth)
    {
// #name turns the signal's identifier into the recorded string, so tests compare against the
// member name itself, such as "isLoadingChanged".
#define BRINDLOW_LOG(name) connect(auth, &AuthHandler::name, this, [this] { names << QStringLiteral(#name); })
#define BRINDLOW_LOG_TEXT(name)                                                                              \
    connect(auth, &AuthHandler::name, this, [this](const QString &text) {                                    \
        names << QStringLiteral(#name);                                                                      \
        texts << text;                                                                                       \
    })
        BRINDLOW_LOG(isLoggedInChanged);
        BRINDLOW_LOG(isLoadingChanged);
        BRINDLOW_LOG(isInitializingChanged);
        BRINDLOW_LOG(userEmailChanged);
        BRINDLOW_LOG(registrationStateChanged);
        // Failure signals use the text variant, so each failure adds one entry to both names and
        // texts, in the order they fired.
        BRINDLOW_LOG_TEXT(loginFailed);
        BRINDLOW_LOG(loginSucceeded);
        BRINDLOW_LOG(phoneLoginCodeSent);
        BRINDLOW_LOG_TEXT(phoneLoginCodeFailed);
        BRINDLOW_LOG(verificationCodeSent);
        BRINDLOW_LOG_TEXT(verificationCodeFailed);
        BRINDLOW_LOG(codeVerified);
        BRINDLOW_LOG_TEXT(codeVerificationFailed);
        BRINDLOW_LOG(registrationSucceeded);
        BRINDLOW_LOG_TEXT(registrationFailed);
        BRINDLOW_LOG(sessionRestored);
        BRINDLOW_LOG(sessionExpired);
        BRINDLOW_LOG_TEXT(tokenValidationFailed);
        BRINDLOW_LOG(userBalanceChanged);
        BRINDLOW_LOG(userGiftAmountChanged);
        BRINDLOW_LOG(userReferCodeChanged);
        BRINDLOW_LOG(passwordResetStateChanged);
        BRINDLOW_LOG(passwordResetCodeSent);
        BRINDLOW_LOG_TEXT(passwordResetCodeFailed);
        BRINDLOW_LOG(passwordResetCodeVerified);
        BRINDLOW_LOG_TEXT(passwordResetCodeVerificationFailed);
        BRINDLOW_LOG(passwordResetSucceeded);
        BRINDLOW_LOG_TEXT(passwordResetFailed);
        BRINDLOW_LOG(registrationMethodsChanged);
#undef BRINDLOW_LOG
#undef BRINDLOW_LOG_TEXT
        // The flow states as each change signal saw them.
        connect(auth, &AuthHandler::registrationStateChanged, this,
                [this, auth] { registrationStates << int(auth->registrationState()); });
        // The state is read inside the slot, so each entry is the value at the moment of emission.
        // It is stored as an int so the lists compare without the enum type.
        connect(auth, &AuthHandler::passwordResetStateChanged, this,
                [this, auth] { resetStates << int(auth->passwordResetState()); });
    }

    // Empties all four lists but keeps the connections, so one log can be reused across several
    // calls.
    void clear()
    {
        names.clear();
        texts.clear();
        registrationStates.clear();
        resetStates.clear();
    }

    // One entry per emission of every connected signal, failures included, in emission order.
    QStringList names;
    // Holds failure texts only, so its indexes do not line up with those of names.
    QStringList texts;
    QList<int> registrationStates;
    QList<int> resetStates;
};

// Every message of the process while it lives, next to the normal output.
class DebugCapture
{
public:
    // s_instance is set before the handler is installed, so a message logged right after
    // installation already finds its receiver.
    DebugCapture()
    {
        s_instance = this;
        m_previous = qInstallMessageHandler(&DebugCapture::handle);
    }
    ~DebugCapture()
    {
        qInstallMessageHandler(m_previous);
        s_instance = nullptr;
    }
    // Returns a copy taken under the lock, so callers iterate without holding it while other
    // threads go on logging.
    QStringList messages() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    // Substring match against each captured message; false when nothing has been captured.
    bool contains(const QString &text) const
    {
        for (const QString &message : messages()) {
            if (message.contains(text))
                return true;
        }
        return false;
    }

private:
    // The handler may be called from any thread, hence the mutex. Once the capture is destroyed,
    // s_instance is null and nothing is recorded or forwarded from here.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (DebugCapture *self = s_instance) {
            {
                QMutexLocker lock(&self->m_mutex);
                self->m_messages.append(message);
            }
            // Forwarding keeps the normal output and happens after the inner scope has released
            // the lock.
            if (self->m_previous)
                self->m_previous(type, context, message);
        }
    }

    // The single receiver for the static handler, which cannot carry a this pointer. A second
    // capture alive at the same time would replace the first as receiver.
    inline static DebugCapture *s_instance = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};

// A fake backend, the client pointed at it, and account handlers with an in-memory store.
class AuthTestBench : public BackendBench
{
public:
    bool start() { return BackendBench::start(); }

    // A new handler, as a fresh process has it, over `store` (kept by the bench).
    std::unique_ptr<AuthHandler> makeHandler()
    {
        auto handler = std::make_unique<AuthHandler>();
        auto owned = std::make_unique<MemoryCredentialStore>();
        // store is a raw pointer to a store the handler now owns. It is valid only while the
        // returned handler lives, and each call repoints it at the newest handler's store.
        store = owned.get();
        handler->setCredentialStore(std::move(owned));
        return handler;
    }

    // The Auth group as a map, for whole-group comparisons.
    static QVariantMap authGroup()
    {
        QSettings settings = AppSettings::create();
        settings.beginGroup(QStringLiteral("Auth"));
        QVariantMap group;
        // After beginGroup, allKeys gives keys relative to Auth, such as "token" rather than
        // "Auth/token". An empty map means nothing is saved in the group.
        for (const QString &key : settings.allKeys())
            group.insert(key, settings.value(key));
        return group;
    }

    // The lookup is dereferenced unchecked, so the demo account must exist in the fake data; the
    // same holds for the telephone account below.
    int demoUserId() const { return FakeData::accountId(*backend.data().accountByEmail(Demo::Email)); }
    int telephoneUserId() const
    {
        return FakeData::accountId(*backend.data().accountByTelephone(Demo::Telephone));
    }

    // Writes under the handler's own password key, to set up a password saved before the handler
    // runs.
    void storePassword(const QString &password) { store->write(AuthHandler::passwordStoreKey(), password); }

    // Null until makeHandler first runs.
    MemoryCredentialStore *store = nullptr;
};
