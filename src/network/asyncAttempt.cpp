/*
 * Runs one asynchronous request through its attempts. run() starts a reply through NetworkRequest,
 * and the reply's finished handler passes it to complete(). complete() hands the body to the
 * success callback, schedules another run() on a single-shot timer when NetworkRequest::grantRetry
 * allows it, or reports the error through fail(). Every handler and timer holds the object through
 * shared_from_this, so it must already be owned by a std::shared_ptr when run() is first called.
 */
#include "asyncAttempt.h"

#include "log.h"
#include "networkHandler.h"
#include "replyLimits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Disposes of a reply whose completion handler is discarded before it ran (the context object
// went away): the reply is then aborted rather than left to finish unheard.
struct ReplyGuard
{
    explicit ReplyGuard(QNetworkReply *reply)
        : reply(reply)
    {
    }
    ~ReplyGuard()
    {
        if (reply)
            reply->deleteLater();
    }
    ReplyGuard(const ReplyGuard &) = delete;
    ReplyGuard &operator=(const ReplyGuard &) = delete;

    QPointer<QNetworkReply> reply;
};

} // namespace

AsyncAttempt::AsyncAttempt(const NetworkRequest::Fields &fields, const QByteArray &verb, QObject *context,
                           NetworkRequest::RawCallback success, NetworkRequest::FailureCallback failure,
                           bool jsonContentType)
    : m_fields(fields)
    , m_verb(verb)
    , m_context(context)
    , m_contextGuard(context)
    , m_success(std::move(success))
    , m_failure(std::move(failure))
    , m_jsonContentType(jsonContentType)
{
}

void AsyncAttempt::run(int attempt)
{
    // A context that was given but is gone by now ends the request here, without either callback.
    if (m_context && !m_contextGuard)
        return;
    QNetworkAccessManager *manager = NetworkRequest::managerFor(m_fields);
    if (!manager) {
        fail(NetworkRequest::managerUnavailable());
        return;
    }

    Logger() << "request url: " << m_fields.url.toDisplayString();
    QElapsedTimer elapsed;
    elapsed.start();
    QNetworkReply *reply = NetworkRequest::startAttempt(manager, m_fields, m_verb, m_jsonContentType);

    auto guard = std::make_shared<ReplyGuard>(reply);
    // With no context the reply itself receives the handler, so the handler lasts as long as the
    // reply does.
    QObject *receiver = m_context ? m_context : static_cast<QObject *>(reply);
    QObject::connect(reply, &QNetworkReply::finished, receiver,
                     [self = shared_from_this(), guard, attempt, elapsed] {
                         QNetworkReply *finished = guard->reply;
                         // Taking the pointer out of the guard hands the reply to complete(),
                         // which deletes it itself. The guard's destructor then has nothing left
                         // to delete.
                         guard->reply = nullptr;
                         // Null when the reply was already destroyed, since the guard holds a
                         // QPointer.
                         if (finished)
                             self->complete(finished, attempt, elapsed);
                     });
}

void AsyncAttempt::complete(QNetworkReply *reply, int attempt, const QElapsedTimer &elapsed)
{
    NetworkRequest::finishAttempt(m_fields, elapsed.elapsed());

    if (ReplyLimits::succeeded(reply)) {
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        if (m_success)
            m_success(bytes);
        return;
    }

    // Built before deleteLater, because the error reads the reply's remaining body.
    const NetworkError error(reply);
    reply->deleteLater();
    if (NetworkRequest::grantRetry(m_fields, attempt, error,
                                   "Retrying async request after route transition error:")) {
        // The wait before the next attempt. For example, after attempt 0 the next index is 1,
        // which gives 1500 ms unless a test hook changes it.
        const int delay = NetworkHandler::effectiveRetryDelayMs(attempt + 1);
        QObject *receiver = m_context ? m_context : static_cast<QObject *>(m_fields.handler);
        // Waits of 2000 ms or more use a coarse timer, because their exact length does not matter.
        QTimer::singleShot(delay, delay >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer, receiver,
                           [self = shared_from_this(), next = attempt + 1] { self->run(next); });
        return;
    }
    fail(error);
}

void AsyncAttempt::fail(const NetworkError &error)
{
    if (m_failure)
        m_failure(error);
}
