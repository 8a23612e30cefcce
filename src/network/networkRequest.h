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

    explicit NetworkRequest(NetworkHandler *handler);

    NetworkRequest &url(const QUrl &url);
    NetworkRequest &body(const QByteArray &body);
    NetworkRequest &authToken(const QString &token);
    NetworkRequest &header(const QByteArray &name, const QByteArray &value);
    NetworkRequest &headers(const HeaderList &headers);
    NetworkRequest &followRedirects(bool follow);
    NetworkRequest &timeout(int ms);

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
    };

    static void applyHeaders(QNetworkRequest &request, const Fields &fields);
    static QNetworkReply *send(QNetworkAccessManager *manager, const QNetworkRequest &request,
                               const QByteArray &verb, const QByteArray &body);
    // Whether a request that failed on attempt `attempt` may try again; when it may, this has
    // already logged the retry and prepared the next attempt (caches cleared, DNS flushed,
    // window extended), but not waited.
    static bool grantRetry(const Fields &fields, int attempt, const NetworkError &error, const char *kind);
    // A fresh manager for this attempt when transitions ask for one, else null.
    static QNetworkAccessManager *freshManagerFor(const Fields &fields);
    static void afterFinished(const QUrl &url);

private:
    QByteArray readBody(const QByteArray &verb);
    static RawCallback parsingCallback(JsonCallback success);

    Fields m_fields;
};
