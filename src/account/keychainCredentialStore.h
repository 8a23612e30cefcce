#pragma once

#include "credentialStore.h"

namespace QKeychain {
class Job;
}

// The operating system's credential store through QtKeychain: Windows Credential Manager, the
// macOS keychain, or a Secret Service on Linux. QtKeychain works asynchronously; each call here
// waits for its job in a local event loop (user input held back) for at most the time-out.
//
// A store that fails for any reason other than a missing entry, or does not answer in time, is
// taken as absent for the rest of the run, so later calls do not wait again.
class KeychainCredentialStore : public CredentialStore
{
public:
    static constexpr int DefaultTimeoutMs = 5000;

    explicit KeychainCredentialStore(const QString &service, int timeoutMs = DefaultTimeoutMs);

    Result read(const QString &key, QString *secret) override;
    Result write(const QString &key, const QString &secret) override;
    Result remove(const QString &key) override;

    QString service() const { return m_service; }

private:
    enum class Kind
    {
        Read,
        Write,
        Remove
    };
    Result run(QKeychain::Job *job, Kind kind, QString *secret);

    QString m_service;
    int m_timeoutMs;
    bool m_unavailable = false;
};
