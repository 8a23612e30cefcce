#include "networkRequest.h"

#include "addressRules.h"
#include "asyncAttempt.h"
#include "log.h"
#include "networkHandler.h"
#include "replyLimits.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

constexpr char ManagerUnavailable[] = "Network manager unavailable";

bool carriesCredentials(const NetworkRequest::Fields &fields)
{
    if (!fields.authToken.isEmpty())
        return true;
    for (auto it = fields.headers.cbegin(); it != fields.headers.cend(); ++it) {
        if (it.key().compare("authorization", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString displayUrl(const QUrl &url)
{
    return url.toDisplayString();
}

} // namespace

NetworkRequest::NetworkRequest(NetworkHandler *handler)
{
    m_fields.handler = handler;
}

NetworkRequest &NetworkRequest::url(const QUrl &url)
{
    m_fields.url = url;
    return *this;
}

NetworkRequest &NetworkRequest::body(const QByteArray &body)
{
    m_fields.body = body;
    return *this;
}

NetworkRequest &NetworkRequest::authToken(const QString &token)
{
    m_fields.authToken = token;
    return *this;
}

NetworkRequest &NetworkRequest::sessionToken(const QString &token)
{
    return header(QByteArrayLiteral("Authorization"), token.toUtf8());
}

NetworkRequest &NetworkRequest::header(const QByteArray &name, const QByteArray &value)
{
    m_fields.headers.insert(name, value);
    return *this;
}

NetworkRequest &NetworkRequest::headers(const HeaderList &headers)
{
    for (const auto &[name, value] : headers)
        header(name, value);
    return *this;
}

NetworkRequest &NetworkRequest::followRedirects(bool follow)
{
    m_fields.followRedirects = follow;
    return *this;
}

NetworkRequest &NetworkRequest::timeout(int ms)
{
    m_fields.timeoutMs = ms;
    return *this;
}

NetworkRequest &NetworkRequest::maxReplyBytes(qint64 bytes)
{
    m_fields.maxReplyBytes = bytes;
    return *this;
}

void NetworkRequest::applyHeaders(QNetworkRequest &request, const Fields &fields)
{
    request.setTransferTimeout(NetworkHandler::effectiveTimeoutMs(fields.timeoutMs));
    if (NetworkHandler::transitionSettingsActive()) {
        request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setRawHeader("Connection", "close");
    }
    if (fields.followRedirects) {
        // A request that carries the session token follows redirects only within its own
        // origin, so the token never travels to a host it was not meant for. Any other follows
        // each hop that passes the rule its first address passed (see startAttempt).
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             carriesCredentials(fields) ? QNetworkRequest::SameOriginRedirectPolicy
                                                        : QNetworkRequest::UserVerifiedRedirectPolicy);
    } else {
        // Without this the manager's default policy would still follow redirects.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    if (!fields.authToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + fields.authToken.toUtf8());
    for (auto it = fields.headers.cbegin(); it != fields.headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
}

QNetworkReply *NetworkRequest::send(QNetworkAccessManager *manager, const QNetworkRequest &request,
                                    const QByteArray &verb, const QByteArray &body)
{
    if (verb == "GET") {
        if (body.isEmpty())
            return manager->get(request);
        return manager->sendCustomRequest(request, verb, body);
    }
    if (verb == "PUT")
        return manager->put(request, body);
    if (verb == "POST")
        return manager->post(request, body);
    return manager->sendCustomRequest(request, verb, body);
}

bool NetworkRequest::grantRetry(const Fields &fields, int attempt, const NetworkError &error,
                                const char *kind)
{
    if (!fields.handler)
        return false;
    if (attempt >= NetworkHandler::MaxAttempts - 1)
        return false;
    if (!NetworkHandler::isRouteRecoveryActive())
        return false;
    if (NetworkHandler::isLocalUrl(fields.url))
        return false;
    if (!error.isTimeoutError() && !error.isConnectionError())
        return false;

    // The node-list address carries the subscription token in its query: never print it whole.
    qWarning() << kind << redactSecrets(fields.url.toDisplayString()) << redactSecrets(error.message())
               << "attempt" << attempt + 2 << "of" << NetworkHandler::MaxAttempts;
    // The next attempt must not ride a connection made before the route changed: clearing the
    // cache gives it a fresh one (and a fresh manager when this one still has replies in flight).
    fields.handler->clearConnectionCache();
    NetworkHandler::flushSystemDnsCache();
    NetworkHandler::extendRouteRecoveryWindow(NetworkHandler::RouteRecoveryWindowMs);
    return true;
}

QNetworkAccessManager *NetworkRequest::managerFor(const Fields &fields)
{
    // Every attempt goes through the handler's manager, also while the tunnel is up: a manager of
    // its own per attempt would cost a thread and its descriptors each time, and the transition
    // settings (no keep-alive, no HTTP/2, the cache cleared at every transition and retry) already
    // keep an attempt off connections made before the route changed.
    return fields.handler ? fields.handler->networkManager() : nullptr;
}

QNetworkReply *NetworkRequest::startAttempt(QNetworkAccessManager *manager, const Fields &fields,
                                            const QByteArray &verb, bool jsonContentType)
{
    QNetworkRequest request(fields.url);
    if (jsonContentType)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    applyHeaders(request, fields);
    QNetworkReply *reply = send(manager, request, verb, fields.body);
    ReplyLimits::arm(reply, NetworkHandler::effectiveTimeoutMs(fields.timeoutMs), fields.maxReplyBytes);
    if (request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt()
        == QNetworkRequest::UserVerifiedRedirectPolicy)
        AddressRules::guardRedirects(reply, AddressRules::isServiceAddress);
    return reply;
}

void NetworkRequest::finishAttempt(const Fields &fields, qint64 elapsedMs)
{
    Logger() << "request completed in " << elapsedMs << "ms: " << displayUrl(fields.url);
    // While the tunnel is up the resolver may still hold answers from before the route change.
    if (NetworkHandler::isTunnelActive() && !NetworkHandler::isLocalUrl(fields.url))
        NetworkHandler::flushSystemDnsCache();
}

NetworkError NetworkRequest::managerUnavailable()
{
    return NetworkError(QNetworkReply::UnknownNetworkError, QString::fromLatin1(ManagerUnavailable), 0);
}

QNetworkReply *NetworkRequest::runSync(const QByteArray &verb, bool jsonContentType, const char *retryWarning)
{
    for (int attempt = 0;; ++attempt) {
        Logger() << "request url: " << displayUrl(m_fields.url);
        QNetworkAccessManager *manager = managerFor(m_fields);
        if (!manager)
            throw managerUnavailable();

        QElapsedTimer elapsed;
        elapsed.start();
        QNetworkReply *reply = startAttempt(manager, m_fields, verb, jsonContentType);
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        finishAttempt(m_fields, elapsed.elapsed());

        if (ReplyLimits::succeeded(reply))
            return reply;

        const NetworkError error(reply);
        reply->deleteLater();
        if (!grantRetry(m_fields, attempt, error, retryWarning))
            throw error;
        NetworkHandler::waitForRouteRecoveryRetryDelay(attempt + 1);
    }
}

QNetworkReply *NetworkRequest::execute(const QByteArray &verb)
{
    return runSync(verb, true, "Retrying request after route transition error:");
}

QJsonDocument NetworkRequest::get()
{
    return QJsonDocument::fromJson(takeBody(execute("GET")));
}

QJsonDocument NetworkRequest::post()
{
    return QJsonDocument::fromJson(takeBody(execute("POST")));
}

bool NetworkRequest::put()
{
    execute("PUT")->deleteLater();
    return true;
}

QByteArray NetworkRequest::takeBody(QNetworkReply *reply)
{
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

QByteArray NetworkRequest::getRaw()
{
    return takeBody(runSync("GET", false, "Retrying raw request after route transition error:"));
}

void NetworkRequest::executeAsync(const QByteArray &verb, QObject *context, RawCallback success,
                                  FailureCallback failure, bool jsonContentType)
{
    // The attempt keeps itself alive through its completion handler or retry timer; once the
    // first attempt is under way nothing here holds it.
    const auto attempt = std::make_shared<AsyncAttempt>(m_fields, verb, context, std::move(success),
                                                        std::move(failure), jsonContentType);
    attempt->run(0);
}

void NetworkRequest::getAsync(QObject *context, JsonCallback success, FailureCallback failure)
{
    executeAsync("GET", context, parsingCallback(std::move(success)), std::move(failure), true);
}

void NetworkRequest::postAsync(QObject *context, JsonCallback success, FailureCallback failure)
{
    executeAsync("POST", context, parsingCallback(std::move(success)), std::move(failure), true);
}

void NetworkRequest::getRawAsync(QObject *context, RawCallback success, FailureCallback failure)
{
    executeAsync("GET", context, std::move(success), std::move(failure), false);
}

NetworkRequest::RawCallback NetworkRequest::parsingCallback(JsonCallback success)
{
    if (!success)
        return {};
    return
        [success = std::move(success)](const QByteArray &bytes) { success(QJsonDocument::fromJson(bytes)); };
}
