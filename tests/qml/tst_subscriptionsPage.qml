import QtQuick
import QtTest
import appclient

import "planFiguresAsReceived.js" as FiguresAsReceived

// The connection page's loading, the plan it shows, how it reports fetch failures, the free-plan
// claim and the empty state, against the fakes of auth, service and subscribeHandler.
AccessibleTestCase {
    id: root
    name: "SubscriptionsPage"
    when: windowShown
    visible: true
    width: 400
    height: 720

    readonly property string vipUrl: "https://api.brindlow.example/api/subscribe?token=vip"
    readonly property string freeUrl: "https://api.brindlow.example/api/subscribe?token=free"
    readonly property real gib: 1024 * 1024 * 1024

    property var page: null

    Component {
        id: pageComponent
        SubscriptionsPage {
            anchors.fill: parent
        }
    }

    SignalSpy {
        id: loginSpy
        signalName: "loginRequested"
    }

    SignalSpy {
        id: storeSpy
        signalName: "openStoreRequested"
    }

    function vipPlan(extra) {
        return Object.assign({ url: root.vipUrl, tier: "vip", traffic: 100 * root.gib, download: 30 * root.gib,
                               upload: 4 * root.gib, expire_time: 1700000000000, reset_time: 0,
                               has_remaining_traffic: true, can_reset_traffic: true }, extra || {});
    }

    function freePlan(extra) {
        return Object.assign({ url: root.freeUrl, tier: "free", traffic: 10 * root.gib, download: 0, upload: 0,
                               expire_time: 0, reset_time: 0, has_remaining_traffic: true,
                               can_reset_traffic: false }, extra || {});
    }

    function makePage(properties) {
        root.page = createTemporaryObject(pageComponent, root, properties || {});
        verify(root.page !== null);
        loginSpy.target = root.page;
        storeSpy.target = root.page;
        loginSpy.clear();
        storeSpy.clear();
        return root.page;
    }

    function item(name) {
        const found = findChild(root.page, name);
        verify(found !== null, "no item " + name);
        return found;
    }

    function init() {
        testSupport.reset();
        auth.isLoggedIn = true;
        // Fetched already, so that a page made active starts no first load; the loading tests
        // take this back.
        subscribeHandler.hasFetchedNodes = true;
    }

    // --- Loading ---------------------------------------------------------------------------------

    function test_firstLoadIsDeferredAndDebounced() {
        subscribeHandler.hasFetchedNodes = false;
        makePage({ active: false });
        root.page.active = true; // becoming active arms the load
        const timer = item("deferredSubscriptionRefreshTimer");
        compare(timer.interval, 280);
        verify(timer.running);
        verify(root.page.pendingInitialSubscriptionLoad);
        verify(root.page.showingSubscriptionLoadingState);
        compare(subscribeHandler.calls, []);
        wait(100);
        // A machine that stalled past the 280 ms has already fetched; the debounce can't be judged.
        const stalled = subscribeHandler.calls.length > 0;
        root.page.ensureSubscriptionsLoaded(); // starts the 280 ms again
        if (!stalled)
            verify(timer.running);
        tryCompare(subscribeHandler, "calls", ["fetchNodes()"]);
        wait(400);
        compare(subscribeHandler.calls, ["fetchNodes()"], "one request for the two calls");
        verify(root.page.pendingInitialSubscriptionLoad, "pending until the fetch ends");
        subscribeHandler.nodesFetched();
        verify(!root.page.pendingInitialSubscriptionLoad);
        verify(!root.page.showingSubscriptionLoadingState);
    }

    function test_leavingThePageCallsTheLoadOff() {
        subscribeHandler.hasFetchedNodes = false;
        makePage({ active: true });
        root.page.ensureSubscriptionsLoaded();
        root.page.active = false;
        verify(!root.page.pendingInitialSubscriptionLoad);
        verify(!item("deferredSubscriptionRefreshTimer").running);
        wait(400);
        compare(subscribeHandler.calls, []);
    }

    function test_nothingToLoad_data() {
        return [
            { tag: "already fetched", loggedIn: true, initializing: false, fetched: true },
            { tag: "logged out", loggedIn: false, initializing: false, fetched: false },
            { tag: "session restore running", loggedIn: true, initializing: true, fetched: false }
        ];
    }

    function test_nothingToLoad(data) {
        auth.isLoggedIn = data.loggedIn;
        auth.isInitializing = data.initializing;
        subscribeHandler.hasFetchedNodes = data.fetched;
        makePage({ active: false });
        root.page.active = true;
        root.page.ensureSubscriptionsLoaded();
        verify(!root.page.pendingInitialSubscriptionLoad);
        verify(!item("deferredSubscriptionRefreshTimer").running);
        wait(350);
        compare(subscribeHandler.calls, []);
    }

    function test_loadingState_data() {
        return [
            { tag: "idle", loggedIn: true, initializing: false, loading: false, fetched: true, expected: false },
            { tag: "restoring the session", loggedIn: true, initializing: true, loading: false, fetched: false, expected: true },
            { tag: "first fetch", loggedIn: true, initializing: false, loading: true, fetched: false, expected: true },
            { tag: "background refresh", loggedIn: true, initializing: false, loading: true, fetched: true, expected: false },
            { tag: "logged out never loads", loggedIn: false, initializing: true, loading: true, fetched: false, expected: false }
        ];
    }

    function test_loadingState(data) {
        auth.isLoggedIn = data.loggedIn;
        auth.isInitializing = data.initializing;
        subscribeHandler.isLoading = data.loading;
        subscribeHandler.hasFetchedNodes = data.fetched;
        makePage();
        compare(root.page.showingSubscriptionLoadingState, data.expected);
        compare(item("subscriptionsLoadingOverlay").active, data.expected);
    }

    function test_pullDuringABackgroundRefreshShowsItsFailure() {
        makePage({ active: true });
        root.page.suppressNextFetchFailure = true; // the shell's background refresh
        subscribeHandler.isLoading = true;
        root.page.manualRefreshSubscriptions();
        verify(root.page.manualRefreshInProgress);
        verify(!root.page.suppressNextFetchFailure);
        tryCompare(subscribeHandler, "calls", ["fetchNodes()"]);
        subscribeHandler.isLoading = false;
        subscribeHandler.fetchFailed("Failed to fetch subscriptions");
        verify(!root.page.manualRefreshInProgress);
        compare(root.page.fetchErrorMessage, Translations.t("error_fetch_failed"));
    }

    function test_pullWhileLoggedOutEnds() {
        makePage({ active: true });
        subscribeHandler.setResult("fetchNodes", false);
        root.page.manualRefreshSubscriptions();
        tryCompare(root.page, "manualRefreshInProgress", false);
        compare(subscribeHandler.calls, ["fetchNodes()"]);
    }

    // The pull gesture is off while anything else holds the page.
    function test_pullIsOff_data() {
        return [
            { tag: "in front, idle", active: true, loggedIn: true, picker: false, claim: false, loading: false, on: true },
            { tag: "not in front", active: false, loggedIn: true, picker: false, claim: false, loading: false, on: false },
            { tag: "logged out", active: true, loggedIn: false, picker: false, claim: false, loading: false, on: false },
            { tag: "picker open", active: true, loggedIn: true, picker: true, claim: false, loading: false, on: false },
            { tag: "claim running", active: true, loggedIn: true, picker: false, claim: true, loading: false, on: false },
            { tag: "first load", active: true, loggedIn: true, picker: false, claim: false, loading: true, on: false }
        ];
    }

    function test_pullIsOff(data) {
        subscribeHandler.subscriptions = [vipPlan()];
        auth.isLoggedIn = data.loggedIn;
        makePage({ active: data.active });
        if (data.picker)
            root.page.openNodePicker(0, root.vipUrl);
        root.page.claimFreeInProgress = data.claim;
        root.page.pendingInitialSubscriptionLoad = data.loading;
        compare(item("subscriptionsPullToRefresh").enabled, data.on);
    }

    // --- Fetch failures --------------------------------------------------------------------------

    // flash: [title key, message key] of the flash, or null for the inline line.
    function test_fetchFailure_data() {
        return [
            { tag: "fetch failed", error: "Failed to fetch subscriptions",
              flash: null, useKeyText: "error_fetch_failed" },
            { tag: "config failed", error: "Failed to fetch subscription config", flash: null,
              useKeyText: "error_fetch_failed" },
            { tag: "server text as it came, plain", error: "<b>quota</b> & co", flash: null,
              inline: "<b>quota</b> & co" },
            { tag: "session ran out", error: "Authentication expired, please log in again",
              flash: ["error_auth_expired_title", "error_auth_expired"] },
            { tag: "time-out", error: "Connection timed out",
              flash: ["error_connection_restart_title", "error_connection_restart_message"] },
            { tag: "unreachable", error: "Unable to connect to server",
              flash: ["error_connection_restart_title", "error_connection_restart_message"] }
        ];
    }

    function test_fetchFailure(data) {
        makePage({ active: true });
        root.page.fetchErrorMessage = "earlier";
        subscribeHandler.fetchFailed(data.error);
        const flash = item("claimFlash");
        const errorText = item("fetchErrorText");
        if (data.flash) {
            compare(root.page.fetchErrorMessage, "");
            verify(!errorText.visible);
            compare(flash.success, false);
            compare(flash.title, Translations.t(data.flash[0]));
            compare(flash.message, Translations.t(data.flash[1]));
            return;
        }
        const expected = data.useKeyText ? Translations.t(data.useKeyText) : data.inline;
        compare(root.page.fetchErrorMessage, expected);
        compare(errorText.text, expected);
        compare(errorText.textFormat, Text.PlainText);
        verify(errorText.visible);
        compare(flash.title, "");
    }

    function test_backgroundFailureIsSwallowedOnceAndKeepsTheLine() {
        makePage({ active: true });
        subscribeHandler.fetchFailed("Failed to fetch subscriptions");
        const shown = root.page.fetchErrorMessage;
        root.page.suppressNextFetchFailure = true;
        subscribeHandler.fetchFailed("Connection timed out");
        verify(!root.page.suppressNextFetchFailure);
        compare(root.page.fetchErrorMessage, shown);
        compare(item("claimFlash").title, "");
        subscribeHandler.nodesFetched();
        compare(root.page.fetchErrorMessage, "");
    }

    // --- The plan on display ---------------------------------------------------------------------

    function test_cardOrEmptyState() {
        makePage({ active: true });
        verify(item("emptyStateFlickable").visible);
        verify(!item("subscriptionCardsList").visible);
        subscribeHandler.subscriptions = [vipPlan(), freePlan()];
        subscribeHandler.subscriptionsChanged();
        verify(!item("emptyStateFlickable").visible);
        verify(item("subscriptionCardsList").visible);
        compare(item("subscriptionCardsList").count, 1, "one card however many plans");
        compare(item("subscriptionCard").subData.url, root.vipUrl);
    }

    function test_connectedPlanIsShownFirstAndKeptFromItsSnapshot() {
        subscribeHandler.subscriptions = [vipPlan(), freePlan()];
        makePage({ active: true });
        service.selectedSubscription = root.freeUrl;
        service.isConnected = true;
        const card = item("subscriptionCard");
        compare(card.subscriptionIndex, 1);
        compare(card.subData.url, root.freeUrl);
        verify(card.isActiveSubscription);

        // A refresh drops the connected plan: the card keeps its last figures.
        subscribeHandler.subscriptions = [];
        subscribeHandler.subscriptionsChanged();
        verify(root.page.hasDisplaySubscription);
        compare(card.subscriptionIndex, -1);
        compare(card.subData.url, root.freeUrl);

        // Disconnected, the empty list gives the empty state.
        service.isConnected = false;
        verify(!root.page.hasDisplaySubscription);
        verify(item("emptyStateFlickable").visible);
    }

    function test_connectedPlanNeverListedGivesWayToTheFirst() {
        service.selectedSubscription = "https://api.brindlow.example/api/subscribe?token=gone";
        service.isConnected = true;
        subscribeHandler.subscriptions = [vipPlan()];
        makePage({ active: true });
        const card = item("subscriptionCard");
        compare(card.subscriptionIndex, 0);
        compare(card.subData.url, root.vipUrl);
        verify(!card.isActiveSubscription);
    }

    function test_logOutClearsThePage() {
        subscribeHandler.subscriptions = [vipPlan()];
        makePage({ active: true });
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        root.page.fetchErrorMessage = "shown";
        root.page.manualRefreshInProgress = true;
        root.page.claimFreeInProgress = true;
        auth.isLoggedIn = false;
        compare(root.page.fetchErrorMessage, "");
        verify(!root.page.manualRefreshInProgress);
        verify(!root.page.claimFreeInProgress);
        compare(root.page.connectedSubscriptionSnapshot, {});
    }

    // --- The plan summary ------------------------------------------------------------------------

    function test_planSummary() {
        subscribeHandler.subscriptions = [vipPlan({ reset_time: Date.now() + 3 * 86400000 - 3600000 })];
        makePage({ active: true });
        compare(item("subscriptionTierText").text, "VIP");
        verify(item("subscriptionTierCrown").visible);
        compare(item("subscriptionExpiryText").text, "Expires 2023-11-15 06:13 UTC+8");
        compare(item("subscriptionUsageText").text, "34.0 GB / 100 GB");
        compare(item("subscriptionRemainingText").text, "66% remaining");
        compare(item("subscriptionResetDaysText").text, "Days until reset 3d");
        verify(item("summaryResetTrafficButton").visible);
        compare(item("subscriptionTrafficFill").color, Theme.accentColor);
    }

    function test_planSummaryWithoutFigures_data() {
        return [
            { tag: "no traffic, no reset: header alone", plan: { traffic: 0, reset_time: 0 },
              usage: false, footer: false, resetDays: false },
            { tag: "reset only", plan: { traffic: 0, reset_time: Date.now() + 86400000 },
              usage: false, footer: true, resetDays: true },
            { tag: "traffic only", plan: { reset_time: 0 }, usage: true, footer: true, resetDays: false }
        ];
    }

    function test_planSummaryWithoutFigures(data) {
        subscribeHandler.subscriptions = [vipPlan(data.plan)];
        makePage({ active: true });
        compare(item("subscriptionUsageRow").visible, data.usage);
        compare(item("subscriptionTrafficTrack").visible, data.usage);
        compare(item("subscriptionFooterRow").visible, data.footer);
        compare(item("subscriptionResetDaysText").visible, data.resetDays);
        if (!data.usage && !data.footer)
            compare(item("subscriptionSummaryCard").height, 140);
    }

    // Figures the backend sent out of range reach the page as NaN: each shows "—", never NaN, an
    // exponent or a wrapped number.
    function test_planSummaryWithUnknownFigures() {
        subscribeHandler.subscriptions = [vipPlan({ traffic: NaN, download: NaN, expire_time: NaN, reset_time: NaN })];
        makePage({ active: true });
        compare(item("subscriptionExpiryText").text, "Expires —");
        verify(item("subscriptionUsageRow").visible);
        compare(item("subscriptionUsageText").text, "— / —");
        compare(item("subscriptionRemainingText").text, "— remaining");
        compare(item("subscriptionResetDaysText").text, "Days until reset —d");
        verify(!item("subscriptionTrafficFill").visible);
        verify(item("subscriptionSummaryCard").Accessible.name.indexOf("NaN") < 0);
    }

    // Figures as the subscription map hands them on (the table the side menu's card shares): 0 or
    // less means no limit, no expiry or no reset; NaN is a figure with no reading.
    function test_planSummaryFiguresAsReceived_data() {
        return FiguresAsReceived.rows(Date.now());
    }

    function test_planSummaryFiguresAsReceived(data) {
        subscribeHandler.subscriptions = [data.plan];
        makePage({ active: true });
        compare(item("subscriptionExpiryText").text, data.expiry);
        compare(item("subscriptionUsageRow").visible, data.usage !== null);
        compare(item("subscriptionTrafficTrack").visible, data.usage !== null);
        if (data.usage !== null)
            compare(item("subscriptionUsageText").text, data.usage);
        compare(item("subscriptionRemainingText").visible, data.remaining !== null);
        if (data.remaining !== null)
            compare(item("subscriptionRemainingText").text, data.remaining);
        compare(item("subscriptionResetDaysText").visible, data.reset !== null);
        if (data.reset !== null)
            compare(item("subscriptionResetDaysText").text, data.reset);
        if (data.usage === null && data.reset === null)
            compare(item("subscriptionSummaryCard").height, 140);
    }

    function test_resetTrafficButton_data() {
        return [
            { tag: "can reset", canReset: true, loggedIn: true, shown: true },
            { tag: "cannot", canReset: false, loggedIn: true, shown: false },
            { tag: "a text is not the boolean", canReset: "true", loggedIn: true, shown: false },
            { tag: "missing", canReset: undefined, loggedIn: true, shown: false }
        ];
    }

    function test_resetTrafficButton(data) {
        subscribeHandler.subscriptions = [vipPlan({ can_reset_traffic: data.canReset })];
        makePage({ active: true });
        const button = item("summaryResetTrafficButton");
        compare(button.visible, data.shown);
        if (!data.shown)
            return;
        clickOn(button);
        compare(storeSpy.count, 1);
    }

    // --- The card's model: the page's functions and the card's figures --------------------------

    // The page's functions that make the card's figures, each with its arguments and answer.
    function test_cardModelFunctions_data() {
        const tib = 1024 * root.gib;
        return [
            { tag: "zero bytes, as the card writes it", call: "formatTrafficBytes", args: [0, true], answer: "0 GB" },
            { tag: "zero bytes", call: "formatTrafficBytes", args: [0, false], answer: "0 B" },
            { tag: "zero bytes, only the boolean true is GB", call: "formatTrafficBytes", args: [0, "true"],
              answer: "0 B" },
            { tag: "one decimal below 100", call: "formatTrafficBytes", args: [1536, false], answer: "1.5 KB" },
            { tag: "none from 100", call: "formatTrafficBytes", args: [153600, false], answer: "150 KB" },
            { tag: "the unit changes from 1024", call: "formatTrafficBytes", args: [1023, false], answer: "1023 B" },
            { tag: "before rounding", call: "formatTrafficBytes", args: [1048575, false], answer: "1024 KB" },
            { tag: "TB is the last unit", call: "formatTrafficBytes", args: [5 * 1024 * tib, true], answer: "5120 TB" },
            { tag: "total", call: "subscriptionTrafficTotal", args: [{ traffic: 1000 }], answer: 1000 },
            { tag: "total below 0", call: "subscriptionTrafficTotal", args: [{ traffic: -5 }], answer: 0 },
            { tag: "total missing", call: "subscriptionTrafficTotal", args: [{}], answer: 0 },
            { tag: "used", call: "subscriptionTrafficUsed", args: [{ download: 600, upload: 400 }], answer: 1000 },
            { tag: "used, a negative counts 0", call: "subscriptionTrafficUsed", args: [{ download: -50, upload: 900 }],
              answer: 900 },
            { tag: "ratio", call: "subscriptionTrafficRatio", args: [{ traffic: 1000, download: 250 }], answer: 0.25 },
            { tag: "ratio without a total", call: "subscriptionTrafficRatio", args: [{ traffic: 0, download: 10 }],
              answer: 0 },
            { tag: "ratio past the total", call: "subscriptionTrafficRatio", args: [{ traffic: 1000, download: 2000 }],
              answer: 1 },
            { tag: "no reset", call: "subscriptionResetDays", args: [{ reset_time: 0 }], answer: -1 },
            { tag: "a reset passed", call: "subscriptionResetDays", args: [{ reset_time: 1000 }], answer: 0 },
            { tag: "a part day counts whole", call: "subscriptionResetDays",
              args: [{ reset_time: Date.now() + 3 * 86400000 - 3600000 }], answer: 3 },
            { tag: "pad below 10", call: "padSubscriptionDatePart", args: [7], answer: "07" },
            { tag: "pad 0", call: "padSubscriptionDatePart", args: [0], answer: "00" },
            { tag: "no pad from 10", call: "padSubscriptionDatePart", args: [10], answer: "10" },
            { tag: "expiry in UTC+8", call: "subscriptionExpiryDateTime", args: [1700000000000],
              answer: "2023-11-15 06:13 UTC+8" },
            { tag: "no expiry", call: "subscriptionExpiryDateTime", args: [0], answer: "" },
            { tag: "expiry missing", call: "subscriptionExpiryDateTime", args: [undefined], answer: "" },
            { tag: "bar below 0.6", call: "trafficProgressColor", args: [0.59], answer: Theme.accentColor },
            { tag: "bar at 0.6", call: "trafficProgressColor", args: [0.6], answer: "#d97757" },
            { tag: "bar at 0.82", call: "trafficProgressColor", args: [0.82], answer: "#c15c4a" },
            { tag: "bar at 0.94", call: "trafficProgressColor", args: [0.94], answer: "#a9473a" },
            { tag: "bar full", call: "trafficProgressColor", args: [1], answer: "#a9473a" },
            { tag: "route: a VIP tag", call: "connectedRouteLabel", args: ["vip", "jp-vip-1"],
              answer: "VIP High-Speed Route" },
            { tag: "route: a free plan wins over VIP", call: "connectedRouteLabel", args: ["free", "JP-VIP-1"],
              answer: "Free Route" },
            { tag: "route: a standard tag", call: "connectedRouteLabel", args: ["vip", "US-1"],
              answer: "VIP Standard Route" },
            { tag: "route: a free tag, no tier", call: "connectedRouteLabel", args: ["", "SG-FREE-1"],
              answer: "Free Route" },
            { tag: "route: no tag", call: "connectedRouteLabel", args: ["vip", undefined], answer: "VIP Standard Route" }
        ];
    }

    function test_cardModelFunctions(data) {
        makePage();
        verify(typeof root.page[data.call] === "function", "no function " + data.call);
        const answer = root.page[data.call].apply(root.page, data.args);
        if (data.call === "trafficProgressColor")
            verify(Qt.colorEqual(answer, data.answer), answer + " is not " + data.answer);
        else
            compare(answer, data.answer);
    }

    // The card's figures are those the page's functions give for the map it shows.
    function test_cardFigures_data() {
        return [
            { tag: "a VIP plan", plan: vipPlan({ reset_time: Date.now() + 86400000 }), remaining: 66 * root.gib,
              percent: 66, usage: true },
            { tag: "used past its total", plan: vipPlan({ download: 120 * root.gib }), remaining: 0, percent: 0,
              usage: true },
            { tag: "no total", plan: freePlan({ traffic: 0, download: 5 }), remaining: 0, percent: 100, usage: false }
        ];
    }

    function test_cardFigures(data) {
        subscribeHandler.subscriptions = [data.plan];
        makePage({ active: true });
        const card = item("subscriptionCard");
        compare(card.subData, root.page.displaySubscriptionData());
        compare(card.tierKey, data.plan.tier);
        compare(card.trafficTotalBytes, root.page.subscriptionTrafficTotal(card.subData));
        compare(card.trafficUsedBytes, root.page.subscriptionTrafficUsed(card.subData));
        compare(card.trafficUsageRatio, root.page.subscriptionTrafficRatio(card.subData));
        compare(card.trafficRemainingBytes, data.remaining);
        compare(card.hasTrafficUsageData, data.usage);
        compare(card.trafficRemainingPercent, data.percent);
        compare(card.resetDays, root.page.subscriptionResetDays(card.subData));
        compare(card.expiryDateTime, root.page.subscriptionExpiryDateTime(card.subData.expire_time));
    }

    // The plan on display: the connected one from the list, else its snapshot while connected,
    // else the first listed, else none.
    function test_displaySubscriptionData_data() {
        return [
            { tag: "no plan", plans: [], connected: "", answer: "", index: -1 },
            { tag: "the first listed", plans: ["vip", "free"], connected: "", answer: "vip", index: 0 },
            { tag: "the connected one", plans: ["vip", "free"], connected: "free", answer: "free", index: 1 },
            { tag: "the connected one's snapshot", plans: ["vip", "free"], connected: "free", dropped: true,
              answer: "free", index: -1 },
            { tag: "a connected plan never listed", plans: ["vip"], connected: "gone", answer: "vip", index: 0 }
        ];
    }

    function test_displaySubscriptionData(data) {
        const urls = { vip: root.vipUrl, free: root.freeUrl, gone: root.vipUrl + "-gone" };
        subscribeHandler.subscriptions = data.plans.map(tier => tier === "vip" ? vipPlan() : freePlan());
        makePage({ active: true });
        if (data.connected !== "") {
            service.selectedSubscription = urls[data.connected];
            service.isConnected = true;
        }
        if (data.dropped) {
            subscribeHandler.subscriptions = [vipPlan()];
            subscribeHandler.subscriptionsChanged();
        }
        compare(root.page.displaySubscriptionIndex(), data.index);
        const shown = root.page.displaySubscriptionData();
        compare(shown.url || "", data.answer === "" ? "" : urls[data.answer]);
        if (data.answer === "")
            compare(shown, {});
    }

    // Every element the page names is there under its name, in each of the page's looks; a name
    // "holder/part" is a part of a pop-up's content or an element of a shape's path.
    function test_namedElements_data() {
        return [
            { tag: "the page", plans: true, names: ["fetchErrorText", "subscriptionCardsList",
                "deferredSubscriptionRefreshTimer", "claimFlash", "nodePickerPage", "nodePickerBackButton",
                "nodePickerList", "subscriptionsPullToRefresh", "subscriptionsLoadingOverlay",
                "vipUpgradeDialog/vipUpgradeCancelButton", "vipUpgradeDialog/vipUpgradeStoreButton",
                "noRemainingTrafficDialog/noTrafficCancelButton", "noRemainingTrafficDialog/noTrafficStoreButton"] },
            { tag: "the plan card", plans: true, names: ["subscriptionCard", "cardLayout", "subscriptionSummaryCard",
                "subscriptionSummaryColumn", "subscriptionTierRow", "summaryResetTrafficButton",
                "summaryResetTrafficContent", "summaryResetTrafficIcon", "summaryResetTrafficLabel",
                "subscriptionTrafficTrack", "powerHeroContent", "powerCluster", "powerCorona", "powerProgressRing",
                "powerProgressRing/powerProgressArc", "powerButton", "powerTapRing", "powerTapFlash", "powerMouseArea", "powerPulse",
                "powerProgressAnim", "reconnectFlashAnim", "nodeSelectorButton", "nodeSelectorArea",
                "nodeSelectorFlagImage"] },
            { tag: "the empty state", plans: false, names: ["emptyStateFlickable", "emptyStateContent",
                "freeTimeButton", "freeTimeButtonHover", "freeTimeButtonTap", "noPlanSummaryCard",
                "noPlanSummaryColumn", "noPlanTierRow", "noPlanSummaryHover", "noPlanSummaryTap", "emptyHeroLayout",
                "emptyPowerCluster", "emptyPowerCorona", "emptyPowerButton", "emptyPowerTapRing", "emptyPowerTapFlash",
                "emptyPowerMouseArea", "emptyPowerPulse", "emptyNodeSelectorButton", "emptyNodeSelectorArea"] }
        ];
    }

    function namedPart(name) {
        const path = name.split("/");
        if (path.length === 1) {
            // The card, the list's delegate, is the page's only by its place: what it holds besides
            // items (its animations) is found from the card.
            const found = findChild(root.page, name);
            const card = found ? null : findChild(root.page, "subscriptionCard");
            return found || (card ? findChild(card, name) : null);
        }
        const holder = item(path[0]);
        if (holder.contentItem)
            return findChild(holder.contentItem, path[1]);
        for (let i = 0; i < holder.data.length; ++i) {
            const elements = holder.data[i].pathElements || [];
            for (let j = 0; j < elements.length; ++j) {
                if (elements[j].objectName === path[1])
                    return elements[j];
            }
        }
        return null;
    }

    function test_namedElements(data) {
        if (data.plans)
            subscribeHandler.subscriptions = [vipPlan()];
        makePage({ active: true });
        for (const name of data.names)
            verify(namedPart(name) !== null, "no element " + name);
    }

    // --- Free plan and the empty state -----------------------------------------------------------

    // outcome: the signal the fake raises inside claimFreeSubscription().
    function test_claimOutcome_data() {
        return [
            { tag: "claimed", raise: "claimed", result: true, success: true,
              title: "free_plan_claimed_title", message: "free_plan_claimed_message" },
            { tag: "wait", raise: "unavailable", seconds: 3660, success: false,
              title: "free_plan_claim_unavailable_title", text: "You can claim again in 1h 1m." },
            { tag: "refused without a wait", raise: "unavailable", seconds: 0, success: false,
              title: "free_plan_claim_unavailable_title", message: "free_plan_claim_unavailable" },
            { tag: "time-out", raise: "failed", error: "Connection timed out", success: false,
              title: "error_connection_restart_title", message: "error_connection_restart_message" },
            { tag: "session ran out", raise: "failed", error: "Authentication expired, please log in again",
              success: false, title: "error_auth_expired_title", message: "error_auth_expired" },
            { tag: "known server text", raise: "failed", error: "feature not enabled", success: false,
              title: "free_plan_claim_failed_title", message: "free_plan_claim_unavailable" },
            { tag: "unknown text as it came", raise: "failed", error: "Failed to claim free plan", success: false,
              title: "free_plan_claim_failed_title", text: "Failed to claim free plan" }
        ];
    }

    function test_claimOutcome(data) {
        makePage({ active: true });
        subscribeHandler.setResult("claimFreeSubscription", data.result === true);
        let busyDuringCall = false;
        // The outcome arrives inside the call, as the real handler's nested event loop delivers it.
        const raise = function () {
            if (subscribeHandler.calls[subscribeHandler.calls.length - 1] !== "claimFreeSubscription()")
                return;
            busyDuringCall = root.page.claimFreeInProgress && item("freeTimeLabel").text === "Processing...";
            if (data.raise === "claimed")
                subscribeHandler.freeSubscriptionClaimed();
            else if (data.raise === "unavailable")
                subscribeHandler.freeSubscriptionClaimUnavailable(data.seconds);
            else
                subscribeHandler.freeSubscriptionClaimFailed(data.error);
        };
        subscribeHandler.callsChanged.connect(raise);
        clickOn(item("freeTimeButton"));
        subscribeHandler.callsChanged.disconnect(raise);
        verify(busyDuringCall, "busy while the claim runs");
        verify(!root.page.claimFreeInProgress);
        compare(subscribeHandler.calls, ["claimFreeSubscription()"]);
        const flash = item("claimFlash");
        compare(flash.success, data.success);
        compare(flash.title, Translations.t(data.title));
        compare(flash.message, data.text !== undefined ? data.text : Translations.t(data.message));
    }

    function test_claimWhileLoggedOutAsksForTheLogIn() {
        auth.isLoggedIn = false;
        makePage({ active: true });
        clickOn(item("freeTimeButton"));
        compare(loginSpy.count, 1);
        compare(subscribeHandler.calls, []);
    }

    function test_claimButtonIsOffWhileThePageIsNotInFront() {
        makePage({ active: false });
        const button = item("freeTimeButton");
        verify(!button.enabled);
        compare(button.opacity, 0.68);
        clickOn(button);
        compare(subscribeHandler.calls, []);
    }

    function test_emptyState_data() {
        return [
            { tag: "signed out", loggedIn: false, status: "Not signed in", label: "Sign in", login: 1, store: 0 },
            { tag: "signed in without a plan", loggedIn: true, status: "No active plan", label: "Purchase Plan",
              login: 0, store: 1 }
        ];
    }

    function test_emptyState(data) {
        auth.isLoggedIn = data.loggedIn;
        subscribeHandler.hasFetchedNodes = true;
        makePage({ active: true });
        compare(item("emptyStatusText").text, data.status);
        compare(item("emptyNodeSelectorLabel").text, data.label);
        for (const name of ["emptyPowerMouseArea", "emptyNodeSelectorArea", "noPlanSummaryCard"]) {
            loginSpy.clear();
            storeSpy.clear();
            clickOn(item(name));
            compare(loginSpy.count, data.login, name);
            compare(storeSpy.count, data.store, name);
        }
        verify(item("emptyPowerTapRing").opacity > 0 || item("emptyPowerButton").pulsing, "the power click pulses");
    }

    function test_emptyStateActionWaitsForTheLoad() {
        subscribeHandler.hasFetchedNodes = false;
        subscribeHandler.isLoading = true;
        makePage({ active: true });
        verify(root.page.showingSubscriptionLoadingState);
        root.page.handleEmptyStateAction();
        compare(loginSpy.count + storeSpy.count, 0);
    }

    // Outside texts (server messages, node names, e-mail) must never be read as markup: every text
    // of the page, its picker rows and dialogs included, is plain text.
    function test_everyTextIsPlain() {
        subscribeHandler.subscriptions = [vipPlan()];
        subscribeHandler.setResult("getNodes(0)", [{ name: "<b>JP</b>::vip", section: "vip", enabled: true }]);
        makePage({ active: true });
        root.page.openNodePicker(0, root.vipUrl);
        wait(0);
        const texts = [];
        const walk = function (node) {
            if (!node)
                return;
            if (node.textFormat !== undefined && node.text !== undefined && node.font !== undefined)
                texts.push(node);
            const kids = node.children || [];
            for (let i = 0; i < kids.length; ++i)
                walk(kids[i]);
            if (node.contentItem && node.contentItem !== node)
                walk(node.contentItem);
        };
        walk(root.page);
        walk(findChild(root.page, "vipUpgradeDialog").contentItem);
        walk(findChild(root.page, "noRemainingTrafficDialog").contentItem);
        verify(texts.length > 20, "found " + texts.length + " texts");
        for (const text of texts)
            compare(text.textFormat, Text.PlainText, "\"" + text.text + "\" (" + text.objectName + ")");
    }


    // --- As a screen reader and the keyboard meet the page ---------------------------------------

    function test_accessible_data() {
        const sentence = "VIP, Expires 2023-11-15 06:13 UTC+8, Data used 34.0 GB / 100 GB, 66% remaining";
        return [
            { tag: "power button, disconnected", item: "powerButton", role: Accessible.Button,
              name: "Connect, Click Connect", focusable: true, disabled: false },
            { tag: "power button, connected", connected: true, item: "powerButton",
              name: "Disconnect, Connected - VIP Standard Route" },
            { tag: "status line", item: "powerStatusText", role: Accessible.StaticText, name: "Click Connect" },
            { tag: "status line, connected", connected: true, item: "powerStatusText",
              name: "Connected - VIP Standard Route" },
            { tag: "route selector", item: "nodeSelectorButton", role: Accessible.Button,
              name: "Country: Auto", focusable: true },
            { tag: "plan card: one sentence", item: "subscriptionSummaryCard", role: Accessible.StaticText,
              name: sentence },
            { tag: "reset traffic", item: "summaryResetTrafficButton", role: Accessible.Button, name: "Reset Traffic",
              focusable: true },
            { tag: "signed out: status", signedOut: true, item: "emptyStatusText", role: Accessible.StaticText,
              name: "Not signed in" },
            { tag: "signed out: power button", signedOut: true, item: "emptyPowerButton", role: Accessible.Button,
              name: "Sign in, Not signed in", focusable: true },
            { tag: "signed out: route selector", signedOut: true, item: "emptyNodeSelectorButton",
              role: Accessible.Button, name: "Country: Sign in", focusable: true },
            { tag: "signed out: plan placeholder", signedOut: true, item: "noPlanSummaryCard", role: Accessible.Button,
              name: "No Plan", description: "Sign in. Expires \u2014, Data used \u2014 / \u2014, \u2014 remaining",
              focusable: true },
            { tag: "no plan: status", noPlan: true, item: "emptyStatusText", name: "No active plan" },
            { tag: "no plan: power button", noPlan: true, item: "emptyPowerButton",
              name: "Purchase Plan, No active plan" },
            { tag: "no plan: route selector", noPlan: true, item: "emptyNodeSelectorButton",
              name: "Country: Purchase Plan" },
            { tag: "no plan: plan placeholder", noPlan: true, item: "noPlanSummaryCard", name: "No Plan",
              description: "Purchase Plan. Expires \u2014, Data used \u2014 / \u2014, \u2014 remaining" },
            { tag: "fetch failure read", failure: "Failed to fetch subscriptions", item: "fetchErrorText",
              role: Accessible.StaticText, name: Translations.t("error_fetch_failed"), invisible: false }
        ];
    }

    function test_accessible(data) {
        auth.isLoggedIn = !data.signedOut;
        if (!data.signedOut && !data.noPlan)
            subscribeHandler.subscriptions = [vipPlan({ reset_time: 0 })];
        makePage({ active: true });
        if (data.connected) {
            service.selectedSubscription = root.vipUrl;
            service.isConnected = true;
        }
        if (data.failure)
            subscribeHandler.fetchFailed(data.failure);
        compareAccessible(item(data.item), data);
    }

    // Without a plan the page's four controls lead to two steps; a screen reader tells each apart by
    // its name, and no description says the name again.
    function test_emptyStateNamesTellTheControlsApart_data() {
        return [{ tag: "signed out", signedOut: true }, { tag: "signed in without a plan", signedOut: false }];
    }

    function test_emptyStateNamesTellTheControlsApart(data) {
        auth.isLoggedIn = !data.signedOut;
        makePage({ active: true });
        const names = [];
        for (const name of ["freeTimeButton", "noPlanSummaryCard", "emptyPowerButton", "emptyNodeSelectorButton"]) {
            const read = testSupport.accessible(item(name));
            verify(read.name !== "", name + " has a name");
            verify(names.indexOf(read.name) < 0, name + " is told apart from the others: " + read.name);
            verify(read.description !== read.name, name + "'s description does not repeat its name");
            names.push(read.name);
        }
    }

    // Signed in, Tab reaches the power control, the route selector and the reset; Return on the
    // route selector opens the picker, whose back button takes the keyboard.
    function test_keyboardReachesThePowerControlAndTheRoutes() {
        subscribeHandler.subscriptions = [vipPlan({ reset_time: 0 })];
        makePage({ active: true });
        const power = item("powerButton");
        compare(tabOrder(power, 3), ["nodeSelectorButton", "summaryResetTrafficButton", "powerButton"]);
        item("nodeSelectorButton").forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Return);
        const picker = item("nodePickerPage");
        verify(picker.open);
        tryVerify(() => power.Window.activeFocusItem === item("nodePickerBackButton"), 2000,
                  "the picker's back button has the keyboard");
    }
}
