/*
 * Runs the fake backend. FakeHttpServer hands each parsed request to handle(), which records it,
 * checks the scripts, dispatches to a registered route and writes a raw HTTP/1.1 reply. Scripts
 * live in one list and are looked up by path and kind; each lookup counts a positive count down
 * and removes the rule at zero, while negative counts never lapse. The kinds apply in a fixed
 * order: Drop first, then Respond (which bypasses the route and Malform), then Malform on the
 * route's reply, and Delay last, so a delayed reply still carries a forced or malformed body.
 */
#include "fakeBackend.h"

#include "fakeHttpServer.h"
#include "routes/fakeRoutes.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Known codes get their standard phrase; any other code still gets a valid status line with the
// word Status.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<FakeHttpServer>(
          [this](const FakeRequest &request, QTcpSocket *socket) { handle(request, socket); }))
{
    // Every route group registers into m_routes here, before start() can accept a connection; a
    // later registration of the same method and path replaces the earlier one.
    FakeRoutes::registerVersionRoutes(*this);
    FakeRoutes::registerCommonRoutes(*this);
    FakeRoutes::registerAuthRoutes(*this);
    FakeRoutes::registerUserRoutes(*this);
    FakeRoutes::registerSubscribeRoutes(*this);
    FakeRoutes::registerTicketRoutes(*this);
    FakeRoutes::registerAnnouncementRoutes(*this);
    FakeRoutes::registerStoreRoutes(*this);
    FakeRoutes::registerPaymentPageRoutes(*this);
}

FakeBackend::~FakeBackend() = default;

QString FakeBackend::start(quint16 port)
{
    m_port = m_server->listen(QHostAddress(QHostAddress::LocalHost), port);
    // A port of 0 back from listen counts as failure, and start then returns an empty string.
    if (m_port == 0)
        return QString();
    // Best effort: the same port on a second loopback address, for tests of non-local hosts.
    auto *second = new QTcpServer(m_server.get());
    if (second->listen(QHostAddress(QStringLiteral("127.0.0.2")), m_port))
        m_server->bind(second);
    else
        delete second;
    return baseUrl();
}

QString FakeBackend::baseUrl(const QString &host) const
{
    return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
}

QString FakeBackend::versionDocumentUrl(const QString &host) const
{
    return baseUrl(host) + QStringLiteral("/gh/tarnhollow/minsupver@main/brindlow.json");
}

void FakeBackend::route(const QByteArray &method, const QString &path, Handler handler)
{
    // QHash::insert overwrites an existing key, which is how a later route replaces an earlier
    // one.
    m_routes.insert(qMakePair(method, path), std::move(handler));
}

void FakeBackend::forceStatus(const QString &path, int status, int times, const QByteArray &body)
{
    // Without a body the failure envelope carries a message naming the status; with one, the body
    // is sent as it is, as JSON, with the given status.
    FakeResponse response = body.isEmpty()
        ? FakeResponse::failure(status, QStringLiteral("forced status %1").arg(status))
        : FakeResponse::text(body, status, "application/json");
    respond(path, response, times);
}

void FakeBackend::respond(const QString &path, const FakeResponse &response, int times)
{
    // New scripts go to the end and takeScript uses the first match, so an earlier rule for the
    // same path and kind shadows later ones until it lapses.
    m_scripts.append(Script { path, ScriptKind::Respond, response, 0, times });
}

void FakeBackend::delay(const QString &path, int ms, int times)
{
    m_scripts.append(Script { path, ScriptKind::Delay, FakeResponse(), ms, times });
}

void FakeBackend::malformBody(const QString &path, int times)
{
    m_scripts.append(Script { path, ScriptKind::Malform, FakeResponse(), 0, times });
}

void FakeBackend::dropConnection(const QString &path, int times)
{
    m_scripts.append(Script { path, ScriptKind::Drop, FakeResponse(), 0, times });
}

void FakeBackend::clearScripts()
{
    m_scripts.clear();
}

QList<FakeRequest> FakeBackend::requestsTo(const QString &path) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_requests) {
        // Only the exact path is matched, whatever the method.
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

std::optional<int> FakeBackend::authenticatedUser(const FakeRequest &request) const
{
    // The session token travels raw, without a scheme word.
    const QString token = QString::fromUtf8(request.header("Authorization")).trimmed();
    if (token.isEmpty())
        return std::nullopt;
    // An empty or absent header means no user; any other value goes to the data store to decode.
    return m_data.userIdForToken(token);
}

FakeResponse FakeBackend::unauthorized()
{
    return FakeResponse::failure(401, QStringLiteral("Unauthorized, please log in again"));
}

std::optional<FakeBackend::Script> FakeBackend::takeScript(const QString &path, ScriptKind kind)
{
    for (int i = 0; i < m_scripts.size(); ++i) {
        Script &script = m_scripts[i];
        if (script.kind != kind || script.path != path)
            continue;
        const Script taken = script;
        // The returned copy keeps the count from before the decrement. A count of 3 serves three
        // requests: 3 to 2, 2 to 1, then 1 to 0 and removal. Negative counts skip the decrement
        // and never lapse.
        if (script.remaining > 0 && --script.remaining == 0)
            m_scripts.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

FakeResponse FakeBackend::dispatch(const FakeRequest &request)
{
    // A Respond script replaces the route entirely, and the Malform check is then never reached,
    // so a Malform count is not used up.
    if (const auto script = takeScript(request.path, ScriptKind::Respond))
        return script->response;
    FakeResponse response;
    const auto handler = m_routes.constFind(qMakePair(request.method, request.path));
    if (handler != m_routes.cend())
        response = (*handler)(request);
    else
        response = FakeResponse::failure(404, QStringLiteral("Not Found"));
    if (takeScript(request.path, ScriptKind::Malform))
        response.body = "{\"msg\": \"success\", \"data\": {\"list\": [ <html>truncated";
    return response;
}

void FakeBackend::handle(const FakeRequest &request, QTcpSocket *socket)
{
    // Every request is recorded and announced before any script runs, including one that is then
    // dropped.
    m_requests.append(request);
    emit requestReceived(request);

    if (takeScript(request.path, ScriptKind::Drop)) {
        // abort closes without sending anything; as the header notes, the client may resend, which
        // uses up another count.
        socket->abort();
        return;
    }
    const FakeResponse response = dispatch(request);
    // Only an explicit Connection: close from the client closes after the reply; otherwise the
    // connection stays open for further requests.
    const bool closeAfter = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
    // The response is built before the delay, so the route handler runs when the request arrives
    // and the delay holds back only the bytes.
    const auto delayed = takeScript(request.path, ScriptKind::Delay);
    if (!delayed || delayed->delayMs <= 0) {
        write(socket, response, closeAfter);
        return;
    }
    // The client may give up first; then the socket is gone and the answer is dropped.
    QTimer::singleShot(delayed->delayMs, this, [socket = QPointer<QTcpSocket>(socket), response, closeAfter] {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            write(socket, response, closeAfter);
    });
}

void FakeBackend::write(QTcpSocket *socket, const FakeResponse &response, bool closeAfter)
{
    QByteArray head
        = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (closeAfter)
        head += "Connection: close\r\n";
    head += "\r\n";
    socket->write(head + response.body);
    if (closeAfter)
        socket->disconnectFromHost();
}
