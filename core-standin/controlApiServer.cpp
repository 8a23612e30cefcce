/*
 * Serves a small HTTP control API over the outbounds held in a private copy of the document.
 * acceptConnections gives each socket a Connection entry holding its unparsed bytes, a single-shot
 * deadline timer and an activity stamp taken from m_activity. readFrom parses as many whole
 * requests as the buffer holds and sends each to answer, which checks the bearer secret and the
 * path before answerProxy reads or changes one outbound. A connection leaves m_connections through
 * close, eviction or disconnect; any later bytes or timer firing for it are then ignored.
 */
#include "controlApiServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Builds the compact body {"message": text} used by every error response.
QByteArray message(const char *text)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("message"), QLatin1String(text) } })
        .toJson(QJsonDocument::Compact);
}

// The names the control API gives outbound types.
QString displayType(const QString &type)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("selector"), QStringLiteral("Selector") },
        { QStringLiteral("urltest"), QStringLiteral("URLTest") },
        { QStringLiteral("direct"), QStringLiteral("Direct") },
        { QStringLiteral("block"), QStringLiteral("Reject") },
        { QStringLiteral("shadowsocks"), QStringLiteral("Shadowsocks") },
        { QStringLiteral("vless"), QStringLiteral("VLESS") },
        { QStringLiteral("vmess"), QStringLiteral("VMess") },
        { QStringLiteral("trojan"), QStringLiteral("Trojan") },
        { QStringLiteral("hysteria"), QStringLiteral("Hysteria") },
        { QStringLiteral("hysteria2"), QStringLiteral("Hysteria2") },
    };
    // A type missing from the table is passed through as written, so "tuic" stays "tuic".
    return names.value(type, type);
}

// Compares without stopping at the first difference, so the time taken says nothing about
// how much of a guessed secret was right.
bool sameSecret(const QByteArray &given, const QByteArray &expected)
{
    // An empty expected secret refuses everything. A length mismatch returns at once, so only
    // guesses of the right length reach the loop.
    if (expected.isEmpty() || given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    // Every byte pair is visited and its differing bits are ORed in, so the result is zero only
    // when all bytes match.
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return difference == 0;
}

} // namespace

ControlApiServer::ControlApiServer(const CoreDocument &document, int refusedPuts,
                                   const ControlApiLimits &limits, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_refusedPuts(refusedPuts)
    , m_limits(limits)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ControlApiServer::acceptConnections);
}

QString ControlApiServer::listen()
{
    // An empty text means success; the reason otherwise names host, port and Qt's error.
    if (m_server.listen(m_document.controlApiHost, m_document.controlApiPort))
        return {};
    return QStringLiteral("start control API: listen %1:%2: %3")
        .arg(m_document.controlApiHost.toString())
        .arg(m_document.controlApiPort)
        .arg(m_server.errorString());
}

void ControlApiServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // At the cap, the longest idle connections are evicted until there is room. The isEmpty
        // test ends the loop if maxConnections is zero or less.
        while (m_connections.size() >= m_limits.maxConnections && !m_connections.isEmpty())
            evictLongestIdle();
        socket->setParent(this);
        Connection connection;
        // The counter only grows, so a smaller stamp always means an older accept or answer.
        connection.lastActive = ++m_activity;
        // The timer is a child of the socket and is deleted with it.
        connection.deadline = new QTimer(socket);
        connection.deadline->setSingleShot(true);
        connect(connection.deadline, &QTimer::timeout, this, [this, socket] { expire(socket); });
        connection.deadline->start(m_limits.requestDeadlineMs);
        m_connections.insert(socket, connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Removing the entry here is a no-op when close or eviction already dropped it.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void ControlApiServer::evictLongestIdle()
{
    // Linear scan for the smallest stamp; the map holds at most maxConnections entries.
    auto oldest = m_connections.begin();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->lastActive < oldest->lastActive)
            oldest = it;
    }
    QTcpSocket *socket = oldest.key();
    // The entry is erased before the abort, so nothing the abort triggers finds the connection
    // again.
    m_connections.erase(oldest);
    socket->abort();
    socket->deleteLater();
}

void ControlApiServer::expire(QTcpSocket *socket)
{
    auto connection = m_connections.constFind(socket);
    if (connection == m_connections.cend())
        return;
    // Someone who began a request hears why the connection ends; an idle one just ends.
    const QByteArray farewell = connection->input.isEmpty()
        ? QByteArray()
        : httpResponse(408, message("request not completed in time"), false);
    close(socket, farewell);
}

void ControlApiServer::close(QTcpSocket *socket, const QByteArray &farewell)
{
    // Removing the entry first makes later readFrom and expire calls for this socket return early.
    m_connections.remove(socket);
    if (!farewell.isEmpty())
        socket->write(farewell);
    socket->disconnectFromHost();
    // A peer that reads nothing must not keep the descriptor through a lingering close.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        QTimer::singleShot(1000, socket, [socket] { socket->abort(); });
}

