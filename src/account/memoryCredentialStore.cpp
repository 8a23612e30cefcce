/*
 * Serves each call from the hash while the store is available, and answers Unavailable otherwise
 * without touching the hash. Only a read reports NotFound; removing an absent key succeeds, and a
 * write replaces any earlier secret.
 */
#include "memoryCredentialStore.h"

CredentialStore::Result MemoryCredentialStore::read(const QString &key, QString *secret)
{
    if (!m_available)
        return Result::Unavailable;
    const auto found = m_secrets.constFind(key);
    if (found == m_secrets.cend())
        return Result::NotFound;
    if (secret)
        *secret = *found;
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::write(const QString &key, const QString &secret)
{
    if (!m_available)
        return Result::Unavailable;
    m_secrets.insert(key, secret);
    return Result::Ok;
}

CredentialStore::Result MemoryCredentialStore::remove(const QString &key)
{
    if (!m_available)
        return Result::Unavailable;
    m_secrets.remove(key);
    return Result::Ok;
}
