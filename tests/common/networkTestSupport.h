#pragma once

#include "networkHandler.h"

#include <QHostAddress>
#include <QTcpServer>

// A port on `address` where nothing listens: connecting to it is refused at once.
inline quint16 closedPort(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
{
    QTcpServer probe;
    if (!probe.listen(address, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A port of 127.0.0.1 that is free now, for a server a test starts on it (a core's control API).
inline quint16 freePort()
{
    return closedPort();
}

// Puts the request layer's process-wide state back as a fresh process has it.
inline void resetRouteState()
{
    NetworkHandler::setTunnelActive(false);
    NetworkHandler::beginRouteRecovery(0);
    NetworkHandler::setClockForTesting({});
    NetworkHandler::setRetryWaitForTesting({});
    NetworkHandler::setDnsFlushForTesting({});
    NetworkHandler::setTimeoutLimitForTesting(0);
}
