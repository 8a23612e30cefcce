#pragma once

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

// A small HTTP server that misbehaves on purpose: it trickles bodies, sends more than anyone
// should buffer, breaks connections mid-body, or takes a request and never answers. Paths are
// answered by exact match (query ignored); anything else gets a 404. Lives on the test's thread;
// every misbehaviour but the silent one is bounded in time (a silent connection lasts until the
// client gives up or the server goes).
struct HostileReply
{
    enum class Mode
    {
        Whole, // headers and body at once
        Trickle, // headers at once, then one body byte per interval
        ResetMidBody, // headers and the first `resetAfter` body bytes, then the connection drops
        Silent, // the request is read and never answered
    };

    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    Mode mode = Mode::Whole;
    int intervalMs = 50;
    qsizetype resetAfter = 0;
    bool announceLength = true; // without it the body ends when the connection closes
    QByteArray location; // sent as the Location header when not empty

    static HostileReply whole(const QByteArray &body, int status = 200,
                              const QByteArray &contentType = "application/json")
    {
        HostileReply reply;
        reply.body = body;
        reply.status = status;
        reply.contentType = contentType;
        return reply;
    }
    static HostileReply trickle(const QByteArray &body, int intervalMs = 50)
    {
        HostileReply reply;
        reply.body = body;
        reply.mode = Mode::Trickle;
        reply.intervalMs = intervalMs;
        return reply;
    }
    static HostileReply silent()
    {
        HostileReply reply;
        reply.mode = Mode::Silent;
        return reply;
    }
    static HostileReply redirect(const QByteArray &location, int status = 302)
    {
        HostileReply reply = whole(QByteArray(), status, "text/plain");
        reply.location = location;
        return reply;
    }
    static HostileReply resetMidBody(const QByteArray &body, qsizetype resetAfter)
    {
        HostileReply reply;
        reply.body = body;
        reply.mode = Mode::ResetMidBody;
        reply.resetAfter = resetAfter;
        return reply;
    }
};

class HostileServer : public QObject
{
public:
    HostileServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_heads.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    // The base URL (http://host:port), or empty when listening failed.
    QString start(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        if (!m_server.listen(address, 0))
            return {};
        return QStringLiteral("http://%1:%2").arg(address.toString()).arg(m_server.serverPort());
    }

    void on(const QString &path, const HostileReply &reply) { m_replies.insert(path, reply); }
    int hits(const QString &path) const { return m_hits.value(path); }
    void clear()
    {
        m_replies.clear();
        m_hits.clear();
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &head = m_heads[socket];
        head += socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        m_heads.remove(socket);
        const QString path
            = requestLine.size() > 1 ? QUrl(QString::fromLatin1(requestLine.at(1))).path() : QString();
        ++m_hits[path];
        HostileReply reply;
        if (m_replies.contains(path))
            reply = m_replies.value(path);
        else
            reply = HostileReply::whole(R"({"msg":"not found"})", 404);
        answer(socket, reply);
    }

    static void answer(QTcpSocket *socket, const HostileReply &reply)
    {
        if (reply.mode == HostileReply::Mode::Silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Hostile\r\n";
        head += "Content-Type: " + reply.contentType + "\r\n";
        if (!reply.location.isEmpty())
            head += "Location: " + reply.location + "\r\n";
        if (reply.announceLength)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);

        switch (reply.mode) {
        case HostileReply::Mode::Whole:
            socket->write(reply.body);
            socket->disconnectFromHost();
            return;
        case HostileReply::Mode::Silent:
            return;
        case HostileReply::Mode::ResetMidBody:
            socket->write(reply.body.left(reply.resetAfter));
            socket->flush();
            QTimer::singleShot(50, socket, [socket] { socket->abort(); });
            return;
        case HostileReply::Mode::Trickle: {
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QPointer<QTcpSocket> guard(socket);
            connect(timer, &QTimer::timeout, socket, [guard, timer, sent, body = reply.body] {
                if (!guard || guard->state() != QAbstractSocket::ConnectedState || *sent >= body.size()) {
                    timer->stop();
                    if (guard)
                        guard->disconnectFromHost();
                    return;
                }
                guard->write(body.mid((*sent)++, 1));
            });
            timer->start(reply.intervalMs);
            return;
        }
        }
    }

    QTcpServer m_server;
    QHash<QString, HostileReply> m_replies;
    QHash<QString, int> m_hits;
    QHash<QTcpSocket *, QByteArray> m_heads;
};
