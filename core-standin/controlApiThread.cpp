/*
 * Runs the control API server on its own thread. serve blocks on m_ready until run has tried to
 * listen, and after a failure it joins the thread before returning the reason.
 */
#include "controlApiThread.h"

ControlApiThread::ControlApiThread(const CoreDocument &document, int refusedPuts,
                                   const ControlApiLimits &limits)
    : m_document(document)
    , m_refusedPuts(refusedPuts)
    , m_limits(limits)
{
    setObjectName(QStringLiteral("core control API"));
}

ControlApiThread::~ControlApiThread()
{
    quit();
    wait();
}

QString ControlApiThread::serve()
{
    start();
    m_ready.acquire();
    if (!m_listenError.isEmpty())
        wait();
    return m_listenError;
}

void ControlApiThread::run()
{
    // The server is built inside run, so it lives and dies on this thread.
    ControlApiServer server(m_document, m_refusedPuts, m_limits);
    m_listenError = server.listen();
    const bool listening = m_listenError.isEmpty();
    m_ready.release();
    if (listening)
        exec();
}
