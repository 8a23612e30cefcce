#pragma once

#include <QString>

// Where secrets live: a narrow seam over the operating system's credential store, so the account
// object never writes a password into the settings file and tests can use a store of their own.
// Every call returns when the operation is over; an implementation that waits does so itself.
class CredentialStore
{
public:
    enum class Result
    {
        Ok,
        NotFound, // read only: the store works but holds nothing under that key
        Unavailable // no store to talk to, or it did not answer in time
    };

    virtual ~CredentialStore() = default;

    virtual Result read(const QString &key, QString *secret) = 0;
    virtual Result write(const QString &key, const QString &secret) = 0;
    // Removing a key that holds nothing succeeds.
    virtual Result remove(const QString &key) = 0;
};
