#include "asyncAttempt.h"

#include "log.h"
#include "networkHandler.h"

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
    static const QString unavailable = QStringLiteral("Network manager unavailable");
    if (!m_fields.handler) {
        fail(NetworkError(QNetworkReply::UnknownNetworkError, unavailable, 0));
        return;
    }
    if (m_context && !m_contextGuard)
        return;

    QNetworkAccessManager *fresh = NetworkRequest::freshManagerFor(m_fields);
    QNetworkAccessManager *manager = fresh ? fresh : m_fields.handler->networkManager();
    if (!manager) {
        fail(NetworkError(QNetworkReply::UnknownNetworkError, unavailable, 0));
        return;
    }
    std::shared_ptr<QNetworkAccessManager> freshHolder;
    if (fresh)
        freshHolder.reset(fresh, [](QNetworkAccessManager *m) { m->deleteLater(); });

    QNetworkRequest request(m_fields.url);
    if (m_jsonContentType)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    NetworkRequest::applyHeaders(request, m_fields);

    Logger() << "request url: " << m_fields.url.toDisplayString();
    QElapsedTimer elapsed;
    elapsed.start();
    QNetworkReply *reply = NetworkRequest::send(manager, request, m_verb, m_fields.body);

    auto guard = std::make_shared<ReplyGuard>(reply);
    QObject *receiver = m_context ? m_context : static_cast<QObject *>(reply);
    QObject::connect(reply, &QNetworkReply::finished, receiver,
                     [self = shared_from_this(), guard, freshHolder, attempt, elapsed] {
                         QNetworkReply *finished = guard->reply;
                         guard->reply = nullptr;
                         if (finished)
                             self->complete(finished, attempt, elapsed);
                     });
}

void AsyncAttempt::complete(QNetworkReply *reply, int attempt, const QElapsedTimer &elapsed)
{
    Logger() << "request completed in " << elapsed.elapsed() << "ms: " << m_fields.url.toDisplayString();
    NetworkRequest::afterFinished(m_fields.url);

    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        if (m_success)
            m_success(bytes);
        return;
    }

    const NetworkError error(reply);
    reply->deleteLater();
    if (NetworkRequest::grantRetry(m_fields, attempt, error,
                                   "Retrying async request after route transition error:")) {
        const int delay = NetworkHandler::effectiveRetryDelayMs(attempt + 1);
        QObject *receiver = m_context ? m_context : static_cast<QObject *>(m_fields.handler);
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
