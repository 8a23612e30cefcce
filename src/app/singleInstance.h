#pragma once

#include <QString>

class QLocalServer;
class TrayHandler;

// Keeps one instance per user: a later launch tells the running one to show its window and exits.
namespace SingleInstance {

// Where the instance listens. On Unix a socket named after the sanitised package identifier and
// "-single-instance" in a folder only this user can enter: XDG_RUNTIME_DIR when it is one, else
// the application-data folder. So no other user can take the name first, and its length doesn't
// depend on TMPDIR. Empty when no such folder can be had. On Windows a pipe name with a per-user
// suffix.
QString serverName();

// Replaces every character outside [A-Za-z0-9._-] (and non-ASCII letters and digits) by "_".
QString sanitize(const QString &identifier);

// Tries the running instance: connects, sends "show\n" and returns true when one answered
// within 250 ms.
bool notifyRunningInstance(const QString &name);

// Listens on the name, clearing a stale endpoint once when needed. Null when both attempts fail.
QLocalServer *listen(const QString &name);

// Every connection to the server, whatever it sends, asks the window to show itself.
void forwardShowRequests(QLocalServer *server, TrayHandler *trayHandler);

} // namespace SingleInstance
