#pragma once

#include "controlApiServer.h"
#include "coreDocument.h"

#include <QSemaphore>
#include <QThread>

// Owns the control API's thread: the server is made, listens and is destroyed on it.
class ControlApiThread : public QThread
{
public:
    ControlApiThread(const CoreDocument &document, int refusedPuts, const ControlApiLimits &limits);
    ~ControlApiThread() override;

    // Starts the thread and waits until the server listens or has failed to. Returns an empty
    // text when it listens, else the reason (and the thread has ended).
    QString serve();

protected:
    void run() override;

private:
    CoreDocument m_document;
    int m_refusedPuts = 0;
    ControlApiLimits m_limits;
    QSemaphore m_ready;
    QString m_listenError; // written by the thread before it releases m_ready
};
