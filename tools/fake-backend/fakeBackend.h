#pragma once

#include "fakeData.h"
#include "fakeHttp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

#include <functional>
#include <memory>
#include <optional>

class FakeHttpServer;
class QTcpSocket;

// A fake of the service's REST backend on loopback, for tests and the demo. It speaks the
// protocol of the real one (envelope {msg, data}, raw Authorization tokens, the version
// document, node lists as base64 share links) over demo data, records what it receives and
// can be scripted: forced statuses, delays, malformed bodies, dropped connections.
//
// Endpoint groups live in routes/, one file each; a later group registers its routes with
// route() the same way.
class FakeBackend : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeResponse(const FakeRequest &request)>;

    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    // Listens on 127.0.0.1 (port 0: the system picks one) and, on the same port where it can,
    // on 127.0.0.2, which the client does not treat as a local host. Returns the base URL
    // (http://127.0.0.1:port), or an empty text when listening failed.
    QString start(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl(const QString &host = QStringLiteral("127.0.0.1")) const;
    QString versionDocumentUrl(const QString &host = QStringLiteral("127.0.0.1")) const;

    // Adds or replaces the handler for a method and an exact path.
    void route(const QByteArray &method, const QString &path, Handler handler);

    // Scripting. Each rule applies to the next `times` requests of the path (every one when
    // negative) and then lapses.
    void forceStatus(const QString &path, int status, int times = -1, const QByteArray &body = QByteArray());
    void respond(const QString &path, const FakeResponse &response, int times = -1);
    void delay(const QString &path, int ms, int times = -1);
    void malformBody(const QString &path, int times = -1);
    // Closes the connection without an answer. Qt's network stack resends a request once when
    // its connection closes unanswered, so one client request may use up two of `times`.
    void dropConnection(const QString &path, int times = -1);
    void clearScripts();

    FakeData &data() { return m_data; }
    const FakeData &data() const { return m_data; }
    void replaceData(const QString &name, const QJsonValue &value) { m_data.replace(name, value); }

    // The requests received so far, oldest first.
    QList<FakeRequest> requests() const { return m_requests; }
    QList<FakeRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The id of the user whose token the request carries in Authorization, if it is valid.
    std::optional<int> authenticatedUser(const FakeRequest &request) const;
    static FakeResponse unauthorized();

    static constexpr char DemoEmail[] = "demo@brindlow.example";
    static constexpr char DemoTelephone[] = "13800138000";
    static constexpr char DemoPassword[] = "demo-pass-2026";

signals:
    void requestReceived(const FakeRequest &request);

private:
    enum class ScriptKind
    {
        Respond,
        Delay,
        Malform,
        Drop
    };
    struct Script
    {
        QString path;
        ScriptKind kind;
        FakeResponse response;
        int delayMs = 0;
        int remaining = -1;
    };

    void handle(const FakeRequest &request, QTcpSocket *socket);
    // Takes the first live script of that kind for the path, counting it down.
    std::optional<Script> takeScript(const QString &path, ScriptKind kind);
    FakeResponse dispatch(const FakeRequest &request);
    static void write(QTcpSocket *socket, const FakeResponse &response, bool closeAfter);

    std::unique_ptr<FakeHttpServer> m_server;
    quint16 m_port = 0;
    FakeData m_data;
    QHash<QPair<QByteArray, QString>, Handler> m_routes;
    QList<Script> m_scripts;
    QList<FakeRequest> m_requests;
};
