#pragma once

#include "networkError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QUrl>

#include <functional>
#include <utility>

class NetworkHandler;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;

// A value-type request builder: collect the URL, body, headers, token, redirect flag and
// time-out, then run exactly one operation. Synchronous operations wait in a nested event loop
// and throw NetworkError; asynchronous ones call one of two callbacks in the context object.
class NetworkRequest
{
public:
    using RawCallback = std::function<void(const QByteArray &)>;
    using JsonCallback = std::function<void(const QJsonDocument &)>;
    using FailureCallback = std::function<void(const NetworkError &)>;
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    static constexpr int DefaultTimeoutMs = 15000;
    // Far above any JSON reply of the backend (a ticket thread may carry a few images of up to
    // 1 MB each as data URLs), far below what would strain the program to buffer and parse.
    static constexpr qint64 DefaultMaxReplyBytes = 8 * 1024 * 1024;

    explicit NetworkRequest(NetworkHandler *handler);

    NetworkRequest &url(const QUrl &url);
    NetworkRequest &body(const QByteArray &body);
    // Sent as a bearer token ("Authorization: Bearer <token>").
    NetworkRequest &authToken(const QString &token);
    // The backend's session token, sent bare in Authorization: the backend takes it without a
    // scheme word. A header like any other, so a later header() of the same name replaces it.
    NetworkRequest &sessionToken(const QString &token);
    NetworkRequest &header(const QByteArray &name, const QByteArray &value);
    NetworkRequest &headers(const HeaderList &headers);
    NetworkRequest &followRedirects(bool follow);
    // The time-out bounds each attempt twice: no byte for that long (Qt's transfer time-out), and
    // no complete reply within that long however the bytes trickle in.
    NetworkRequest &timeout(int ms);
    // Replies larger than this are refused (NetworkError::isReplyTooLarge).
    NetworkRequest &maxReplyBytes(qint64 bytes);

    // Synchronous. execute() hands over a finished reply free of error; the caller disposes of
    // it with deleteLater().
    QNetworkReply *execute(const QByteArray &verb);
    QJsonDocument get();
    QJsonDocument post();
    bool put();
    QByteArray getRaw();

    // Asynchronous. Exactly one callback runs, or neither when the context object is destroyed
    // first. An empty callback is simply not called.
    void executeAsync(const QByteArray &verb, QObject *context, RawCallback success, FailureCallback failure,
                      bool jsonContentType);
    void getAsync(QObject *context, JsonCallback success, FailureCallback failure);
    void postAsync(QObject *context, JsonCallback success, FailureCallback failure);
    void getRawAsync(QObject *context, RawCallback success, FailureCallback failure);

    // Shared with the asynchronous attempts, which copy the builder.
    struct Fields
    {
        NetworkHandler *handler = nullptr;
        QUrl url;
        QByteArray body;
        QString authToken;
        QMap<QByteArray, QByteArray> headers;
        bool followRedirects = true;
        int timeoutMs = DefaultTimeoutMs;
        qint64 maxReplyBytes = DefaultMaxReplyBytes;
    };

    static void applyHeaders(QNetworkRequest &request, const Fields &fields);
    static QNetworkReply *send(QNetworkAccessManager *manager, const QNetworkRequest &request,
                               const QByteArray &verb, const QByteArray &body);
    // The steps every attempt shares, synchronous or not: the manager to send with (null when
    // there is none), sending with the bounds armed, and the completion (its log line and the
    // DNS flush that the tunnel asks for).
    static QNetworkAccessManager *managerFor(const Fields &fields);
    static QNetworkReply *startAttempt(QNetworkAccessManager *manager, const Fields &fields,
                                       const QByteArray &verb, bool jsonContentType);
    static void finishAttempt(const Fields &fields, qint64 elapsedMs);
    static NetworkError managerUnavailable();
    // Whether a request that failed on attempt `attempt` may try again; when it may, this has
    // already logged the retry and prepared the next attempt (caches cleared, DNS flushed,
    // window extended), but not waited.
    static bool grantRetry(const Fields &fields, int attempt, const NetworkError &error, const char *kind);

private:
    // The synchronous attempts with their retries: the finished reply free of error, or a throw.
    QNetworkReply *runSync(const QByteArray &verb, bool jsonContentType, const char *retryWarning);
    static QByteArray takeBody(QNetworkReply *reply);
    static RawCallback parsingCallback(JsonCallback success);

    Fields m_fields;
};
