pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/connectionRules.js" as ConnectionRules

// The connection page (section 0): one card for the plan on display (the connected plan, else the
// first of the list) with its figures, the power control and the route choice, or the empty state
// while there is no plan to show. It drives the tunnel only through `service`, reads plans and
// routes from `subscribeHandler` and keeps nothing across runs.
//
// The state below is the page's own; the card, the route picker and the empty state read it, and
// only the page's functions write it. The functions that turn a plan's map into the card's figures
// are the page's too, from SubscriptionFigures.
SubscriptionFigures {
    id: root

    // Written by the shell: the page is the one in front.
    property bool active: false
    // Written by the shell: the window is on screen (not hidden, minimised or unmapped) and no dialog
    // of the window lies over its content.
    property bool shownInWindow: true
    // Set by the shell right before each background fetch: the next fetch failure is not shown.
    property bool suppressNextFetchFailure: false

    // A deferred first load was armed and its fetch has not ended.
    property alias pendingInitialSubscriptionLoad: pageLoad.pending
    // A pull-to-refresh load was asked for and its fetch has not ended.
    property alias manualRefreshInProgress: pageLoad.manualRefreshInProgress
    property bool claimFreeInProgress: false
    // The inline error line above the card or the empty state.
    property string fetchErrorMessage: ""
    // Bumped on every list change: the card reads plan maps through it, as the getter signals nothing.
    property int subscriptionDataRevision: 0
    // The connected plan's map, kept while a refresh no longer lists that plan.
    property var connectedSubscriptionSnapshot: ({})
    // A connection resumed after the elevated re-launch whose plan the list does not hold yet.
    property string pendingResumeProgressSubscriptionUrl: ""

    // A call into `service` that may wait in a nested event loop (the core's control API, the
    // elevation prompt) is running. Input keeps arriving meanwhile; no second switch, connect or
    // disconnect starts until it has returned.
    readonly property bool connectionCallRunning: internal.connectionCallRunning

    readonly property bool showingSubscriptionLoadingState: auth.isLoggedIn
                                                            && (auth.isInitializing || manualRefreshInProgress
                                                                || pendingInitialSubscriptionLoad
                                                                || (subscribeHandler.isLoading
                                                                    && !subscribeHandler.hasFetchedNodes))
    readonly property bool hasConnectedSubscriptionSnapshot: service.isConnected && service.selectedSubscription !== ""
                                                             && (connectedSubscriptionSnapshot.url || "")
                                                             === service.selectedSubscription
    readonly property bool hasDisplaySubscription: subscribeHandler.subscriptionCount > 0
                                                   || hasConnectedSubscriptionSnapshot

    // Someone can see the heroes: the page is in front in a window on screen, and neither the route
    // picker nor one of the page's dialogs lies over it. Their ambient motion runs only then.
    readonly property bool heroInView: active && shownInWindow && !nodePicker.covering && !vipUpgradeDialog.visible
                                       && !noRemainingTrafficDialog.visible

    readonly property int heroPanelHeight: 300
    readonly property int summaryToHeroSpacing: 16
    readonly property int subscriptionSummaryCardMinimumHeight: 140

    // The hero's decoration, corona and tap effects; the Theme tokens give the strong colours.
    readonly property color accentSoftColor: Theme.darkMode ? "#8be1ff" : "#3aa3eb"
    readonly property color accentShadowColor: Theme.darkMode ? "#5dc2ff" : "#1289e0"
    readonly property color successSoftColor: Theme.darkMode ? "#86f0dc" : "#39c1a4"
    readonly property color successShadowColor: Theme.darkMode ? "#42e4c8" : "#15b594"

    // The route picker's state (RoutePicker holds it).
    readonly property alias nodePickerOpen: nodePicker.open
    readonly property alias nodePickerSubscriptionIndex: nodePicker.subscriptionIndex
    readonly property alias nodePickerSubscriptionUrl: nodePicker.subscriptionUrl
    readonly property alias nodePickerSubscriptionTier: nodePicker.subscriptionTier
    readonly property alias nodePickerNodes: nodePicker.nodes
    readonly property bool nodePickerFreeTier: nodePickerSubscriptionTier === "free"

    // Both texts already translated.
    signal showMessage(string title, string text)
    signal loginRequested
    signal openStoreRequested
    // The card showing that plan index plays its connect sweep, or its reconnect sweep.
    signal connectProgressRequested(int subscriptionIndex)
    signal reconnectFlashRequested(int subscriptionIndex)

    QtObject {
        id: internal
        property bool connectionCallRunning: false
    }

    // --- The keyboard ----------------------------------------------------------------------------

    // The page's next step for the keyboard, when the shell hands it over: the power control, or
    // the route picker's start while the picker lies over the page (left open through a log-out
    // and a new log-in, say), as the power control is then out of sight beneath it.
    function takeKeyboardFocus(reason) {
        if (nodePicker.open)
            nodePicker.takeKeyboard(reason);
        else
            powerKeyboard.take(reason);
    }

    // Called by the hero panels.
    function powerControlShown(control) {
        powerKeyboard.shown(control);
    }

    function powerControlFocusChanged(control) {
        powerKeyboard.focusChanged(control);
    }

    // The control that holds the keyboard goes out of sight with the empty page (the free plan
    // claimed): the power control of the plan card that replaces it takes the keyboard on.
    function powerControlTakesTheKeyboardNext() {
        powerKeyboard.heldKeyboard = true;
    }

    PowerKeyboard {
        id: powerKeyboard
        page: root
        pageActive: root.active
    }

    // --- Loading ---------------------------------------------------------------------------------

    // Loads the subscriptions unless they are already fetched; the shell may call it at any time.
    // Calls within 280 ms of each other send one request.
    function ensureSubscriptionsLoaded() {
        if (!auth.isLoggedIn || auth.isInitializing || subscribeHandler.hasFetchedNodes) {
            pageLoad.cancel();
            return;
        }
        pageLoad.schedule();
    }

    function performSubscriptionRefresh() {
        if (!auth.isLoggedIn) {
            root.pendingInitialSubscriptionLoad = false;
            return;
        }
        // A fetch already running starts none; its end clears the pending flag.
        subscribeHandler.fetchNodes();
    }

    function manualRefreshSubscriptions() {
        if (!auth.isLoggedIn || !pageLoad.requestReload())
            return;
        // A pull is the user asking: its failure shows even if a background refresh armed the
        // suppression.
        root.suppressNextFetchFailure = false;
    }

    function showFetchFailure(error) {
        const key = Translations.errorKey(error);
        const flash = ConnectionRules.flashForFailureKey(key);
        if (flash) {
            root.fetchErrorMessage = "";
            claimFlash.showError(Translations.t(flash.titleKey), Translations.t(flash.messageKey));
            return;
        }
        // A text the phrase table lacks (a server's own message) is shown as it came.
        root.fetchErrorMessage = key !== "" ? Translations.t(key) : Translations.translateError(error);
    }

    // --- The plan on display ---------------------------------------------------------------------

    function subscriptionIndexForUrl(subscriptionUrl) {
        if (!subscriptionUrl)
            return -1;
        for (let i = 0; i < subscribeHandler.subscriptionCount; ++i) {
            if ((subscribeHandler.getSubscription(i).url || "") === subscriptionUrl)
                return i;
        }
        return -1;
    }

    function updateConnectedSubscriptionSnapshot() {
        if (!service.isConnected || service.selectedSubscription === "") {
            root.connectedSubscriptionSnapshot = ({});
            return;
        }
        const index = root.subscriptionIndexForUrl(service.selectedSubscription);
        if (index < 0)
            return; // no longer listed: keep the last figures for as long as the connection lasts
        const plan = subscribeHandler.getSubscription(index);
        if ((plan.url || "") !== "")
            root.connectedSubscriptionSnapshot = plan;
    }

    // The connected plan from the list; -1 for its snapshot; else the first listed plan.
    function displaySubscriptionIndex() {
        if (service.isConnected && service.selectedSubscription !== "") {
            const index = root.subscriptionIndexForUrl(service.selectedSubscription);
            if (index >= 0)
                return index;
            if (root.hasConnectedSubscriptionSnapshot)
                return -1;
        }
        return subscribeHandler.subscriptionCount > 0 ? 0 : -1;
    }

    // The map of the plan on display; empty without one.
    function displaySubscriptionData() {
        const index = root.displaySubscriptionIndex();
        if (index >= 0)
            return subscribeHandler.getSubscription(index);
        return root.hasConnectedSubscriptionSnapshot ? root.connectedSubscriptionSnapshot : ({});
    }

    // --- Connecting ------------------------------------------------------------------------------

    // Runs `call` unless another one is still running; false when it was refused.
    function runConnectionCall(call) {
        if (internal.connectionCallRunning)
            return false;
        internal.connectionCallRunning = true;
        try {
            call();
        } finally {
            internal.connectionCallRunning = false;
        }
        return true;
    }

    // Every connection runs in TUN mode, which needs administrator rights. Without them the program
    // starts itself again elevated, and the new instance connects the pending subscription.
    function connectWithPrivilegeCheck(subscriptionUrl, connectAction) {
        root.runConnectionCall(function () {
            if (service.hasPrivileges) {
                service.clearPendingConnection();
                service.tunEnabled = true;
                connectAction();
                return;
            }
            service.preparePendingConnection(subscriptionUrl);
            if (!service.requestPrivileges())
                service.clearPendingConnection();
        });
    }

    function showConnectProgress(subscriptionIndex) {
        root.connectProgressRequested(subscriptionIndex);
    }

    function flashReconnect(subscriptionIndex) {
        root.reconnectFlashRequested(subscriptionIndex);
    }

    // The sweep of a connection resumed after the re-launch, once the list holds its plan.
    function showConnectProgressForSubscriptionUrl(subscriptionUrl) {
        if (!subscriptionUrl)
            return false;
        const index = root.subscriptionIndexForUrl(subscriptionUrl);
        if (index < 0) {
            root.pendingResumeProgressSubscriptionUrl = subscriptionUrl;
            return false;
        }
        root.pendingResumeProgressSubscriptionUrl = "";
        root.showConnectProgress(index);
        return true;
    }

    function showNoAvailableRoute() {
        root.showMessage(Translations.t("no_available_route_title"), Translations.t("no_available_route_message"));
    }

    // --- Route picker and store dialogs ----------------------------------------------------------

    function openNodePicker(subscriptionIndex, subscriptionUrl) {
        nodePicker.openFor(subscriptionIndex, subscriptionUrl);
    }

    function refreshNodePickerModel() {
        nodePicker.refreshModel();
    }

    function closeNodePicker() {
        nodePicker.open = false;
    }

    // A row's choice (RoutePicker applies it): a switch of the running connection, else the
    // route staged (false when refused) and connected.
    function switchConnectedRoute(randomTag, autoRoute) {
        nodePicker.switchConnectedRoute(randomTag, autoRoute);
    }

    function stageNodePickerSelection(randomTag, autoRoute) {
        return nodePicker.stageNodePickerSelection(randomTag, autoRoute);
    }

    function startNodePickerSelection(randomTag, autoRoute) {
        nodePicker.startNodePickerSelection(randomTag, autoRoute);
    }

    function showVipUpgradePrompt() {
        vipUpgradeDialog.open();
    }

    function showNoRemainingTraffic() {
        noRemainingTrafficDialog.open();
    }

    // --- Empty state and the free plan -----------------------------------------------------------

    function claimFreePlan() {
        emptyState.claimFreePlan();
    }

    function formatClaimRemaining(seconds) {
        return ConnectionRules.formatClaimRemaining(seconds, key => Translations.t(key));
    }

    function showClaimFlash(success, title, message) {
        if (success)
            claimFlash.showSuccess(title, message);
        else
            claimFlash.showError(title, message);
    }

    function handleEmptyStateAction() {
        if (root.showingSubscriptionLoadingState)
            return;
        if (auth.isLoggedIn)
            root.openStoreRequested();
        else
            root.loginRequested();
    }

    // The resume of the elevated re-launch starts as soon as the version gate opens, which is often
    // before this page is made: it then plays its sweep from here, once the list holds the plan.
    // Deferred a turn, so that a card the list already holds is there to hear it.
    Component.onCompleted: {
        if (service.resumedSubscription)
            Qt.callLater(root.showConnectProgressForSubscriptionUrl, service.resumedSubscription);
    }

    onActiveChanged: {
        if (root.active) {
            if (auth.isLoggedIn && !auth.isInitializing)
                root.ensureSubscriptionsLoaded();
            return;
        }
        pageLoad.cancel();
        powerKeyboard.pageLeft();
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn)
                return; // the shell loads the section after a log-in
            root.pendingInitialSubscriptionLoad = false;
            root.manualRefreshInProgress = false;
            root.claimFreeInProgress = false;
            root.fetchErrorMessage = "";
            root.connectedSubscriptionSnapshot = ({});
            root.refreshNodePickerModel();
        }
    }

    StoreOfferDialog {
        id: vipUpgradeDialog
        objectName: "vipUpgradeDialog"
        namePrefix: "vipUpgrade"
        titleText: Translations.t("vip_route_locked_title")
        messageText: Translations.t("vip_route_locked_message")
        onStoreChosen: {
            root.closeNodePicker();
            root.openStoreRequested();
        }
    }

    StoreOfferDialog {
        id: noRemainingTrafficDialog
        objectName: "noRemainingTrafficDialog"
        namePrefix: "noTraffic"
        titleText: Translations.t("no_remaining_traffic_title")
        messageText: Translations.t("no_remaining_traffic_message")
        onStoreChosen: {
            root.closeNodePicker();
            root.openStoreRequested();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        PlainText {
            id: fetchErrorText
            objectName: "fetchErrorText"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.fetchErrorMessage
            color: Theme.dangerColor
            wrapMode: Text.WordWrap
        }

        Connections {
            target: subscribeHandler

            function onFetchFailed(error) {
                root.pendingInitialSubscriptionLoad = false;
                root.manualRefreshInProgress = false;
                if (root.suppressNextFetchFailure) {
                    root.suppressNextFetchFailure = false;
                    return;
                }
                root.showFetchFailure(error);
            }

            function onNodesFetched() {
                root.pendingInitialSubscriptionLoad = false;
                root.manualRefreshInProgress = false;
                root.suppressNextFetchFailure = false;
                root.fetchErrorMessage = "";
                root.updateConnectedSubscriptionSnapshot();
                root.refreshNodePickerModel();
                root.showConnectProgressForSubscriptionUrl(root.pendingResumeProgressSubscriptionUrl);
            }

            function onSubscriptionsChanged() {
                root.subscriptionDataRevision += 1;
                root.updateConnectedSubscriptionSnapshot();
                root.refreshNodePickerModel();
            }
        }

        Connections {
            target: service

            function onIsConnectedChanged() {
                root.updateConnectedSubscriptionSnapshot();
            }

            function onSelectedSubscriptionChanged() {
                root.updateConnectedSubscriptionSnapshot();
            }

            function onPendingConnectionResumeStarted(subscriptionUrl) {
                root.showConnectProgressForSubscriptionUrl(subscriptionUrl);
            }
        }

        // One card at most: the list is sorted with the plan to show first, and only that plan gets
        // a power button, so a user with several plans never sees several of them.
        ListView {
            id: subscriptionCardsList
            objectName: "subscriptionCardsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Under the open route picker the card leaves sight, the tree and the Tab chain.
            visible: root.hasDisplaySubscription && !nodePicker.covering
            model: root.hasDisplaySubscription ? 1 : 0
            clip: true
            spacing: 16
            delegate: SubscriptionCard {
                page: root
                width: subscriptionCardsList.width
                listHeight: subscriptionCardsList.height
            }
        }

        EmptyState {
            id: emptyState
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.hasDisplaySubscription && !nodePicker.covering
            page: root
        }
    }

    FlashMessage {
        id: claimFlash
        objectName: "claimFlash"
        anchors.horizontalCenter: parent.horizontalCenter
        z: 80
    }

    RoutePicker {
        id: nodePicker
        anchors.fill: parent
        z: 30
        page: root
    }

    PullToRefresh {
        objectName: "subscriptionsPullToRefresh"
        targetFlickable: root.hasDisplaySubscription ? subscriptionCardsList : emptyState
        enabled: root.active && auth.isLoggedIn && !root.nodePickerOpen && !root.claimFreeInProgress
                 && !root.showingSubscriptionLoadingState
        refreshing: root.manualRefreshInProgress && subscribeHandler.isLoading
        onRefreshRequested: root.manualRefreshSubscriptions()
    }

    // The first load's pending flag lasts until its fetch ends (the handlers above clear it).
    PageLoad {
        id: pageLoad
        deferralTimerName: "deferredSubscriptionRefreshTimer"
        active: root.active
        pendingUntilLoadEnds: true
        onLoadDue: root.performSubscriptionRefresh()
        // After the gesture has settled.
        onReloadDue: {
            if (!subscribeHandler.fetchNodes())
                root.manualRefreshInProgress = false;
        }
    }

    PageLoadingOverlay {
        objectName: "subscriptionsLoadingOverlay"
        active: root.showingSubscriptionLoadingState
    }
}
