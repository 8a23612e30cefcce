import QtQuick

import appclient

import "../js/subscriptionHealth.js" as Health

// The shell's watch in the background: it keeps the user's subscription list fresh, arms a timer
// for the expiry of the subscription the tunnel is connected with, and turns an unusable connected
// subscription, a refused refresh or a failed connection into a message. It shows nothing itself:
// the shell carries its members under the same names, forwards its messages and drives its timers
// on the session's changes.
QtObject {
    id: watch

    // The user is logged in and the session restore is over: only then does it fetch.
    required property bool sessionReady
    // While true no fetch starts: a log-out is taking the tunnel down, and the disconnect must not
    // start a fetch with the session that is about to be dropped.
    property bool holdFetches: false

    // Background refresh periods; writable so tests can shorten them.
    property int connectedSubscriptionRefreshMs: 60000
    property int idleSubscriptionRefreshMs: 300000
    // The issue last shown for the connected subscription; "" after a usable check or a disconnect.
    property string lastConnectionHealthIssue: ""

    // Both texts already translated.
    signal showMessage(string title, string text)
    // A fetch of its own is about to start: the connection page must not show its failure.
    signal backgroundFetchStarting

    // Every fetch the shell starts by itself; one that would overlap a running fetch is dropped.
    function refreshSubscriptionSnapshot() {
        if (!watch.sessionReady || subscribeHandler.isLoading || watch.holdFetches)
            return;
        watch.backgroundFetchStarting();
        subscribeHandler.fetchNodes();
    }

    function subscriptionByUrl(subscriptionUrl) {
        if (!subscriptionUrl)
            return {};
        for (let i = 0; i < subscribeHandler.subscriptionCount; ++i) {
            const candidate = subscribeHandler.getSubscription(i);
            if ((candidate.url || "") === subscriptionUrl)
                return candidate;
        }
        return {};
    }

    function scheduleConnectedSubscriptionExpiryCheck() {
        connectedSubscriptionExpiryTimer.stop();
        if (!service.isConnected)
            return;
        const selected = watch.subscriptionByUrl(service.selectedSubscription || "");
        const delay = Health.expiryCheckDelay(selected.expire_time, Date.now());
        if (delay <= 0)
            return;
        connectedSubscriptionExpiryTimer.interval = delay;
        connectedSubscriptionExpiryTimer.restart();
    }

    function ensureConnectedExpiryScheduled() {
        if (!service.isConnected) {
            connectedSubscriptionExpiryTimer.stop();
            return;
        }
        if (!subscribeHandler.hasFetchedNodes) {
            // The completed fetch arms the timer.
            watch.refreshSubscriptionSnapshot();
            return;
        }
        watch.scheduleConnectedSubscriptionExpiryCheck();
    }

    // Each distinct issue is shown once; it shows again only after a usable check, another issue
    // or a disconnect. The check informs only: the tunnel stays as it is.
    function checkConnectedSubscriptionHealth() {
        if (!service.isConnected) {
            watch.lastConnectionHealthIssue = "";
            return;
        }
        const issue = subscribeHandler.connectionUsabilityIssueForSubscription(service.selectedSubscription || "");
        if (!issue) {
            watch.lastConnectionHealthIssue = "";
            return;
        }
        if (issue === watch.lastConnectionHealthIssue)
            return;
        watch.lastConnectionHealthIssue = issue;
        watch.showServiceConnectionFailure(issue);
    }

    function showServiceConnectionFailure(error) {
        const keys = Health.messageKeys(error);
        watch.showMessage(Translations.t(keys.title), Translations.t(keys.text));
    }

    function isSubscriptionAuthFailure(error) {
        return Health.isAuthFailureKey(Translations.errorKey(error));
    }

    function handleSubscriptionFetchFailure(error) {
        if (!service.isConnected || !watch.isSubscriptionAuthFailure(error))
            return;
        watch.showSubscriptionIssueMessage(Translations.t("subscription_check_failed_title"),
                                           Translations.t("subscription_check_failed_message"));
    }

    function showSubscriptionIssueMessage(title, message) {
        watch.showMessage(title, message);
    }

    function handleApplicationActivated() {
        if (!watch.sessionReady)
            return;
        if (service.isConnected)
            watch.ensureConnectedExpiryScheduled();
        watch.refreshSubscriptionSnapshot();
    }

    readonly property Timer refreshTimer: Timer {
        id: subscriptionSnapshotRefreshTimer
        objectName: "subscriptionSnapshotRefreshTimer"
        interval: service.isConnected ? watch.connectedSubscriptionRefreshMs : watch.idleSubscriptionRefreshMs
        repeat: true
        running: watch.sessionReady
        onTriggered: watch.refreshSubscriptionSnapshot()
    }

    readonly property Timer expiryTimer: Timer {
        id: connectedSubscriptionExpiryTimer
        objectName: "connectedSubscriptionExpiryTimer"
        repeat: false
        onTriggered: {
            watch.ensureConnectedExpiryScheduled();
            watch.checkConnectedSubscriptionHealth();
            watch.refreshSubscriptionSnapshot();
        }
    }

    readonly property Connections subscriptionList: Connections {
        target: subscribeHandler

        function onFetchFailed(error) {
            watch.handleSubscriptionFetchFailure(error);
        }
        function onNodesFetched() {
            watch.ensureConnectedExpiryScheduled();
            watch.checkConnectedSubscriptionHealth();
        }
        function onSubscriptionsChanged() {
            watch.scheduleConnectedSubscriptionExpiryCheck();
            watch.checkConnectedSubscriptionHealth();
        }
    }

    readonly property Connections connection: Connections {
        target: service

        function onIsConnectedChanged() {
            if (watch.sessionReady)
                subscriptionSnapshotRefreshTimer.restart();
            else
                subscriptionSnapshotRefreshTimer.stop();
            if (service.isConnected) {
                watch.ensureConnectedExpiryScheduled();
                watch.checkConnectedSubscriptionHealth();
            } else {
                connectedSubscriptionExpiryTimer.stop();
                watch.lastConnectionHealthIssue = "";
            }
            watch.refreshSubscriptionSnapshot();
        }
        function onConnectionFailed(error) {
            watch.showServiceConnectionFailure(error);
        }
    }

    readonly property Connections application: Connections {
        target: Qt.application

        function onStateChanged(state) {
            if (state === Qt.ApplicationActive)
                watch.handleApplicationActivated();
        }
    }
}
