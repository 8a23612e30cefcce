/*
 * Keeps one running instance per user. `serverName` derives a local socket name from the package
 * id and a hashed user token. A later launch calls `notifyRunningInstance`, which writes "show\n".
 * The running instance serves that name through `listen`, and `forwardShowRequests` turns each
 * connection into a show-window request.
 */
#include "singleInstance.h"

#include "appIdentity.h"
#include "trayHandler.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace SingleInstance {

// Keeps ASCII letters, digits, '-', '.', '_' and non-ASCII letters or digits, and replaces each
// other UTF-16 unit with '_'. For example, "com.ex ample/app" becomes "com.ex_ample_app", with the
// length unchanged.
QString sanitize(const QString &identifier)
{
    QString result;
    result.reserve(identifier.size());
    for (const QChar c : identifier) {
        const ushort u = c.unicode();
        const bool asciiOk = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '-' || u == '.' || u == '_';
        const bool otherOk = u > 0x7F && c.isLetterOrNumber();
        result.append(asciiOk || otherOk ? c : QLatin1Char('_'));
    }
    return result;
}

static QString userToken()
{
    QByteArray user;
#ifdef Q_OS_UNIX
    user = QByteArray::number(static_cast<qulonglong>(::geteuid()));
#else
    user = qEnvironmentVariable("USERDOMAIN").toUtf8() + '\\' + qEnvironmentVariable("USERNAME").toUtf8();
#endif
    // The home folder tells apart sandboxes of the same account (tests run side by side).
    user += '|' + QDir::homePath().toUtf8();
    // Keeps the first 16 hex digits of SHA-256 over "user|home", a short name that does not show
    // the account name.
    return QString::fromLatin1(QCryptographicHash::hash(user, QCryptographicHash::Sha256).toHex().left(16));
}

QString serverName()
{
    return sanitize(QString::fromLatin1(AppIdentity::PackageId)) + QStringLiteral("-single-instance-")
        + userToken();
}

bool notifyRunningInstance(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::WriteOnly);
    // False means no server accepted within 250 ms.
    if (!socket.waitForConnected(250))
        return false;
    socket.write("show\n");
    socket.flush();
    socket.waitForBytesWritten(250);
    socket.disconnectFromServer();
    // Reports true once connected, even if the write was not confirmed.
    return true;
}

QLocalServer *listen(const QString &name)
{
    auto *server = new QLocalServer();
    // Limits the socket to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(name))
        return server;
    // A stale name left by a crashed instance makes `listen` fail, so it is removed and tried once
    // more.
    QLocalServer::removeServer(name);
    if (server->listen(name))
        return server;
    qWarning() << "[Main] Failed to create single-instance server:" << server->errorString();
    delete server;
    return nullptr;
}

void forwardShowRequests(QLocalServer *server, TrayHandler *trayHandler)
{
    // The bytes sent are never read: any connection counts as a show request, and its socket is
    // released.
    QObject::connect(server, &QLocalServer::newConnection, trayHandler, [server, trayHandler] {
        while (server->hasPendingConnections())
            server->nextPendingConnection()->deleteLater();
        trayHandler->requestShowWindow();
    });
}

} // namespace SingleInstance
