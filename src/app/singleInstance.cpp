/*
 * Works out a per-user endpoint name, then either sends a "show" request to an instance already
 * listening there or becomes that listener itself. The expected order is serverName, then
 * notifyRunningInstance, and only if that fails, listen followed by forwardShowRequests with the
 * tray handler. On Unix the name is a socket path inside a folder that the effective user owns and
 * that has no group or other permission bits. On other systems it is a pipe name carrying a hash
 * of the user's domain, name and home folder. An empty name makes every later step give up.
 */
#include "singleInstance.h"

#include "appIdentity.h"
#include "log.h"
#include "trayHandler.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace SingleInstance {

// Works one UTF-16 unit at a time, so the result has the same length as the input; for example "my
// app/1" becomes "my_app_1".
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

#ifdef Q_OS_UNIX

namespace {

// True only for an absolute path to a directory owned by the effective user with every group and
// other bit clear; an empty or relative path is refused before the file system is asked.
bool isPrivateFolder(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return info.isDir() && info.ownerId() == ::geteuid() && !(info.permissions() & others);
}

QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The app-data folder is the fallback and must pass the same check; if neither folder
    // qualifies, the empty result tells serverName there is nowhere to listen.
    if (ensurePrivateDirectory(data) && isPrivateFolder(data))
        return data;
    return {};
}

} // namespace

QString serverName()
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    return QDir::cleanPath(folder) + QLatin1Char('/') + sanitize(QString::fromLatin1(AppIdentity::PackageId))
        + QStringLiteral("-single-instance");
}

#else

// Named pipes share one namespace: a per-user suffix keeps another user's instance from answering
// for ours, and the pipe's access list (UserAccessOption) keeps others out of it.
QString serverName()
{
    // Only the first 16 hex digits of the SHA-256 of "domain\name|home" go into the name, so the
    // account text itself never appears in it.
    const QByteArray user = qEnvironmentVariable("USERDOMAIN").toUtf8() + '\\'
        + qEnvironmentVariable("USERNAME").toUtf8() + '|' + QDir::homePath().toUtf8();
    return sanitize(QString::fromLatin1(AppIdentity::PackageId)) + QStringLiteral("-single-instance-")
        + QString::fromLatin1(QCryptographicHash::hash(user, QCryptographicHash::Sha256).toHex().left(16));
}

#endif

bool notifyRunningInstance(const QString &name)
{
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::WriteOnly);
    // No answer within 250 ms is taken to mean no instance is running, and the caller goes on to
    // listen itself.
    if (!socket.waitForConnected(250))
        return false;
    socket.write("show\n");
    socket.flush();
    // Waits for the write before disconnecting so that "show\n" leaves before the socket closes; a
    // timeout here still returns true, because the connection already proved an instance is there.
    socket.waitForBytesWritten(250);
    socket.disconnectFromServer();
    return true;
}

QLocalServer *listen(const QString &name)
{
    if (name.isEmpty()) {
        qWarning() << "[Main] Failed to create single-instance server:"
                   << "no folder of this user's own";
        return nullptr;
    }
    // Has no parent: on success the caller owns it, and on failure it is deleted here.
    auto *server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(name))
        return server;
    // The first failure is treated as an endpoint left behind by an instance that ended without
    // cleaning up; it is removed once and listening is tried one more time.
    QLocalServer::removeServer(name);
    if (server->listen(name))
        return server;
    qWarning() << "[Main] Failed to create single-instance server:" << server->errorString();
    delete server;
    return nullptr;
}

void forwardShowRequests(QLocalServer *server, TrayHandler *trayHandler)
{
    // Nothing is read from a connection, and pending ones are simply discarded, so a burst of
    // connections gives one show request. Because trayHandler is the context object, the
    // connection ends when the handler is destroyed.
    QObject::connect(server, &QLocalServer::newConnection, trayHandler, [server, trayHandler] {
        while (server->hasPendingConnections())
            server->nextPendingConnection()->deleteLater();
        trayHandler->requestShowWindow();
    });
}

} // namespace SingleInstance
