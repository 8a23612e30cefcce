#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class NetworkRequest;

// Owner of the shared network manager, and of the process-wide route-transition state: the
// tunnel-active flag and the end of the route-recovery window. While either is set, requests
// avoid connection reuse; inside the window, time-outs and connection failures of non-local
// requests are retried on a fixed schedule.
//
// Every request goes through the one manager. Clearing its caches while replies are in flight
// retires it (it finishes them and goes) for a fresh one, so at any time there is the current
// manager and at most those retired ones whose replies have not yet reached their deadline.
class NetworkHandler : public QObject
{
    Q_OBJECT

public:
    explicit NetworkHandler(QObject *parent = nullptr);
    ~NetworkHandler() override;

    // The handler every caller uses; created on first use, destroyed at process exit.
    static NetworkHandler *getDirectInstance();

    NetworkRequest request();

    QNetworkAccessManager *networkManager() const;
    // Never use the machine's proxy settings: the tunnel routes traffic itself.
    void configureNetworkManager(QNetworkAccessManager *manager) const;
    void configureNetworkManager();
    // Drops the cached connections. A manager with replies still in flight is replaced rather
    // than cleared, so those replies finish instead of hanging until their time-out.
    void clearConnectionCache();

    // Route-transition state.
    static void setTunnelActive(bool active);
    static bool isTunnelActive();
    static bool isRouteRecoveryActive();
    static void beginRouteRecovery(int ms);
    static void clearConnectionCaches();
    // End of the window in ms since the epoch; 0 when no window is open.
    static qint64 routeRecoveryEndsAtMs();

    static constexpr int RouteRecoveryWindowMs = 75000;
    static constexpr int MaxAttempts = 5;

    // Used by the request layer.
    static bool transitionSettingsActive();
    static void extendRouteRecoveryWindow(int ms);
    static int routeRecoveryRetryDelayMs(int retry);
    static void waitForRouteRecoveryRetryDelay(int retry);
    // How long an asynchronous retry waits before attempt `retry` (the same delays as above,
    // after the test seam has had its say).
    static int effectiveRetryDelayMs(int retry);
    static bool isLocalUrl(const QUrl &url);
    // The time-out an attempt really gets: the requested one, or the test limit when lower.
    static int effectiveTimeoutMs(int requestedMs);
    static void flushSystemDnsCache();
    static qint64 currentTimeMs();

    // Test seam: replace the wall clock, the retry waits and the DNS flush. An empty function
    // restores the real one. The wait hook receives the scheduled delay and returns the delay
    // to actually wait, so tests can check the schedule without sleeping through it.
    static void setClockForTesting(std::function<qint64()> clock);
    static void setRetryWaitForTesting(std::function<int(int scheduledMs)> wait);
    static void setDnsFlushForTesting(std::function<void()> flush);
    // Caps every request's time-out (and so its deadline) at `ms`, so tests of slow peers finish
    // in well under a second; 0 lifts the cap.
    static void setTimeoutLimitForTesting(int ms);

private:
    void retireManager(QNetworkAccessManager *manager, const QList<QNetworkReply *> &replies);

    QNetworkAccessManager *m_manager = nullptr;
};
