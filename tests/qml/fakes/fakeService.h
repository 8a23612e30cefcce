#pragma once

#include "fakeObject.h"

// Stands in for the connection controller `service`. Connecting, disconnecting and route choices
// are only logged: the test sets isConnected, selectedProxy ... to the outcome it plays. Turning
// TUN mode on from the page is logged too ("setTunEnabled(true)"), so a test sees it in order
// with the calls around it.
class FakeService : public FakeObject
{
    Q_OBJECT
    // Connection
    Q_PROPERTY(bool isConnected MEMBER m_isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QString selectedSubscription MEMBER m_selectedSubscription NOTIFY selectedSubscriptionChanged)
    Q_PROPERTY(QString resumedSubscription MEMBER m_resumedSubscription NOTIFY pendingConnectionResumeStarted)
    // Routes
    Q_PROPERTY(QStringList proxyTags MEMBER m_proxyTags NOTIFY proxyTagsChanged)
    Q_PROPERTY(QString selectedProxy MEMBER m_selectedProxy NOTIFY selectedProxyChanged)
    Q_PROPERTY(bool autoRoute MEMBER m_autoRoute NOTIFY autoRouteChanged)
    // Privileges and TUN mode
    Q_PROPERTY(bool tunEnabled READ tunEnabled WRITE setTunEnabled NOTIFY tunEnabledChanged)
    Q_PROPERTY(bool hasPrivileges MEMBER m_hasPrivileges NOTIFY hasPrivilegesChanged)
    Q_PROPERTY(bool canRequestPrivileges MEMBER m_canRequestPrivileges NOTIFY hasPrivilegesChanged)
    Q_PROPERTY(bool requiresPasswordInput MEMBER m_requiresPasswordInput NOTIFY hasPrivilegesChanged)
    Q_PROPERTY(bool usesNativeVpnApi MEMBER m_usesNativeVpnApi NOTIFY hasPrivilegesChanged)
    Q_PROPERTY(QString elevationExplanation MEMBER m_elevationExplanation NOTIFY hasPrivilegesChanged)

public:
    explicit FakeService(QObject *parent = nullptr)
        : FakeObject(QStringLiteral("service"), parent)
    {
    }

    bool tunEnabled() const { return m_tunEnabled; }
    void setTunEnabled(bool on)
    {
        record("setTunEnabled", { on });
        if (m_tunEnabled == on)
            return;
        m_tunEnabled = on;
        emit tunEnabledChanged();
    }

    // Connection. The choices answer true unless a test sets another result.
    Q_INVOKABLE bool selectSubscription(const QString &url)
    {
        return record("selectSubscription", { url }, true).toBool();
    }
    Q_INVOKABLE void ToggleConnection() { record("ToggleConnection"); }
    Q_INVOKABLE void forceDisconnect() { record("forceDisconnect"); }

    // Routes
    Q_INVOKABLE bool selectProxy(const QString &tag) { return record("selectProxy", { tag }, true).toBool(); }
    Q_INVOKABLE bool selectProxyAuto(const QString &tag)
    {
        return record("selectProxyAuto", { tag }, true).toBool();
    }

    // Privileges and the connection resumed by the elevated instance
    Q_INVOKABLE bool requestPrivileges() { return record("requestPrivileges", {}, true).toBool(); }
    Q_INVOKABLE bool requestPrivilegesWithPassword(const QString &password)
    {
        return record("requestPrivilegesWithPassword", { password }, true).toBool();
    }
    Q_INVOKABLE void preparePendingConnection(const QString &url)
    {
        record("preparePendingConnection", { url });
    }
    Q_INVOKABLE void clearPendingConnection() { record("clearPendingConnection"); }

signals:
    void isConnectedChanged();
    void selectedSubscriptionChanged();
    void connectionFailed(const QString &error);
    void proxyTagsChanged();
    void selectedProxyChanged();
    void autoRouteChanged();
    void tunEnabledChanged();
    void hasPrivilegesChanged();
    void pendingConnectionResumeStarted(const QString &subscriptionUrl);

private:
    bool m_isConnected = false;
    QString m_selectedSubscription;
    QString m_resumedSubscription;
    QStringList m_proxyTags;
    QString m_selectedProxy;
    bool m_autoRoute = false;
    bool m_tunEnabled = false;
    bool m_hasPrivileges = true;
    bool m_canRequestPrivileges = true;
    bool m_requiresPasswordInput = false;
    bool m_usesNativeVpnApi = false;
    QString m_elevationExplanation;
};
