#pragma once

#include "apiEndpoints.h"
#include "authHandler.h"
#include "fakeBackend.h"
#include "memoryCredentialStore.h"
#include "networkTestSupport.h"
#include "programState.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// What the handler tests stand on: the fake backend in-process on a port of its own, the client
// pointed at it, and the data tables a test may change put back before the next one.
class BackendBench
{
public:
    // Starts the backend and keeps `keptTables` as they start, for reset().
    bool start(const QStringList &keptTables = {})
    {
        resetRouteState();
        const QString base = backend.start();
        if (base.isEmpty())
            return false;
        ApiEndpoints::setBaseUrl(base);
        for (const QString &table : keptTables)
            keptData.insert(table, backend.data().value(table));
        return true;
    }

    // The process-wide account object keeps the password a log-in saves in this process, for
    // the silent re-login, instead of in the system's credential store.
    static void useMemoryCredentials()
    {
        AuthHandler::getInstance()->setCredentialStore(std::make_unique<MemoryCredentialStore>());
    }

    // Before each test: an empty settings file, the kept tables as they started, no scripted
    // answers and no recorded requests.
    void reset()
    {
        ProgramState::clearSettings();
        for (auto it = keptData.cbegin(); it != keptData.cend(); ++it)
            backend.replaceData(it.key(), it.value());
        backend.clearScripts();
        backend.clearRequests();
    }

    // A stored session of `userId` restored by the process-wide account object as start-up
    // restores one: no request goes out.
    QString restoreSession(int userId, const QString &login)
    {
        const QString token = backend.data().issueToken(userId);
        ProgramState::writeSession(token, login);
        AuthHandler::getInstance()->initializeSession();
        return token;
    }

    QJsonValue kept(const QString &table) const { return keptData.value(table); }

    FakeBackend backend;
    QHash<QString, QJsonValue> keptData;
};

// The signals of an object in the order they came, one line each. With a `busy` test, " loading"
// follows each line whose receivers saw the object busy.
class SignalRecorder : public QObject
{
public:
    explicit SignalRecorder(std::function<bool()> busy = {})
        : m_busy(std::move(busy))
    {
    }

    // Each `signal` as the line `name`.
    template<typename Sender, typename Signal> void record(Sender *sender, Signal signal, const QString &name)
    {
        connect(sender, signal, this, [this, name] { note(name); });
    }

    // Each `signal` as the line that `line` makes of its arguments.
    template<typename Sender, typename Signal, typename Line>
    void recordWith(Sender *sender, Signal signal, Line line)
    {
        connect(sender, signal, this, [this, line](const auto &...arguments) { note(line(arguments...)); });
    }

    void note(const QString &line)
    {
        entries.append(line + (m_busy && m_busy() ? QStringLiteral(" loading") : QString()));
    }

    QStringList entries;

private:
    std::function<bool()> m_busy;
};
