import QtQuick
import QtTest
import appclient

// What a click on the power button does, in the order of the calls it makes on the fakes: the
// checks before connecting, TUN mode with or without rights, the elevated re-launch and its resumed
// sweep, the store dialogs, and no second call while one still waits for the core.
AccessibleTestCase {
    id: root
    name: "ConnectFlow"
    when: windowShown
    visible: true
    width: 400
    height: 720

    readonly property string vipUrl: "https://api.brindlow.example/api/subscribe?token=vip"
    readonly property string otherUrl: "https://api.brindlow.example/api/subscribe?token=other"

    property var page: null
    property int journalStart: 0

    Component {
        id: pageComponent
        SubscriptionsPage {
            anchors.fill: parent
            active: true
        }
    }

    SignalSpy {
        id: loginSpy
        signalName: "loginRequested"
    }

    SignalSpy {
        id: messageSpy
        signalName: "showMessage"
    }

    SignalSpy {
        id: storeSpy
        signalName: "openStoreRequested"
    }

    function plan(extra) {
        return Object.assign({ url: root.vipUrl, tier: "vip", traffic: 0, download: 0, upload: 0, expire_time: 0,
                               reset_time: 0, has_remaining_traffic: true }, extra || {});
    }

    function makePage() {
        root.page = createTemporaryObject(pageComponent, root);
        verify(root.page !== null);
        for (const spy of [loginSpy, messageSpy, storeSpy]) {
            spy.target = root.page;
            spy.clear();
        }
        root.journalStart = testSupport.allCalls.length; // what the page did while it was made is not asked
        service.clearCalls();
        return root.page;
    }

    function item(name) {
        const found = findChild(root.page, name);
        verify(found !== null, "no item " + name);
        return found;
    }

    // The calls made on service, in order, from the shared journal.
    function serviceCalls() {
        return testSupport.allCalls.slice(root.journalStart).filter(call => call.startsWith("service."))
                .map(call => call.substring("service.".length));
    }

    // The fake's toggle only logs; this plays the real outcome: the state flips.
    function playToggles() {
        const flip = function () {
            if (service.calls[service.calls.length - 1] === "ToggleConnection()")
                service.isConnected = !service.isConnected;
        };
        service.callsChanged.connect(flip);
        return flip;
    }

    function init() {
        testSupport.reset();
        auth.isLoggedIn = true;
        subscribeHandler.hasFetchedNodes = true;
        subscribeHandler.subscriptions = [plan()];
    }

    function cleanup() {
        root.page = null;
    }

    // expected: the calls on service after one click, in order.
    function test_powerClick_data() {
        const url = JSON.stringify(root.vipUrl);
        return [
            { tag: "with rights", hasPrivileges: true,
              expected: ["clearPendingConnection()", "setTunEnabled(true)", "selectSubscription(" + url + ")",
                         "ToggleConnection()"], sweep: true },
            { tag: "without rights, elevation granted", hasPrivileges: false, elevation: true,
              expected: ["preparePendingConnection(" + url + ")", "requestPrivileges()"], sweep: true },
            { tag: "without rights, elevation refused", hasPrivileges: false, elevation: false,
              expected: ["preparePendingConnection(" + url + ")", "requestPrivileges()", "clearPendingConnection()"],
              sweep: true },
            { tag: "no route for the plan", hasPrivileges: true, noRoute: true, expected: [], sweep: false,
              message: "no_available_route_title" },
            { tag: "plan without a URL", hasPrivileges: true, plan: { url: "" }, expected: [], sweep: false,
              message: "no_available_route_title" },
            { tag: "selection fails inside the action", hasPrivileges: true, selectFails: true,
              expected: ["clearPendingConnection()", "setTunEnabled(true)", "selectSubscription(" + url + ")"],
              sweep: true, message: "no_available_route_title" },
            { tag: "no remaining-traffic key is no refusal", hasPrivileges: true, plan: { has_remaining_traffic: undefined },
              expected: ["clearPendingConnection()", "setTunEnabled(true)", "selectSubscription(" + url + ")",
                         "ToggleConnection()"], sweep: true }
        ];
    }

    function test_powerClick(data) {
        if (data.plan)
            subscribeHandler.subscriptions = [plan(data.plan)];
        service.hasPrivileges = data.hasPrivileges;
        if (data.elevation !== undefined)
            service.setResult("requestPrivileges", data.elevation);
        if (data.noRoute)
            subscribeHandler.setResult("hasAvailableRouteForSubscription(0)", false);
        if (data.selectFails)
            service.setResult("selectSubscription", false);
        makePage();
        clickOn(item("powerMouseArea"));
        compare(serviceCalls(), data.expected);
        compare(item("subscriptionCard").connectInProgress, data.sweep);
        compare(messageSpy.count, data.message ? 1 : 0);
        if (data.message)
            compare(messageSpy.signalArguments[0][0], Translations.t(data.message));
    }

    function test_powerClickOnTheConnectedPlanDisconnects() {
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        makePage();
        const card = item("subscriptionCard");
        compare(card.statusText, "Connected - VIP Standard Route");
        clickOn(item("powerMouseArea"));
        compare(serviceCalls(), ["ToggleConnection()"]);
        verify(!card.connectInProgress, "a disconnect plays no sweep");
        verify(item("powerButton").pulsing);
    }

    function test_anotherPlanIsDisconnectedFirst() {
        service.selectedSubscription = root.otherUrl;
        service.isConnected = true;
        makePage();
        const flip = playToggles();
        clickOn(item("powerMouseArea"));
        service.callsChanged.disconnect(flip);
        compare(serviceCalls(), ["clearPendingConnection()", "setTunEnabled(true)", "ToggleConnection()",
                                 "selectSubscription(" + JSON.stringify(root.vipUrl) + ")", "ToggleConnection()"]);
    }

    function test_anotherPlanThatWillNotStopIsNotToggledAgain() {
        service.selectedSubscription = root.otherUrl;
        service.isConnected = true;
        makePage();
        clickOn(item("powerMouseArea")); // the fake's toggle leaves it connected
        compare(serviceCalls(), ["clearPendingConnection()", "setTunEnabled(true)", "ToggleConnection()"]);
    }

    function test_refusals_data() {
        return [
            { tag: "logged out", loggedIn: false, plan: {}, login: 1, dialog: false },
            { tag: "no traffic left", loggedIn: true, plan: { has_remaining_traffic: false }, login: 0, dialog: true }
        ];
    }

    function test_refusals(data) {
        subscribeHandler.subscriptions = [plan(data.plan)];
        makePage();
        auth.isLoggedIn = data.loggedIn;
        clickOn(item("powerMouseArea"));
        compare(serviceCalls(), []);
        compare(loginSpy.count, data.login);
        compare(findChild(root.page, "noRemainingTrafficDialog").opened, data.dialog);
        verify(!item("powerButton").pulsing, "a refused click plays no pulse");
    }

    function test_aSecondClickDuringTheSweepIsIgnored() {
        makePage();
        const card = item("subscriptionCard");
        clickOn(item("powerMouseArea"));
        verify(card.connectInProgress);
        compare(card.statusText, "Connecting...");
        clickOn(item("powerMouseArea"));
        compare(serviceCalls().filter(call => call === "ToggleConnection()").length, 1);
        // The sweep ends on the live state: the fake never connected.
        tryCompare(card, "connectInProgress", false, 5000);
        compare(card.statusText, Translations.t("tap_connect"));
        tryCompare(item("powerProgressRing"), "visible", false, 5000);
    }

    // The real service waits for the core in a nested event loop, where clicks keep arriving. Here
    // the second click comes from inside the first call.
    function test_noSecondCallWhileOneWaits_data() {
        return [
            { tag: "disconnect during a switch", waitOn: "selectProxy(\"US-1\")", connected: true,
              second: "power" },
            { tag: "a second switch", waitOn: "selectProxy(\"US-1\")", connected: true, second: "row" },
            { tag: "disconnect during a connect", waitOn: "ToggleConnection()", connected: false, second: "power" }
        ];
    }

    function test_noSecondCallWhileOneWaits(data) {
        subscribeHandler.setResult("getNodes(0)", [{ name: "US::standard", section: "standard", enabled: true },
                                                   { name: "JP::vip", section: "vip", enabled: true }]);
        subscribeHandler.setResult("randomTagForCluster", "US-1");
        if (data.connected) {
            service.selectedSubscription = root.vipUrl;
            service.isConnected = true;
        }
        makePage();
        const card = item("subscriptionCard");
        let reentered = false;
        const secondClick = function () {
            if (reentered || service.calls[service.calls.length - 1] !== data.waitOn)
                return;
            reentered = true;
            if (data.waitOn === "ToggleConnection()") {
                service.isConnected = true; // the core is up; the default route is still on its way
                card.connectInProgress = false; // past the sweep: only the waiting call guards now
            }
            if (data.second === "power")
                card.handlePowerClick();
            else
                findChild(root.page, "nodePickerPage").clusterRowClicked("JP::vip", true, false);
        };
        service.callsChanged.connect(secondClick);
        if (data.connected) {
            root.page.openNodePicker(0, root.vipUrl);
            findChild(root.page, "nodePickerPage").clusterRowClicked("US::standard", true, false);
        } else {
            clickOn(item("powerMouseArea"));
        }
        service.callsChanged.disconnect(secondClick);
        verify(reentered);
        const calls = serviceCalls();
        compare(calls.filter(call => call === "ToggleConnection()").length, data.connected ? 0 : 1, calls.join(" "));
        compare(calls.filter(call => call.startsWith("selectProxy")).length, data.connected ? 1 : 0, calls.join(" "));
        verify(!root.page.connectionCallRunning);
    }

    function test_resumedConnectionSweepsOnceItsPlanIsListed() {
        subscribeHandler.subscriptions = [];
        makePage();
        service.pendingConnectionResumeStarted(root.vipUrl);
        compare(root.page.pendingResumeProgressSubscriptionUrl, root.vipUrl);
        subscribeHandler.nodesFetched(); // still not listed
        compare(root.page.pendingResumeProgressSubscriptionUrl, root.vipUrl);
        subscribeHandler.subscriptions = [plan({ url: root.otherUrl }), plan()];
        subscribeHandler.subscriptionsChanged();
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        subscribeHandler.nodesFetched();
        compare(root.page.pendingResumeProgressSubscriptionUrl, "");
        verify(item("subscriptionCard").connectInProgress);
        compare(serviceCalls(), [], "the sweep only shows: the service connects by itself");
    }

    // The elevated copy resumes the connection as soon as its version gate opens, before the page
    // is made: the page learns of it from the service and sweeps once its plan is listed.
    function test_resumeThatBeganBeforeThePage_data() {
        return [
            { tag: "plan listed when the page is made", listedFirst: true },
            { tag: "plan listed by a later fetch", listedFirst: false }
        ];
    }

    function test_resumeThatBeganBeforeThePage(data) {
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        service.resumedSubscription = root.vipUrl;
        subscribeHandler.subscriptions = data.listedFirst ? [plan()] : [];
        makePage();
        if (!data.listedFirst) {
            tryCompare(root.page, "pendingResumeProgressSubscriptionUrl", root.vipUrl);
            subscribeHandler.subscriptions = [plan()];
            subscribeHandler.subscriptionsChanged();
            subscribeHandler.nodesFetched();
        }
        tryVerify(() => {
            const card = findChild(root.page, "subscriptionCard");
            return card !== null && card.connectInProgress;
        });
        compare(root.page.pendingResumeProgressSubscriptionUrl, "");
        compare(serviceCalls(), [], "the sweep only shows: the service connects by itself");
    }

    // Blue while not connected and during every sweep, green while the shown plan is connected.
    function test_heroColourFamily() {
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        makePage();
        const card = item("subscriptionCard");
        const corona = item("powerCorona");
        compare(corona.color, root.page.successSoftColor);
        root.page.flashReconnect(0);
        compare(corona.color, root.page.accentSoftColor);
        compare(card.statusText, "Connecting...");
        tryCompare(card, "reconnectInProgress", false, 5000);
        compare(corona.color, root.page.successSoftColor);
        compare(card.statusText, "Connected - VIP Standard Route");
        service.isConnected = false;
        compare(corona.color, root.page.accentSoftColor);
    }

    function test_progressRequestsByIndex() {
        makePage();
        const card = item("subscriptionCard");
        root.page.showConnectProgress(3);
        verify(!card.connectInProgress);
        root.page.flashReconnect(3);
        verify(!card.reconnectInProgress);
        root.page.flashReconnect(0);
        verify(card.reconnectInProgress);
        compare(card.statusText, "Connecting...");
        root.page.showConnectProgress(0);
        verify(!card.connectInProgress, "no connect sweep over a reconnect sweep");
        tryCompare(card, "reconnectInProgress", false, 5000);
    }

    // --- Store dialogs ---------------------------------------------------------------------------

    function test_storeDialogButtons_data() {
        return [
            { tag: "go to store", button: "noTrafficStoreButton", store: 1 },
            { tag: "cancel", button: "noTrafficCancelButton", store: 0 }
        ];
    }

    function test_storeDialogButtons(data) {
        subscribeHandler.subscriptions = [plan({ has_remaining_traffic: false })];
        makePage();
        const dialog = findChild(root.page, "noRemainingTrafficDialog");
        clickOn(item("nodeSelectorArea")); // no traffic: the dialog, not the picker
        tryCompare(dialog, "opened", true);
        verify(!root.page.nodePickerOpen);
        compare(findChild(dialog.contentItem, "noTrafficTitle").text, "No remaining traffic");
        clickOn(item("powerMouseArea")); // modal: nothing beneath reacts
        compare(serviceCalls(), []);
        verify(dialog.opened);
        clickOn(findChild(dialog.contentItem, data.button));
        tryCompare(dialog, "visible", false);
        compare(storeSpy.count, data.store);
    }

    function test_escapeClosesTheDialogOnly() {
        subscribeHandler.subscriptions = [plan({ has_remaining_traffic: false })];
        makePage();
        const dialog = findChild(root.page, "noRemainingTrafficDialog");
        root.page.showNoRemainingTraffic();
        tryCompare(dialog, "opened", true);
        keyClick(Qt.Key_Escape);
        tryCompare(dialog, "visible", false);
        compare(storeSpy.count, 0);
    }

    function test_dialogWidthFollowsThePage() {
        makePage();
        const dialog = findChild(root.page, "vipUpgradeDialog");
        compare(dialog.width, Math.min(root.page.width - 48, 420));
        root.page.anchors.fill = undefined;
        root.page.width = 376;
        compare(dialog.width, 328);
    }
}
