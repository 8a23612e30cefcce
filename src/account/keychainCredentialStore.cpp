/*
 * Carries out each read, write or remove as a QtKeychain job under the one service name, and waits
 * for it in run. run fails at once when the store is already marked unavailable. Otherwise it
 * connects the job's finished signal to a local event loop, starts the job and runs the loop until
 * the answer or the time-out. A time-out, or any error other than a missing entry, sets the
 * unavailable flag for the life of the object. A missing entry is NotFound for a read and success
 * for a write or a remove.
 */
#include "keychainCredentialStore.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

KeychainCredentialStore::KeychainCredentialStore(const QString &service, int timeoutMs)
    : m_service(service)
    , m_timeoutMs(timeoutMs)
{
}

CredentialStore::Result KeychainCredentialStore::read(const QString &key, QString *secret)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    return run(job, Kind::Read, secret);
}

CredentialStore::Result KeychainCredentialStore::write(const QString &key, const QString &secret)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return run(job, Kind::Write, nullptr);
}

CredentialStore::Result KeychainCredentialStore::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return run(job, Kind::Remove, nullptr);
}

CredentialStore::Result KeychainCredentialStore::run(QKeychain::Job *job, Kind kind, QString *secret)
{
    // Never let QtKeychain fall back to writing the secret into a settings file.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // The job was never started, so it will not delete itself and must be deleted here.
    if (m_unavailable) {
        delete job;
        return Result::Unavailable;
    }

    struct Outcome
    {
        bool finished = false;
        QKeychain::Error error = QKeychain::NoError;
        QString errorString;
        QString text;
    } outcome;
    QEventLoop loop;
    // The job deletes itself once it has finished, so its results are taken in the slot. When the
    // wait times out the loop goes away and with it this connection; the job finishes on its own.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop, kind](QKeychain::Job *done) {
        outcome.finished = true;
        outcome.error = done->error();
        outcome.errorString = done->errorString();
        // The cast is only valid for a read job, which kind guarantees.
        if (kind == Kind::Read && done->error() == QKeychain::NoError)
            outcome.text = static_cast<QKeychain::ReadPasswordJob *>(done)->textData();
        loop.quit();
    });
    // The timer is owned by the loop, so it dies with it and cannot quit a loop of a later call.
    QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The job may finish inside start(), and then the slot has already run. Calling exec after
    // that would leave the loop running until the time-out.
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Still unfinished means the timer ended the loop, not the job.
    if (!outcome.finished) {
        qWarning() << "[CredentialStore] No answer from the credential store in" << m_timeoutMs << "ms";
        m_unavailable = true;
        return Result::Unavailable;
    }
    if (outcome.error == QKeychain::NoError) {
        if (secret)
            *secret = outcome.text;
        return Result::Ok;
    }
    if (outcome.error == QKeychain::EntryNotFound)
        return kind == Kind::Read ? Result::NotFound : Result::Ok;
    qWarning() << "[CredentialStore] Credential store unavailable:" << int(outcome.error)
               << outcome.errorString;
    m_unavailable = true;
    return Result::Unavailable;
}