void ControlApiServer::readFrom(QTcpSocket *socket)
{
    auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return; // answered with a close already; whatever follows is dropped
    QByteArray &input = connection->input;
    input.append(socket->readAll());
    while (true) {
        // One read may carry several pipelined requests, so parsing repeats until the buffer holds
        // only an incomplete one.
        const HttpParse parse = parseHttpRequest(input);
        if (parse.status == HttpParse::Incomplete)
            return;
        if (parse.status == HttpParse::Failed) {
            close(socket, httpResponse(parse.errorStatus, message(parse.errorMessage.constData()), false));
            return;
        }
        // Only the parsed request's bytes are removed; the start of the next request stays
        // buffered.
        input.remove(0, parse.consumed);
        const Response response = answer(parse.request);
        // Without keep-alive, the answer is written and the connection closed after that single
        // request.
        const bool keepAlive = parse.request.keepAlive();
        socket->write(httpResponse(response.status, response.body, keepAlive));
        if (!keepAlive) {
            close(socket);
            return;
        }
        // The next request gets a deadline of its own.
        connection->lastActive = ++m_activity;
        // Restarting here means the deadline runs from the last answer, not from the last chunk
        // received, so a request trickling in still expires.
        connection->deadline->start(m_limits.requestDeadlineMs);
    }
}

bool ControlApiServer::authorized(const HttpRequest &request) const
{
    // With no secret configured, every request is let in.
    if (m_document.controlApiSecret.isEmpty())
        return true;
    const QByteArray header = request.header("authorization");
    const qsizetype space = header.indexOf(' ');
    // "bearer abc" passes this check: the space is at 6, "bearer" matches without regard to case,
    // and "abc" is compared after trimming.
    if (space < 0 || header.left(space).toLower() != "bearer")
        return false;
    return sameSecret(header.mid(space + 1).trimmed(), m_document.controlApiSecret.toUtf8());
}

ControlApiServer::Response ControlApiServer::answer(const HttpRequest &request)
{
    if (!authorized(request))
        return { 401, message("Unauthorized") };

    // "/proxies/x?a=1" becomes the path "/proxies/x"; the query is ignored.
    const qsizetype query = request.target.indexOf('?');
    const QByteArray path = query < 0 ? request.target : request.target.left(query);
    if (path == "/proxies" || path == "/proxies/") {
        if (request.method != "GET")
            return { 405, message("Method not allowed") };
        QJsonObject proxies;
        // Untagged outbounds are left out because they have no key to be listed under.
        for (const CoreOutbound &outbound : std::as_const(m_document.outbounds)) {
            if (!outbound.tag.isEmpty())
                proxies.insert(outbound.tag, describe(outbound));
        }
        return { 200,
                 QJsonDocument(QJsonObject { { QStringLiteral("proxies"), proxies } })
                     .toJson(QJsonDocument::Compact) };
    }
    static const QByteArray prefix = "/proxies/";
    // A further slash after the name, as in "/proxies/a/b", gets 404.
    if (!path.startsWith(prefix) || path.indexOf('/', prefix.size()) >= 0)
        return { 404, message("Resource not found") };
    // The name is percent-decoded, so "/proxies/a%20b" addresses the outbound tagged "a b".
    return answerProxy(request, QUrl::fromPercentEncoding(path.mid(prefix.size())));
}

ControlApiServer::Response ControlApiServer::answerProxy(const HttpRequest &request, const QString &name)
{
    if (request.method == "GET") {
        const CoreOutbound *outbound = find(name);
        if (!outbound)
            return { 404, message("Resource not found") };
        return { 200, QJsonDocument(describe(*outbound)).toJson(QJsonDocument::Compact) };
    }
    if (request.method != "PUT")
        return { 405, message("Method not allowed") };

    // A core still coming up refuses selections for a moment.
    if (m_refusedPuts > 0) {
        --m_refusedPuts;
        return { 503, message("Service not ready") };
    }
    CoreOutbound *outbound = find(name);
    if (!outbound)
        return { 404, message("Resource not found") };
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
    const QJsonValue chosen = body.object().value(QLatin1String("name"));
    // body.object() of a non-object is empty, so chosen is undefined and the request gets 400
    // whichever check fails.
    if (error.error != QJsonParseError::NoError || !body.isObject() || !chosen.isString())
        return { 400, message("Body invalid") };
    if (outbound->type != QLatin1String("selector"))
        return { 400, message("Must be a Selector") };
    if (!outbound->members.contains(chosen.toString()))
        return { 400, message("Selector update error: not found") };
    // Only this server's copy of the document changes; later GETs report the new choice.
    outbound->now = chosen.toString();
    return { 204, {} };
}

QJsonObject ControlApiServer::describe(const CoreOutbound &outbound) const
{
    QJsonObject object {
        { QStringLiteral("type"), displayType(outbound.type) },
        { QStringLiteral("name"), outbound.tag },
        { QStringLiteral("udp"), true },
        { QStringLiteral("history"), QJsonArray() },
    };
    if (outbound.type == QLatin1String("selector") || outbound.type == QLatin1String("urltest")) {
        // An unset choice is reported as the first member, or as an empty text when there are no
        // members.
        object.insert(QStringLiteral("now"),
                      outbound.now.isEmpty() ? outbound.members.value(0) : outbound.now);
        object.insert(QStringLiteral("all"), QJsonArray::fromStringList(outbound.members));
    }
    return object;
}

CoreOutbound *ControlApiServer::find(const QString &tag)
{
    // An empty tag never matches, so untagged outbounds cannot be addressed by name.
    if (tag.isEmpty())
        return nullptr;
    for (CoreOutbound &outbound : m_document.outbounds) {
        if (outbound.tag == tag)
            return &outbound;
    }
    return nullptr;
}
