#pragma once

#include "coreDocument.h"
#include "httpRequest.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

// How much a local peer may take of the control API. The stand-in runs inside the program's own
// process, so every connection it holds costs the program a descriptor.
struct ControlApiLimits
{
    // The program needs one connection at a time; the rest are for other local tools. At the cap
    // the connection idle the longest makes room, so a process hoarding connections can't lock
    // the program out.
    int maxConnections = 64;
    // A request must arrive whole within this long of the connection opening (or of the previous
    // answer): idle, trickling or half-sent connections are closed.
    int requestDeadlineMs = 5000;
};

// The core's control API over HTTP/1.1: the outbounds, and switching a selector's outbound.
// Lives on its own thread (see ControlApiThread) so that a caller blocking on its own thread
// for the answer is served all the same.
class ControlApiServer : public QObject
{
    Q_OBJECT

public:
    ControlApiServer(const CoreDocument &document, int refusedPuts, const ControlApiLimits &limits = {},
                     QObject *parent = nullptr);

    // Returns an empty text when listening, else why not.
    QString listen();

private:
    struct Response
    {
        int status = 200;
        QByteArray body;
    };

    struct Connection
    {
        QByteArray input;
        QTimer *deadline = nullptr;
        quint64 lastActive = 0; // order of the last accept or answer
    };

    void acceptConnections();
    void evictLongestIdle();
    void readFrom(QTcpSocket *socket);
    void expire(QTcpSocket *socket);
    // Forgets the connection and closes it once `farewell` (if any) is sent.
    void close(QTcpSocket *socket, const QByteArray &farewell = {});
    Response answer(const HttpRequest &request);
    Response answerProxy(const HttpRequest &request, const QString &name);
    bool authorized(const HttpRequest &request) const;
    QJsonObject describe(const CoreOutbound &outbound) const;
    CoreOutbound *find(const QString &tag);

    QTcpServer m_server;
    CoreDocument m_document;
    int m_refusedPuts = 0;
    ControlApiLimits m_limits;
    QHash<QTcpSocket *, Connection> m_connections;
    quint64 m_activity = 0;
};
