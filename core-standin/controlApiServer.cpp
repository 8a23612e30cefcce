#include "controlApiServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrl>

namespace {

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
    return names.value(type, type);
}

// Compares without stopping at the first difference, so the time taken says nothing about
// how much of a guessed secret was right.
bool sameSecret(const QByteArray &given, const QByteArray &expected)
{
    if (expected.isEmpty() || given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return difference == 0;
}

} // namespace

ControlApiServer::ControlApiServer(const CoreDocument &document, int refusedPuts, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_refusedPuts(refusedPuts)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ControlApiServer::acceptConnections);
}

QString ControlApiServer::listen()
{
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
        socket->setParent(this);
        m_input.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_input.remove(socket);
            socket->deleteLater();
        });
    }
}

void ControlApiServer::readFrom(QTcpSocket *socket)
{
    auto input = m_input.find(socket);
    if (input == m_input.end())
        return; // answered with a close already; whatever follows is dropped
    input->append(socket->readAll());
    while (true) {
        const HttpParse parse = parseHttpRequest(*input);
        if (parse.status == HttpParse::Incomplete)
            return;
        if (parse.status == HttpParse::Failed) {
            socket->write(httpResponse(parse.errorStatus, message(parse.errorMessage.constData()), false));
            m_input.erase(input);
            socket->disconnectFromHost();
            return;
        }
        input->remove(0, parse.consumed);
        const Response response = answer(parse.request);
        const bool keepAlive = parse.request.keepAlive();
        socket->write(httpResponse(response.status, response.body, keepAlive));
        if (!keepAlive) {
            m_input.erase(input);
            socket->disconnectFromHost();
            return;
        }
    }
}

bool ControlApiServer::authorized(const HttpRequest &request) const
{
    if (m_document.controlApiSecret.isEmpty())
        return true;
    const QByteArray header = request.header("authorization");
    const qsizetype space = header.indexOf(' ');
    if (space < 0 || header.left(space).toLower() != "bearer")
        return false;
    return sameSecret(header.mid(space + 1).trimmed(), m_document.controlApiSecret.toUtf8());
}

ControlApiServer::Response ControlApiServer::answer(const HttpRequest &request)
{
    if (!authorized(request))
        return { 401, message("Unauthorized") };

    const qsizetype query = request.target.indexOf('?');
    const QByteArray path = query < 0 ? request.target : request.target.left(query);
    if (path == "/proxies" || path == "/proxies/") {
        if (request.method != "GET")
            return { 405, message("Method not allowed") };
        QJsonObject proxies;
        for (const CoreOutbound &outbound : std::as_const(m_document.outbounds)) {
            if (!outbound.tag.isEmpty())
                proxies.insert(outbound.tag, describe(outbound));
        }
        return { 200,
                 QJsonDocument(QJsonObject { { QStringLiteral("proxies"), proxies } })
                     .toJson(QJsonDocument::Compact) };
    }
    static const QByteArray prefix = "/proxies/";
    if (!path.startsWith(prefix) || path.indexOf('/', prefix.size()) >= 0)
        return { 404, message("Resource not found") };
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
    if (error.error != QJsonParseError::NoError || !body.isObject() || !chosen.isString())
        return { 400, message("Body invalid") };
    if (outbound->type != QLatin1String("selector"))
        return { 400, message("Must be a Selector") };
    if (!outbound->members.contains(chosen.toString()))
        return { 400, message("Selector update error: not found") };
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
        object.insert(QStringLiteral("now"),
                      outbound.now.isEmpty() ? outbound.members.value(0) : outbound.now);
        object.insert(QStringLiteral("all"), QJsonArray::fromStringList(outbound.members));
    }
    return object;
}

CoreOutbound *ControlApiServer::find(const QString &tag)
{
    if (tag.isEmpty())
        return nullptr;
    for (CoreOutbound &outbound : m_document.outbounds) {
        if (outbound.tag == tag)
            return &outbound;
    }
    return nullptr;
}
