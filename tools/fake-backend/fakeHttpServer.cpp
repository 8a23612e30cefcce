/*
 * Adapts Qt's HTTP server to the fake backend. Each parsed request is copied into a FakeRequest
 * and passed, together with its socket, to the one handler given at construction, which writes any
 * reply itself.
 */
#include "fakeHttpServer.h"

#include "fakeHttp.h"

#include <QHttpServerRequest>
#include <QTcpSocket>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    // Any method outside the listed ones maps to UNKNOWN, so handlers never see an empty method.
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

} // namespace

FakeHttpServer::FakeHttpServer(Handler handler, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_handler(std::move(handler))
{
}

bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    FakeRequest received;
    received.method = methodName(request.method());
    // The path is fully decoded, so percent escapes are already resolved when handlers compare it
    // with their route strings.
    received.path = request.url().path(QUrl::FullyDecoded);
    received.query = request.query();
    received.headers = request.headers();
    received.body = request.body();
    received.peerPort = socket->peerPort();
    received.localAddress = socket->localAddress().toString();
    m_handler(received, socket);
    // Returning true claims every request, so Qt never falls back to missingHandler for it.
    return true;
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Every request is handled above.
}
