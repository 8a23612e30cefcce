#pragma once

#include "coreDocument.h"
#include "httpRequest.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The core's control API over HTTP/1.1: the outbounds, and switching a selector's outbound.
// Lives on its own thread (see ControlApiThread) so that a caller blocking on its own thread
// for the answer is served all the same.
class ControlApiServer : public QObject
{
    Q_OBJECT

public:
    ControlApiServer(const CoreDocument &document, int refusedPuts, QObject *parent = nullptr);

    // Returns an empty text when listening, else why not.
    QString listen();

private:
    struct Response
    {
        int status = 200;
        QByteArray body;
    };

    void acceptConnections();
    void readFrom(QTcpSocket *socket);
    Response answer(const HttpRequest &request);
    Response answerProxy(const HttpRequest &request, const QString &name);
    bool authorized(const HttpRequest &request) const;
    QJsonObject describe(const CoreOutbound &outbound) const;
    CoreOutbound *find(const QString &tag);

    QTcpServer m_server;
    CoreDocument m_document;
    int m_refusedPuts = 0;
    QHash<QTcpSocket *, QByteArray> m_input;
};
