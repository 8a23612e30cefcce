#pragma once

#include <QAbstractHttpServer>

#include <functional>

class QHttpServerRequest;
class QTcpSocket;
struct FakeRequest;

// Qt's HTTP server does the parsing; every request goes to one handler that answers by writing
// to the socket itself, possibly later (delays), or not at all (dropped connections).
class FakeHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    using Handler = std::function<void(const FakeRequest &request, QTcpSocket *socket)>;

    explicit FakeHttpServer(Handler handler, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Handler m_handler;
};
