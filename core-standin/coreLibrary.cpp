// The proxy core stand-in: the core library's two functions over a control API of our own.
// It runs no tunnel and routes no traffic; it checks the configuration it is given, creates the
// cache file and serves the control API the way the real core does, so the program around it can
// be run and tested on machines where the real core isn't available.

#include "coreLibrary.h"

#include "controlApiThread.h"
#include "coreDocument.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include <memory>
#include <mutex>
#include <string>

namespace {

// Test knobs, read at every start.
constexpr char kStartErrorVariable[] = "BRINDLOW_CORE_STANDIN_START_ERROR";
constexpr char kRefusePutsVariable[] = "BRINDLOW_CORE_STANDIN_REFUSE_PUTS";
constexpr char kNoApiVariable[] = "BRINDLOW_CORE_STANDIN_NO_API";
// Milliseconds a control-API request may take to arrive whole; tests shorten it.
constexpr char kRequestDeadlineVariable[] = "BRINDLOW_CORE_STANDIN_REQUEST_DEADLINE_MS";
// Read at stop: a failed stop leaves the core running, as a core that could not stop would be.
constexpr char kStopErrorVariable[] = "BRINDLOW_CORE_STANDIN_STOP_ERROR";

class Core
{
public:
    QString start(const QString &path)
    {
        const QString forcedError = qEnvironmentVariable(kStartErrorVariable);
        if (!forcedError.isEmpty())
            return forcedError;
        if (m_running)
            return QStringLiteral("start: the core is already running; stop it first");

        int refusedPuts = 0;
        if (qEnvironmentVariableIsSet(kRefusePutsVariable)) {
            bool ok = false;
            refusedPuts = qEnvironmentVariable(kRefusePutsVariable).toInt(&ok);
            if (!ok || refusedPuts < 0)
                return QStringLiteral("start: %1 must be a whole number of 0 or more")
                    .arg(QLatin1String(kRefusePutsVariable));
        }
        const QString noApi = qEnvironmentVariable(kNoApiVariable);
        ControlApiLimits limits;
        if (qEnvironmentVariableIsSet(kRequestDeadlineVariable)) {
            bool ok = false;
            limits.requestDeadlineMs = qEnvironmentVariable(kRequestDeadlineVariable).toInt(&ok);
            if (!ok || limits.requestDeadlineMs <= 0)
                return QStringLiteral("start: %1 must be a whole number above 0")
                    .arg(QLatin1String(kRequestDeadlineVariable));
        }

        CoreDocument document;
        const QString error = readCoreDocument(path, &document);
        if (!error.isEmpty())
            return error;
        const bool serveApi = document.controlApiEnabled && (noApi.isEmpty() || noApi == QLatin1String("0"));
        // The server's thread runs a Qt event loop, and those need the application object.
        if (serveApi && !QCoreApplication::instance())
            return QStringLiteral("start control API: no Qt application object in this process");

        if (!document.cacheFilePath.isEmpty()) {
            QFile cache(document.cacheFilePath);
            if (!cache.open(QIODevice::WriteOnly | QIODevice::Append))
                return QStringLiteral("open cache file \"%1\": %2")
                    .arg(document.cacheFilePath, cache.errorString());
            cache.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }

        if (serveApi) {
            auto api = std::make_unique<ControlApiThread>(document, refusedPuts, limits);
            const QString listenError = api->serve();
            if (!listenError.isEmpty())
                return listenError;
            m_api = std::move(api);
            qDebug().noquote() << "[Core] control API listening on"
                               << QStringLiteral("%1:%2")
                                      .arg(document.controlApiHost.toString())
                                      .arg(document.controlApiPort);
        }
        m_running = true;
        qDebug() << "[Core] started with" << document.outbounds.size() << "outbounds";
        return {};
    }

    QString stop()
    {
        // Stopping a core that isn't running has nothing to undo, so it succeeds; a caller whose
        // core has already gone must still be able to reach its disconnected state.
        if (!m_running)
            return {};
        const QString forcedError = qEnvironmentVariable(kStopErrorVariable);
        if (!forcedError.isEmpty())
            return forcedError;
        m_api.reset(); // quits and joins the thread; the port is closed once this returns
        m_running = false;
        qDebug() << "[Core] stopped";
        return {};
    }

private:
    bool m_running = false;
    std::unique_ptr<ControlApiThread> m_api;
};

std::mutex &coreMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Destroyed at process exit, which stops a core still running (the program never stops it
// itself when it quits) instead of leaving a thread behind that would abort the exit.
Core &core()
{
    static Core instance;
    return instance;
}

std::string startResult;
std::string stopResult;

} // namespace

extern "C" const char *start(const char *utf8Path)
{
    std::lock_guard<std::mutex> lock(coreMutex());
    startResult = core().start(utf8Path ? QString::fromUtf8(utf8Path) : QString()).toStdString();
    return startResult.c_str();
}

extern "C" const char *stop()
{
    std::lock_guard<std::mutex> lock(coreMutex());
    stopResult = core().stop().toStdString();
    return stopResult.c_str();
}
