#pragma once

#include "credentialStore.h"

#include <QHash>

// Secrets in a plain map for the life of the object: the store of the tests, which can also play
// a machine without any credential store.
class MemoryCredentialStore : public CredentialStore
{
public:
    Result read(const QString &key, QString *secret) override;
    Result write(const QString &key, const QString &secret) override;
    Result remove(const QString &key) override;

    // While unavailable every call fails as a missing store does, and the map is left alone.
    void setAvailable(bool available) { m_available = available; }
    bool contains(const QString &key) const { return m_secrets.contains(key); }
    QString value(const QString &key) const { return m_secrets.value(key); }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};
