#include "networkHandler.h"

#include "dnsFlush.h"
#include "networkRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::atomic<bool> s_tunnelActive { false };
std::atomic<qint64> s_routeRecoveryEndsAtMs { 0 };

constexpr int RetryDelaysMs[] = { 0, 1500, 4000, 8000, 15000 };

// Test seams; empty in the shipped program.
std::function<qint64()> &clockHook()
{
    static std::function<qint64()> hook;
    return hook;
}

std::function<int(int)> &retryWaitHook()
{
    static std::function<int(int)> hook;
    return hook;
}

std::function<void()> &dnsFlushHook()
{
    static std::function<void()> hook;
    return hook;
}

std::atomic<int> s_timeoutLimitMs { 0 };

} // namespace

NetworkHandler::NetworkHandler(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    configureNetworkManager();
}

NetworkHandler::~NetworkHandler()
{
    delete m_manager;
    m_manager = nullptr;
}

NetworkHandler *NetworkHandler::getDirectInstance()
{
    static NetworkHandler instance;
    static const bool releasedWithTheApplication = [] {
        // The instance outlives the application object, but a manager's network thread must not:
        // left running, it delivers its next event into an application that is gone. The
        // managers go while the application is being destroyed.
        qAddPostRoutine([] {
            NetworkHandler *handler = &instance;
            const auto managers = handler->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly);
            handler->m_manager = nullptr;
            qDeleteAll(managers);
        });
        return true;
    }();
    Q_UNUSED(releasedWithTheApplication);
    return &instance;
}

NetworkRequest NetworkHandler::request()
{
    return NetworkRequest(this);
}

QNetworkAccessManager *NetworkHandler::networkManager() const
{
    return m_manager;
}

void NetworkHandler::configureNetworkManager(QNetworkAccessManager *manager) const
{
    if (!manager)
        return;
    manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

void NetworkHandler::configureNetworkManager()
{
    configureNetworkManager(m_manager);
}

void NetworkHandler::clearConnectionCache()
{
    if (!m_manager)
        return;
    // Qt drops a manager's connections by tearing down its network thread, which strands every
    // reply still on the way: it never finishes and ends only at its transfer time-out. With
    // replies in flight, retire the manager instead (it finishes them and goes) and let a fresh
    // one, with no cached connection, serve everything that follows.
    const auto replies = m_manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    const bool inFlight = std::any_of(replies.cbegin(), replies.cend(),
                                      [](const QNetworkReply *reply) { return !reply->isFinished(); });
    if (!inFlight) {
        m_manager->clearAccessCache();
        m_manager->clearConnectionCache();
        return;
    }
    retireManager(m_manager, replies);
    m_manager = new QNetworkAccessManager(this);
    configureNetworkManager();
}

void NetworkHandler::retireManager(QNetworkAccessManager *manager, const QList<QNetworkReply *> &replies)
{
    // Its replies belong to callers that may still read them: the manager goes after the last one.
    auto remaining = std::make_shared<qsizetype>(replies.size());
    for (QNetworkReply *reply : replies) {
        connect(reply, &QObject::destroyed, manager, [manager, remaining] {
            if (--*remaining == 0)
                manager->deleteLater();
        });
    }
}

void NetworkHandler::setTunnelActive(bool active)
{
    s_tunnelActive.store(active);
}

bool NetworkHandler::isTunnelActive()
{
    return s_tunnelActive.load();
}

bool NetworkHandler::isRouteRecoveryActive()
{
    qint64 end = s_routeRecoveryEndsAtMs.load();
    for (;;) {
        if (end <= 0)
            return false;
        if (currentTimeMs() < end)
            return true;
        // Expired: reset it, unless somebody moved the end meanwhile (then look again).
        if (s_routeRecoveryEndsAtMs.compare_exchange_strong(end, 0))
            return false;
    }
}

void NetworkHandler::beginRouteRecovery(int ms)
{
    if (ms <= 0) {
        s_routeRecoveryEndsAtMs.store(0);
        clearConnectionCaches();
        return;
    }
    clearConnectionCaches();
    flushSystemDnsCache();
    extendRouteRecoveryWindow(ms);
}

void NetworkHandler::clearConnectionCaches()
{
    getDirectInstance()->clearConnectionCache();
}

qint64 NetworkHandler::routeRecoveryEndsAtMs()
{
    return s_routeRecoveryEndsAtMs.load();
}

bool NetworkHandler::transitionSettingsActive()
{
    return isTunnelActive() || isRouteRecoveryActive();
}

void NetworkHandler::extendRouteRecoveryWindow(int ms)
{
    if (ms <= 0) {
        s_routeRecoveryEndsAtMs.store(0);
        return;
    }
    const qint64 target = currentTimeMs() + ms;
    qint64 end = s_routeRecoveryEndsAtMs.load();
    // The end never moves back: a shorter extension leaves a later end in place.
    while (end < target) {
        if (s_routeRecoveryEndsAtMs.compare_exchange_weak(end, target))
            break;
    }
}

int NetworkHandler::routeRecoveryRetryDelayMs(int retry)
{
    if (retry < 0)
        return 0;
    if (retry >= int(std::size(RetryDelaysMs)))
        return RetryDelaysMs[std::size(RetryDelaysMs) - 1];
    return RetryDelaysMs[retry];
}

int NetworkHandler::effectiveRetryDelayMs(int retry)
{
    const int scheduled = routeRecoveryRetryDelayMs(retry);
    const auto &hook = retryWaitHook();
    return hook ? hook(scheduled) : scheduled;
}

void NetworkHandler::waitForRouteRecoveryRetryDelay(int retry)
{
    const int delay = effectiveRetryDelayMs(retry);
    if (delay <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(delay >= 2000 ? Qt::CoarseTimer : Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(delay);
    loop.exec();
}

bool NetworkHandler::isLocalUrl(const QUrl &url)
{
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")
        || host == QLatin1String("::1");
}

int NetworkHandler::effectiveTimeoutMs(int requestedMs)
{
    const int limit = s_timeoutLimitMs.load();
    if (limit > 0 && (requestedMs <= 0 || requestedMs > limit))
        return limit;
    return requestedMs;
}

void NetworkHandler::flushSystemDnsCache()
{
    const auto &hook = dnsFlushHook();
    if (hook) {
        hook();
        return;
    }
    DnsFlush::flushSystemDnsCache();
}

qint64 NetworkHandler::currentTimeMs()
{
    const auto &hook = clockHook();
    return hook ? hook() : QDateTime::currentMSecsSinceEpoch();
}

void NetworkHandler::setClockForTesting(std::function<qint64()> clock)
{
    clockHook() = std::move(clock);
}

void NetworkHandler::setRetryWaitForTesting(std::function<int(int)> wait)
{
    retryWaitHook() = std::move(wait);
}

void NetworkHandler::setDnsFlushForTesting(std::function<void()> flush)
{
    dnsFlushHook() = std::move(flush);
}

void NetworkHandler::setTimeoutLimitForTesting(int ms)
{
    s_timeoutLimitMs.store(ms);
}
