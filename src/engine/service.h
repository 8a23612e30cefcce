#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The connection controller between the pages and the proxy core: it writes the core's
// configuration for the selected subscription, starts and stops the core through its library,
// steers the core's route selector through the local control API, and reports every connection
// that could not be made or kept through connectionFailed. One instance, made at start-up and
// published as "service"; GUI thread only.
//
// The source is split by concern: service.cpp (state, configuration, start and stop),
// serviceRoutes.cpp (the control API and the default route), servicePrivileges.cpp (elevation
// and the pending connection across the elevated re-launch).
class service : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ getIsConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QStringList proxyTags READ getProxyTags NOTIFY proxyTagsChanged)
    Q_PROPERTY(QString selectedSubscription READ getSelectedSubscription NOTIFY selectedSubscriptionChanged)
    Q_PROPERTY(QString selectedProxy READ getSelectedProxy NOTIFY selectedProxyChanged)
    Q_PROPERTY(bool autoRoute READ getAutoRoute NOTIFY autoRouteChanged)
    Q_PROPERTY(bool tunEnabled READ getTunEnabled WRITE setTunEnabled NOTIFY tunEnabledChanged)
    Q_PROPERTY(bool hasPrivileges READ getHasPrivileges NOTIFY hasPrivilegesChanged)
    Q_PROPERTY(bool canRequestPrivileges READ getCanRequestPrivileges CONSTANT)
    Q_PROPERTY(QString elevationExplanation READ getElevationExplanation CONSTANT)
    Q_PROPERTY(bool usesNativeVpnApi READ getUsesNativeVpnApi CONSTANT)
    Q_PROPERTY(bool requiresPasswordInput READ getRequiresPasswordInput CONSTANT)
    // The subscription of the pending connection this run resumed, "" when none was: a page made
    // after the resume began learns of it here.
    Q_PROPERTY(QString resumedSubscription READ resumedSubscription NOTIFY pendingConnectionResumeStarted)

public:
    explicit service(QObject *parent = nullptr);
    ~service() override;

    // The default route is retried after these waits (ms) when the core refuses it.
    static const QList<int> kRetryDelaysMs;
    static constexpr int RouteRecoveryMs = 75000;
    // The control API's fixed place; see controlApiAddressFromEnvironment() in service.cpp for
    // the port override that lets tests run side by side.
    static constexpr char DefaultClashApiAddress[] = "127.0.0.1:9090";
    static constexpr char ControlApiPortVariable[] = "BRINDLOW_CONTROL_API_PORT";

    bool getIsConnected() const { return m_isConnected; }
    QStringList getProxyTags() const { return m_proxyTags; }
    QString getSelectedSubscription() const { return m_selectedSubscription; }
    QString getSelectedProxy() const { return m_selectedProxy; }
    bool getAutoRoute() const { return m_autoRoute; }
    bool getTunEnabled() const { return m_tunEnabled; }
    bool getHasPrivileges() const;
    bool getCanRequestPrivileges() const;
    QString getElevationExplanation() const;
    bool getUsesNativeVpnApi() const;
    bool getRequiresPasswordInput() const;
    QString resumedSubscription() const { return m_resumedSubscription; }

    QString configFile() const { return m_configFile; }
    QString clashApiAddress() const { return m_clashApiAddress; }
    QString clashSecret() const { return m_clashSecret; }
    QString selectorTag() const { return m_selectorTag; }
    QJsonArray outbounds() const { return m_outbounds; }

    void setTunEnabled(bool on);
    void setIsConnected(bool connected);
    void setAutoRoute(bool autoRoute);
    void setProxyTags(const QList<QString> &tags);
    void setSelectedSubscription(const QString &subscriptionUrl);

    // Test seam: receives each scheduled retry wait of the default route and returns the wait to
    // use instead, so tests see the schedule without sleeping through it. Empty: the real waits.
    void setRetryDelayForTesting(std::function<int(int scheduledMs)> delay);

public slots:
    void ToggleConnection();
    void forceDisconnect();
    void LoadSubscription(const QString &subUrl);
    bool selectProxy(const QString &tag);
    bool selectProxyAuto(const QString &tag);
    bool selectSubscription(const QString &name);
    bool requestPrivileges();
    bool requestPrivilegesWithPassword(const QString &password);
    void preparePendingConnection(const QString &subUrl);
    void clearPendingConnection();
    bool resumePendingConnection();
    void moveApplicationToBackground();

signals:
    void isConnectedChanged();
    void proxyTagsChanged();
    void selectedSubscriptionChanged();
    void selectedProxyChanged();
    void autoRouteChanged();
    void tunEnabledChanged();
    void hasPrivilegesChanged();
    void pendingConnectionResumeStarted(const QString &subscriptionUrl);
    void connectionFailed(const QString &error);

private:
    struct DefaultRouteRun;

    void toggleConnectionDesktop();
    void connectDesktop();
    void applyConnectedState();
    void applyDisconnectedState();
    void failActiveConnection(const QString &message);
    // Stops the core and applies the disconnected state whatever the core answers; returns the
    // core's error text ("" when it stopped cleanly).
    QString stopAndDisconnect();
    QJsonObject buildDocument() const;

    void chooseDefaultOutboundAfterConnect();
    void runDefaultRouteAttempt(const std::shared_ptr<DefaultRouteRun> &run, int attempt);
    bool pushProxySelection(const QString &tag);
    bool selectRoute(const QString &tag, bool automatic);
    void setSelectedProxy(const QString &tag);

    bool m_isConnected = false;
    bool m_tunEnabled = false;
    bool m_autoRoute = false;
    QString m_configFile;
    QString m_selectedSubscription;
    QJsonArray m_outbounds;
    QList<QString> m_proxyTags;
    QString m_clashApiAddress;
    QString m_clashSecret;
    QString m_selectorTag;
    QString m_selectedProxy;
    QString m_resumedSubscription;

    // Counts connected and disconnected states, so an answer of the control API that arrives
    // after the connection it was sent for has gone (the request waits in a nested event loop)
    // is recognised and dropped.
    quint64 m_connectionGeneration = 0;
    std::function<int(int)> m_retryDelayForTesting;
};
