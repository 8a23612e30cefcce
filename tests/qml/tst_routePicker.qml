import QtQuick
import QtTest
import appclient

// The route selector and the route picker: what the selector shows, the picker following its plan
// by URL, the sections, the marks and locks of the rows, what a row click does while connected and
// while not, and that the picker keeps every click from what lies beneath it.
AccessibleTestCase {
    id: root
    name: "RoutePicker"
    when: windowShown
    visible: true
    width: 400
    height: 720

    readonly property string vipUrl: "https://api.brindlow.example/api/subscribe?token=vip"
    readonly property string freeUrl: "https://api.brindlow.example/api/subscribe?token=free"
    readonly property string thirdUrl: "https://api.brindlow.example/api/subscribe?token=third"
    readonly property var vipNodes: [
        { name: "JP::vip", section: "vip", enabled: true },
        { name: "US::vip", section: "vip", enabled: true },
        { name: "US::standard", section: "standard", enabled: true },
        { name: "Atlantis::standard", section: "standard", enabled: true }
    ]

    property var page: null
    property int journalStart: 0

    Component {
        id: pageComponent
        SubscriptionsPage {
            anchors.fill: parent
            active: true
        }
    }

    Component {
        id: narrowPageComponent
        SubscriptionsPage {
            width: 150
            height: 720
            active: true
        }
    }

    SignalSpy {
        id: messageSpy
        signalName: "showMessage"
    }

    SignalSpy {
        id: storeSpy
        signalName: "openStoreRequested"
    }

    function plan(url, tier, extra) {
        return Object.assign({ url: url, tier: tier, traffic: 0, download: 0, upload: 0, expire_time: 0,
                               reset_time: 0, has_remaining_traffic: true }, extra || {});
    }

    function makePage() {
        root.page = createTemporaryObject(pageComponent, root);
        verify(root.page !== null);
        messageSpy.target = root.page;
        storeSpy.target = root.page;
        messageSpy.clear();
        storeSpy.clear();
        root.journalStart = testSupport.allCalls.length;
        return root.page;
    }

    function item(name) {
        const found = findChild(root.page, name);
        verify(found !== null, "no item " + name);
        return found;
    }

    function serviceCalls() {
        return testSupport.allCalls.slice(root.journalStart).filter(call => call.startsWith("service."))
                .map(call => call.substring("service.".length));
    }

    function openPicker() {
        clickOn(item("nodeSelectorArea"));
        verify(root.page.nodePickerOpen);
        const list = item("nodePickerList");
        tryVerify(() => list.contentItem.children.length > 0);
        wait(0);
        return list;
    }

    function init() {
        testSupport.reset();
        auth.isLoggedIn = true;
        subscribeHandler.hasFetchedNodes = true;
        subscribeHandler.subscriptions = [plan(root.vipUrl, "vip"), plan(root.freeUrl, "free")];
        subscribeHandler.setResult("getNodes(0)", root.vipNodes);
        subscribeHandler.setResult("getNodes(1)", root.vipNodes.map(node => Object.assign({}, node, { enabled: false })));
        subscribeHandler.setResult("getNodes(2)", [{ name: "DE::standard", section: "standard", enabled: true }]);
        subscribeHandler.setResult("clusterFlagIconPath(\"JP::vip\")", "qrc:/flags/jp.png");
        subscribeHandler.setResult("clusterFlagIconPath(\"US::vip\")", "qrc:/flags/us.png");
        subscribeHandler.setResult("clusterFlagIconPath(\"US::standard\")", "qrc:/flags/us.png");
        subscribeHandler.setResult("clusterDisplayName(\"JP::vip\",\"en\")", "Japan");
        subscribeHandler.setResult("clusterDisplayName(\"US::vip\",\"en\")", "United States");
        subscribeHandler.setResult("clusterDisplayName(\"US::standard\",\"en\")", "United States");
    }

    // --- The selector ----------------------------------------------------------------------------

    // remembered: [auto, cluster] of the plan's remembered route.
    function test_selector_data() {
        return [
            { tag: "auto", remembered: [true, ""], glyph: "auto", label: "Auto" },
            { tag: "a country with a flag", remembered: [false, "JP::vip"], glyph: "flag", label: "Japan" },
            { tag: "a cluster without a flag", remembered: [false, "Atlantis::standard"], glyph: "globe",
              label: "Atlantis::standard" },
            { tag: "remembered route gone", remembered: [false, ""], glyph: "pin", label: "Auto" }
        ];
    }

    function test_selector(data) {
        subscribeHandler.setResult("rememberedAutoForSubscription", data.remembered[0]);
        subscribeHandler.setResult("rememberedClusterForSubscription", data.remembered[1]);
        makePage();
        compare(item("nodeSelectorButton").glyph, data.glyph);
        compare(item("nodeSelectorFlagImage").visible, data.glyph === "flag");
        compare(item("nodeSelectorLabel").text, data.label);
    }

    function test_selectorFollowsARememberedChoiceAtOnce() {
        makePage();
        compare(item("nodeSelectorLabel").text, "Auto");
        subscribeHandler.setResult("rememberedAutoForSubscription", false);
        subscribeHandler.setResult("rememberedClusterForSubscription", "US::vip");
        subscribeHandler.rememberedSelectionRevision = 1;
        compare(item("nodeSelectorLabel").text, "United States");
    }

    function test_selectorOfAFreePlanSaysFreeRoute() {
        subscribeHandler.subscriptions = [plan(root.freeUrl, "free")];
        makePage();
        compare(item("nodeSelectorLabel").text, "Free Route");
    }

    function test_selectorOnAnUnlistedConnectedPlanRefusesThePicker() {
        makePage();
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        subscribeHandler.subscriptions = [];
        subscribeHandler.subscriptionsChanged();
        compare(item("subscriptionCard").subscriptionIndex, -1);
        clickOn(item("nodeSelectorArea"));
        verify(!root.page.nodePickerOpen);
        compare(messageSpy.count, 1);
        compare(messageSpy.signalArguments[0][0], "Could not verify subscription");
    }

    // --- The picker ------------------------------------------------------------------------------

    function test_sectionsAndRows() {
        makePage();
        const list = openPicker();
        compare(root.page.nodePickerSubscriptionIndex, 0);
        compare(root.page.nodePickerSubscriptionUrl, root.vipUrl);
        compare(root.page.nodePickerSubscriptionTier, "vip");
        compare(item("autoRouteTitle").text, "Auto");
        const shownSections = [];
        for (const section of ["vip", "standard"]) {
            const headers = [];
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const header = findChild(list.contentItem.children[i], "nodePickerSection_" + section);
                if (header && header.visible)
                    headers.push(header);
            }
            shownSections.push(headers.length);
        }
        compare(shownSections, [1, 1], "one header per run of a section");
        compare(findChild(item("nodePickerRow_JP::vip"), "nodePickerFlagImage").visible, true);
        compare(findChild(item("nodePickerRow_Atlantis::standard"), "nodePickerGlobe").visible, true);
        compare(findChild(item("nodePickerRow_Atlantis::standard"), "nodePickerName").text, "Atlantis::standard");
    }

    function test_sectionsThatComeBackGetAHeaderAgain() {
        subscribeHandler.setResult("getNodes(0)", [{ name: "JP::vip", section: "vip" },
                                                   { name: "US::standard", section: "standard" },
                                                   { name: "US::vip", section: "vip" }]);
        makePage();
        const list = openPicker();
        let headers = 0;
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            for (const section of ["vip", "standard"]) {
                const header = findChild(list.contentItem.children[i], "nodePickerSection_" + section);
                if (header && header.visible)
                    ++headers;
            }
        }
        compare(headers, 3);
    }

    function test_freePlanRowsAreLocked() {
        subscribeHandler.subscriptions = [plan(root.freeUrl, "free")];
        subscribeHandler.setResult("getNodes(0)", root.vipNodes.map(node => Object.assign({}, node, { enabled: false })));
        makePage();
        openPicker();
        compare(item("autoRouteTitle").text, "Free Route");
        const row = item("nodePickerRow_JP::vip");
        verify(!row.routeEnabled);
        compare(findChild(row, "nodePickerTrailingMark").source, "qrc:/icons/lock.svg");
        compare(findChild(row, "nodePickerName").color, Theme.subtleTextColor);
        clickOn(row);
        const dialog = findChild(root.page, "vipUpgradeDialog");
        tryCompare(dialog, "opened", true);
        verify(root.page.nodePickerOpen, "the picker stays beneath the dialog");
        compare(serviceCalls(), []);
        clickOn(findChild(dialog.contentItem, "vipUpgradeStoreButton"));
        tryCompare(dialog, "visible", false);
        verify(!root.page.nodePickerOpen);
        compare(storeSpy.count, 1);
    }

    function test_pickerFollowsItsPlanByUrl_data() {
        return [
            { tag: "moved from 2 to 0", opened: 2, list: ["third", "vip", "free"], index: 0, url: "third" },
            { tag: "gone, two left: index 2 is out of range", opened: 2, list: ["vip", "free"], index: 0, url: "vip" },
            { tag: "gone, three left: the plan now at 2", opened: 2, list: ["vip", "free", "other"], index: 2,
              url: "other" },
            { tag: "list emptied", opened: 2, list: [], index: 2, url: "" }
        ];
    }

    function test_pickerFollowsItsPlanByUrl(data) {
        const urls = { vip: root.vipUrl, free: root.freeUrl, third: root.thirdUrl,
                       other: "https://api.brindlow.example/api/subscribe?token=other" };
        subscribeHandler.subscriptions = [plan(root.vipUrl, "vip"), plan(root.freeUrl, "free"), plan(root.thirdUrl, "vip")];
        makePage();
        root.page.openNodePicker(2, root.thirdUrl);
        compare(root.page.nodePickerNodes.length, 1);
        subscribeHandler.subscriptions = data.list.map(name => plan(urls[name], name === "free" ? "free" : "vip"));
        subscribeHandler.subscriptionsChanged();
        verify(root.page.nodePickerOpen);
        compare(root.page.nodePickerSubscriptionIndex, data.index);
        compare(root.page.nodePickerSubscriptionUrl, data.url === "" ? "" : urls[data.url]);
    }

    // The picker covers the card; nothing of it lets a click through to the power button or the
    // selector beneath, wherever the click lands. On a narrow page the picker's side margins lie
    // over both; the list and the title cover them elsewhere.
    function test_clicksOnThePickerStayThere_data() {
        return [
            { tag: "right margin over the power button", target: "powerMouseArea", x: 138 },
            { tag: "left margin over the route selector", target: "nodeSelectorArea", x: 14 },
            { tag: "right margin over the route selector", target: "nodeSelectorArea", x: 140 },
            { tag: "empty list over the power button", target: "powerMouseArea", x: 75 },
            { tag: "title over the plan summary", target: "subscriptionSummaryCard", x: 100 }
        ];
    }

    function test_clicksOnThePickerStayThere(data) {
        // Without traffic left, a click that got through would open the no-traffic dialog from the
        // power button and from the selector alike.
        subscribeHandler.subscriptions = [plan(root.vipUrl, "vip", { has_remaining_traffic: false })];
        subscribeHandler.setResult("getNodes(0)", []);
        root.page = createTemporaryObject(narrowPageComponent, root);
        messageSpy.target = root.page;
        messageSpy.clear();
        root.journalStart = testSupport.allCalls.length;
        root.page.openNodePicker(0, root.vipUrl);
        tryCompare(item("nodePickerPage"), "opacity", 1);
        const target = item(data.target);
        const centre = target.mapToItem(root, target.width / 2, target.height / 2);
        const y = data.target === "subscriptionSummaryCard" ? item("nodePickerTitle").mapToItem(root, 0, 20).y
                                                            : centre.y;
        const beneath = target.mapFromItem(root, data.x, y);
        verify(target.contains(beneath), "the point lies over " + data.target);
        clickOn(root, data.x, y);
        compare(serviceCalls(), []);
        verify(root.page.nodePickerOpen);
        verify(!findChild(root.page, "noRemainingTrafficDialog").opened);
        compare(messageSpy.count, 0);
    }

    function test_backButtonClosesAndThePickerFades() {
        makePage();
        openPicker();
        clickOn(item("nodePickerBackButton"));
        verify(!root.page.nodePickerOpen);
        const overlay = item("nodePickerPage");
        verify(!item("nodePickerContent").enabled, "its controls stop at once");
        tryCompare(overlay, "visible", false);
    }

    // --- Rows while disconnected -----------------------------------------------------------------

    function test_rowClickWhileDisconnected_data() {
        const url = JSON.stringify(root.vipUrl);
        return [
            { tag: "a country", row: "nodePickerRow_US::standard", draw: ["randomTagForCluster", "US-1"],
              expected: ["selectSubscription(" + url + ")", "selectProxy(\"US-1\")", "clearPendingConnection()",
                         "setTunEnabled(true)", "selectSubscription(" + url + ")", "ToggleConnection()"] },
            { tag: "auto", row: "autoRouteMouseArea", draw: ["randomTagForSubscription", "JP-VIP-2"],
              expected: ["selectSubscription(" + url + ")", "selectProxyAuto(\"JP-VIP-2\")",
                         "clearPendingConnection()", "setTunEnabled(true)", "selectSubscription(" + url + ")",
                         "ToggleConnection()"] },
            { tag: "nothing to draw", row: "nodePickerRow_US::standard", draw: ["randomTagForCluster", ""],
              expected: [], message: "no_available_route_title" },
            { tag: "staging refused", row: "autoRouteMouseArea", draw: ["randomTagForSubscription", "JP-VIP-2"],
              refuseSelection: true, expected: ["selectSubscription(" + url + ")"],
              message: "no_available_route_title" }
        ];
    }

    function test_rowClickWhileDisconnected(data) {
        subscribeHandler.setResult(data.draw[0], data.draw[1]);
        if (data.refuseSelection)
            service.setResult("selectSubscription", false);
        makePage();
        openPicker();
        clickOn(item(data.row));
        compare(serviceCalls(), data.expected);
        verify(!root.page.nodePickerOpen, "the picker closes either way");
        compare(item("subscriptionCard").connectInProgress, data.message === undefined);
        compare(messageSpy.count, data.message ? 1 : 0);
    }

    function test_rowOfAPlanWithoutTrafficOpensTheDialog() {
        makePage();
        openPicker();
        subscribeHandler.subscriptions = [plan(root.vipUrl, "vip", { has_remaining_traffic: false })];
        clickOn(item("autoRouteMouseArea"));
        tryCompare(findChild(root.page, "noRemainingTrafficDialog"), "opened", true);
        verify(!root.page.nodePickerOpen);
        compare(serviceCalls(), []);
    }

    // --- Rows while connected --------------------------------------------------------------------

    function test_activeMarks_data() {
        return [
            { tag: "auto", autoRoute: true, proxy: "JP-VIP-1", cluster: "JP::vip", autoActive: true, activeRow: "" },
            { tag: "a chosen country", autoRoute: false, proxy: "US-1", cluster: "US::standard", autoActive: false,
              activeRow: "US::standard" },
            { tag: "another plan connected", autoRoute: false, proxy: "US-1", cluster: "US::standard",
              autoActive: false, activeRow: "", otherPlan: true }
        ];
    }

    function test_activeMarks(data) {
        subscribeHandler.setResult("clusterForTag(0," + JSON.stringify(data.proxy) + ")", data.cluster);
        makePage();
        openPicker();
        service.selectedSubscription = data.otherPlan ? root.freeUrl : root.vipUrl;
        service.autoRoute = data.autoRoute;
        service.selectedProxy = data.proxy;
        service.isConnected = true;
        compare(item("autoRouteRow").isActive, data.autoActive);
        compare(item("autoRouteCheck").visible, data.autoActive);
        for (const node of root.vipNodes) {
            const row = item("nodePickerRow_" + node.name);
            compare(row.isActiveNode, node.name === data.activeRow, node.name);
            compare(findChild(row, "nodePickerCheck").visible, node.name === data.activeRow, node.name);
        }
    }

    function test_switchWhileConnected_data() {
        return [
            { tag: "switch accepted", accepted: true, open: false, message: 0, flash: true },
            { tag: "switch refused", accepted: false, open: true, message: 1, flash: false }
        ];
    }

    function test_switchWhileConnected(data) {
        subscribeHandler.setResult("randomTagForCluster", "US-1");
        service.setResult("selectProxy", data.accepted);
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        makePage();
        openPicker();
        clickOn(item("nodePickerRow_US::standard"));
        compare(serviceCalls(), ["selectProxy(\"US-1\")"]);
        compare(root.page.nodePickerOpen, data.open);
        compare(messageSpy.count, data.message);
        compare(item("subscriptionCard").reconnectInProgress, data.flash);
    }

    function test_rowsOfAnotherConnectedPlan() {
        service.selectedSubscription = root.freeUrl;
        service.isConnected = true;
        makePage();
        compare(item("subscriptionCard").subData.url, root.freeUrl, "the card shows the connected plan");
        root.page.openNodePicker(0, root.vipUrl);
        tryVerify(() => findChild(root.page, "autoRouteMouseArea") !== null);
        clickOn(item("autoRouteMouseArea"));
        compare(messageSpy.count, 1);
        compare(messageSpy.signalArguments[0][0], "Different Subscription");
        verify(root.page.nodePickerOpen);
        compare(serviceCalls(), []);
    }

    function test_activeRowOnlyCloses() {
        subscribeHandler.setResult("clusterForTag(0,\"US-1\")", "US::standard");
        service.selectedSubscription = root.vipUrl;
        service.selectedProxy = "US-1";
        service.isConnected = true;
        makePage();
        openPicker();
        clickOn(item("nodePickerRow_US::standard"));
        verify(!root.page.nodePickerOpen);
        compare(serviceCalls(), []);
    }


    // --- The page's members of the picker --------------------------------------------------------

    // What the rows call on the page, called as they do: staging selects the picker's plan and the
    // route and answers whether both were taken; starting stages, closes the picker, starts the
    // card's sweep and connects; a switch moves the running connection and closes the picker on
    // success. `noPlan`: the picker never opened, so it has no plan to stage.
    function test_selectionActions_data() {
        const url = JSON.stringify(root.vipUrl);
        const select = "selectSubscription(" + url + ")";
        const connect = ["clearPendingConnection()", "setTunEnabled(true)", select, "ToggleConnection()"];
        return [
            { tag: "stage a country", call: "stageNodePickerSelection", args: ["US-1", false], result: true,
              calls: [select, "selectProxy(\"US-1\")"], open: true },
            { tag: "stage auto", call: "stageNodePickerSelection", args: ["JP-VIP-2", true], result: true,
              calls: [select, "selectProxyAuto(\"JP-VIP-2\")"], open: true },
            { tag: "stage without a tag", call: "stageNodePickerSelection", args: ["", false], result: false,
              calls: [], open: true },
            { tag: "stage without a plan", noPlan: true, call: "stageNodePickerSelection", args: ["US-1", false],
              result: false, calls: [], open: false },
            { tag: "stage, plan refused", refuse: "selectSubscription", call: "stageNodePickerSelection",
              args: ["US-1", false], result: false, calls: [select], open: true },
            { tag: "stage, route refused", refuse: "selectProxy", call: "stageNodePickerSelection",
              args: ["US-1", false], result: false, calls: [select, "selectProxy(\"US-1\")"], open: true },
            { tag: "start a country", call: "startNodePickerSelection", args: ["US-1", false],
              calls: [select, "selectProxy(\"US-1\")"].concat(connect), open: false, sweep: true },
            { tag: "start auto", call: "startNodePickerSelection", args: ["JP-VIP-2", true],
              calls: [select, "selectProxyAuto(\"JP-VIP-2\")"].concat(connect), open: false, sweep: true },
            { tag: "start, staging refused", refuse: "selectSubscription", call: "startNodePickerSelection",
              args: ["US-1", false], calls: [select], open: false, message: "No route available" },
            { tag: "switch to a country", connected: true, call: "switchConnectedRoute", args: ["US-1", false],
              calls: ["selectProxy(\"US-1\")"], open: false, flash: true },
            { tag: "switch to auto", connected: true, call: "switchConnectedRoute", args: ["JP-VIP-2", true],
              calls: ["selectProxyAuto(\"JP-VIP-2\")"], open: false, flash: true },
            { tag: "switch refused", connected: true, refuse: "selectProxy", call: "switchConnectedRoute",
              args: ["US-1", false], calls: ["selectProxy(\"US-1\")"], open: true, message: "Connection failed" }
        ];
    }

    function test_selectionActions(data) {
        if (data.refuse)
            service.setResult(data.refuse, false);
        if (data.connected) {
            service.selectedSubscription = root.vipUrl;
            service.isConnected = true;
        }
        makePage();
        if (!data.noPlan)
            openPicker();
        root.journalStart = testSupport.allCalls.length;
        const result = root.page[data.call].apply(root.page, data.args);
        if (data.result !== undefined)
            compare(result, data.result);
        compare(serviceCalls(), data.calls);
        compare(root.page.nodePickerOpen, data.open);
        compare(messageSpy.count, data.message ? 1 : 0);
        if (data.message)
            compare(messageSpy.signalArguments[0][0], data.message);
        const card = item("subscriptionCard");
        compare(card.connectInProgress, data.sweep === true);
        compare(card.reconnectInProgress, data.flash === true);
    }

    // The page's picker state as the rows read it: the picker's plan, its tier, whether it is the
    // free one, and its route clusters.
    function test_pickerState_data() {
        return [
            { tag: "the VIP plan", index: 0, url: root.vipUrl, tier: "vip", free: false, rows: 4 },
            { tag: "the free plan", index: 1, url: root.freeUrl, tier: "free", free: true, rows: 4 },
            { tag: "a plan the list does not hold", index: 2, url: root.thirdUrl, tier: "", free: false, rows: 1 }
        ];
    }

    function test_pickerState(data) {
        makePage();
        compare(root.page.nodePickerSubscriptionIndex, -1);
        compare(root.page.nodePickerFreeTier, false);
        root.page.openNodePicker(data.index, data.url);
        verify(root.page.nodePickerOpen);
        compare(root.page.nodePickerSubscriptionIndex, data.index);
        compare(root.page.nodePickerSubscriptionUrl, data.url);
        compare(root.page.nodePickerSubscriptionTier, data.tier);
        compare(root.page.nodePickerFreeTier, data.free);
        compare(root.page.nodePickerNodes.length, data.rows);
        tryVerify(() => findChild(root.page, "autoRouteTitle") !== null, 5000, "the Auto row is made");
        compare(findChild(root.page, "autoRouteTitle").text, data.free ? "Free Route" : "Auto");
    }


    // --- As a screen reader and the keyboard meet the picker -------------------------------------

    function sectionHeader(list, section) {
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const header = findChild(list.contentItem.children[i], "nodePickerSection_" + section);
            if (header && header.visible)
                return header;
        }
        return null;
    }

    function test_accessible_data() {
        return [
            { tag: "the picker: a dialog named by its title", item: "nodePickerPage", role: Accessible.Dialog,
              name: "Country", invisible: false },
            { tag: "title", item: "nodePickerTitle", role: Accessible.Heading, name: "Country" },
            { tag: "back button", item: "nodePickerBackButton", role: Accessible.Button, name: "Close",
              focusable: true },
            { tag: "auto row", item: "autoRouteRow", role: Accessible.RadioButton, name: "Auto",
              description: "Auto-select best route", checkable: true, checked: false, focusable: true },
            { tag: "auto row, connected by it", connected: "auto", item: "autoRouteRow", checked: true,
              focusable: true },
            { tag: "a country: its section says which", item: "nodePickerRow_JP::vip", role: Accessible.RadioButton,
              name: "Japan", description: "VIP High-Speed Route", checkable: true, checked: false, focusable: false },
            { tag: "a country, connected to it", connected: "JP::vip", item: "nodePickerRow_JP::vip", checked: true,
              focusable: true },
            { tag: "auto, a country connected", connected: "JP::vip", item: "autoRouteRow", checked: false,
              focusable: false },
            // One country in both sections: one name, told apart by the section.
            { tag: "a country in the VIP section", item: "nodePickerRow_US::vip", name: "United States",
              description: "VIP High-Speed Route" },
            { tag: "the same country in the standard section", item: "nodePickerRow_US::standard",
              name: "United States", description: "VIP Standard Route" },
            { tag: "in Chinese, the section as the header shows it", language: "zh",
              item: "nodePickerRow_US::standard", name: "美国", description: "VIP标准线路" },
            { tag: "a locked country: its section, and that it is locked", free: true, item: "nodePickerRow_JP::vip",
              role: Accessible.RadioButton, description: "VIP High-Speed Route. Unlock VIP Premium Routes",
              disabled: false },
            // The two sentences joined as Chinese joins them: a full stop of its own, no blank.
            { tag: "a locked country in Simplified Chinese", free: true, language: "zh",
              item: "nodePickerRow_JP::vip", description: "VIP高速线路。解锁VIP高速线路" },
            { tag: "a locked country in Traditional Chinese", free: true, language: "zh-Hant",
              item: "nodePickerRow_US::standard", description: "VIP標準線路。解鎖VIP高速線路" },
            { tag: "section title", section: "vip", role: Accessible.Heading, name: "VIP High-Speed Route" },
            { tag: "second section title", section: "standard", role: Accessible.Heading, name: "VIP Standard Route" },
            { tag: "the plan card beneath: out of sight", item: "subscriptionSummaryCard", invisible: true },
            { tag: "the power button beneath", item: "powerButton", invisible: true }
        ];
    }

    function test_accessible(data) {
        if (data.free) {
            subscribeHandler.subscriptions = [plan(root.freeUrl, "free")];
            subscribeHandler.setResult("getNodes(0)", root.vipNodes.map(node => Object.assign({}, node, { enabled: false })));
        }
        if (data.connected)
            subscribeHandler.setResult("clusterForTag(0,\"JP-VIP-1\")", "JP::vip");
        if (data.language) {
            subscribeHandler.setResult("clusterDisplayName(\"US::standard\",\"zh\")", "美国");
            Translations.setLanguagePreference(data.language);
        }
        makePage();
        const list = openPicker();
        if (data.connected) {
            service.selectedSubscription = root.vipUrl;
            service.autoRoute = data.connected === "auto";
            service.selectedProxy = "JP-VIP-1";
            service.isConnected = true;
        }
        tryCompare(item("nodePickerPage"), "covering", true);
        compareAccessible(data.section ? sectionHeader(list, data.section) : item(data.item), data);
    }

    // Tab goes into the rows, the arrows walk them; Return picks a country, and the keyboard comes
    // back to the route selector; Space on the back button goes back. The ring shows where the
    // keyboard is at every step.
    function test_keyboardPicksACountry() {
        subscribeHandler.setResult("randomTagForCluster", "US-1");
        makePage();
        const selector = item("nodeSelectorButton");
        verify(tabTo(selector), "Tab reaches the route selector");
        keyClick(Qt.Key_Space);
        verify(root.page.nodePickerOpen);
        const back = item("nodePickerBackButton");
        compare(selector.Window.activeFocusItem, back);
        verify(ringShown(back), "the back button shows the keyboard's ring");
        tryCompare(item("nodePickerPage"), "covering", true);
        keyClick(Qt.Key_Tab);
        compare(back.Window.activeFocusItem, item("autoRouteRow"), "Tab goes on to the Auto row");
        const walked = [];
        for (let step = 0; step < 3; ++step) {
            keyClick(Qt.Key_Down);
            walked.push(back.Window.activeFocusItem.objectName);
        }
        compare(walked, ["nodePickerRow_JP::vip", "nodePickerRow_US::vip", "nodePickerRow_US::standard"]);
        keyClick(Qt.Key_Return);
        verify(!root.page.nodePickerOpen);
        compare(serviceCalls().slice(0, 2), ["selectSubscription(" + JSON.stringify(root.vipUrl) + ")",
                                             "selectProxy(\"US-1\")"]);
        tryCompare(selector.Window, "activeFocusItem", selector);

        keyClick(Qt.Key_Return);
        verify(root.page.nodePickerOpen);
        compare(selector.Window.activeFocusItem, back);
        keyClick(Qt.Key_Space);
        verify(!root.page.nodePickerOpen);
        tryCompare(selector.Window, "activeFocusItem", selector);
        verify(ringShown(selector), "and the selector its own, back from the picker");
    }

    // Escape does not close the picker, wherever the keyboard is in it: only its own controls do.
    // Over it, the upgrade offer closes on Escape and leaves the picker as it was. Tab and Shift+Tab
    // still reach the back button, and Space on it goes back.
    function test_escapeLeavesThePickerOpen_data() {
        return [
            { tag: "on the back button", focus: "nodePickerBackButton", keys: [] },
            { tag: "on the Auto row", focus: "autoRouteRow", keys: [{ key: Qt.Key_Tab }] },
            { tag: "on a country", focus: "nodePickerRow_US::vip",
              keys: [{ key: Qt.Key_Tab }, { key: Qt.Key_Down }, { key: Qt.Key_Down }] },
            { tag: "under the upgrade offer", free: true, focus: "nodePickerRow_JP::vip",
              keys: [{ key: Qt.Key_Tab }, { key: Qt.Key_Down }, { key: Qt.Key_Return }], offer: true }
        ];
    }

    function test_escapeLeavesThePickerOpen(data) {
        if (data.free) {
            subscribeHandler.subscriptions = [plan(root.freeUrl, "free")];
            subscribeHandler.setResult("getNodes(0)", root.vipNodes.map(node => Object.assign({}, node, { enabled: false })));
        }
        makePage();
        const selector = item("nodeSelectorButton");
        verify(tabTo(selector), "Tab reaches the route selector");
        keyClick(Qt.Key_Return);
        verify(root.page.nodePickerOpen);
        const back = item("nodePickerBackButton");
        tryCompare(back.Window, "activeFocusItem", back);
        const list = item("nodePickerList");
        tryVerify(() => list.contentItem.children.length > 0);
        for (const press of data.keys)
            keyClick(press.key, press.modifiers || Qt.NoModifier);
        const offer = findChild(root.page, "vipUpgradeDialog");
        if (data.offer)
            tryCompare(offer, "opened", true);
        else
            compare(back.Window.activeFocusItem, item(data.focus));

        keyClick(Qt.Key_Escape);
        if (data.offer)
            tryCompare(offer, "visible", false);
        verify(root.page.nodePickerOpen, "Escape leaves the picker open");
        tryCompare(item("nodePickerPage"), "covering", true);
        tryCompare(back.Window, "activeFocusItem", item(data.focus));
        keyClick(Qt.Key_Escape);
        verify(root.page.nodePickerOpen, "and a second Escape too");
        compare(serviceCalls(), []);
        compare(messageSpy.count, 0);

        for (let step = 0; step < 4 && back.Window.activeFocusItem !== back; ++step)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        compare(back.Window.activeFocusItem, back, "Shift+Tab reaches the back button");
        verify(ringShown(back), "the back button shows the keyboard's ring");
        keyClick(Qt.Key_Space);
        verify(!root.page.nodePickerOpen);
        tryCompare(selector.Window, "activeFocusItem", selector);
    }

    // Up and Down go from row to row, across the section headers; Home and End to the Auto row and
    // to the last country; at either end the keyboard stays. From the row the arrows reached, Tab
    // leaves the rows and Shift+Tab goes back to the back button; the ring shows where the keyboard
    // is.
    function test_arrowKeysMoveBetweenRows_data() {
        const down = { key: Qt.Key_Down };
        const up = { key: Qt.Key_Up };
        return [
            { tag: "down from Auto", from: "autoRouteRow", keys: [down], to: "nodePickerRow_JP::vip" },
            { tag: "down from Japan", from: "nodePickerRow_JP::vip", keys: [down], to: "nodePickerRow_US::vip" },
            { tag: "down across a section header", from: "nodePickerRow_US::vip", keys: [down],
              to: "nodePickerRow_US::standard" },
            { tag: "up to Auto", from: "nodePickerRow_JP::vip", keys: [up], to: "autoRouteRow" },
            { tag: "up at Auto stays", from: "autoRouteRow", keys: [up], to: "autoRouteRow" },
            { tag: "down at the last stays", from: "nodePickerRow_Atlantis::standard", keys: [down],
              to: "nodePickerRow_Atlantis::standard" },
            { tag: "end", from: "autoRouteRow", keys: [{ key: Qt.Key_End }], to: "nodePickerRow_Atlantis::standard" },
            { tag: "home", from: "nodePickerRow_US::standard", keys: [{ key: Qt.Key_Home }], to: "autoRouteRow" },
            // Nothing follows the picker in this window: Tab comes round to the back button.
            { tag: "tab leaves the rows from there", from: "nodePickerRow_JP::vip", keys: [down, { key: Qt.Key_Tab }],
              to: "nodePickerBackButton" },
            { tag: "shift+tab goes back from there", from: "autoRouteRow",
              keys: [down, down, { key: Qt.Key_Tab, modifiers: Qt.ShiftModifier }], to: "nodePickerBackButton" }
        ];
    }

    function test_arrowKeysMoveBetweenRows(data) {
        makePage();
        openPicker();
        tryCompare(item("nodePickerPage"), "covering", true);
        const start = item(data.from);
        verify(tabTo(item("autoRouteRow"), 40), "Tab reaches the rows");
        for (let step = 0; step < 4 && !start.activeFocus; ++step)
            keyClick(Qt.Key_Down);
        verify(start.activeFocus, "the arrows reach " + data.from);
        for (const press of data.keys)
            keyClick(press.key, press.modifiers || Qt.NoModifier);
        const focused = start.Window.activeFocusItem;
        compare(focused ? focused.objectName : "", data.to);
        verify(findChild(focused, "focusRing").visible, "the ring shows on " + data.to);
    }

    // The rows are one Tab stop, as any group of radio buttons: Tab from the back button lands on
    // the row the connection of the picker's plan runs on (Auto while it runs on Auto, on another
    // plan or not at all), made and scrolled into sight in a long list; from any row Tab leaves
    // the rows, Shift+Tab goes back to the back button, and the arrows reach the other rows.
    function test_tabLandsOnTheCheckedRow_data() {
        return [
            { tag: "nothing connected", stop: "autoRouteRow", arrow: Qt.Key_End },
            { tag: "auto chosen", connected: "auto", stop: "autoRouteRow", arrow: Qt.Key_Down },
            { tag: "a VIP route chosen", connected: "JP::vip", stop: "nodePickerRow_JP::vip", arrow: Qt.Key_Up },
            { tag: "a standard route chosen", connected: "US::standard", stop: "nodePickerRow_US::standard",
              arrow: Qt.Key_Home },
            { tag: "another plan connected", connected: "JP::vip", otherPlan: true, stop: "autoRouteRow",
              arrow: Qt.Key_Down },
            { tag: "a route chosen out of sight", many: true, connected: "C30::standard",
              stop: "nodePickerRow_C30::standard", arrow: Qt.Key_Home }
        ];
    }

    function test_tabLandsOnTheCheckedRow(data) {
        if (data.many) {
            const many = [{ name: "JP::vip", section: "vip", enabled: true }];
            for (let i = 0; i < 40; ++i)
                many.push({ name: "C" + i + "::standard", section: "standard", enabled: true });
            subscribeHandler.setResult("getNodes(0)", many);
        }
        const tag = "TAG-1";
        if (data.connected && data.connected !== "auto")
            subscribeHandler.setResult("clusterForTag(0,\"" + tag + "\")", data.connected);
        makePage();
        const list = openPicker();
        if (data.connected) {
            service.selectedSubscription = data.otherPlan ? root.freeUrl : root.vipUrl;
            service.autoRoute = data.connected === "auto";
            service.selectedProxy = tag;
            service.isConnected = true;
        }
        tryCompare(item("nodePickerPage"), "covering", true);
        const back = item("nodePickerBackButton");
        const focusedName = () => back.Window.activeFocusItem ? back.Window.activeFocusItem.objectName : "";
        const inRows = () => {
            for (let at = back.Window.activeFocusItem; at; at = at.parent) {
                if (at === list)
                    return true;
            }
            return false;
        };
        compare(focusedName(), "nodePickerBackButton", "the back button holds the keyboard");

        keyClick(Qt.Key_Tab);
        compare(focusedName(), data.stop, "Tab lands on the checked row");
        const stop = back.Window.activeFocusItem;
        verify(ringShown(stop), "the ring shows on it");
        tryVerify(() => {
            const at = stop.mapToItem(list, 0, 0);
            return at.y >= -0.5 && at.y + stop.height <= list.height + 0.5;
        }, 1000, "it shows");
        keyClick(Qt.Key_Tab);
        verify(!inRows(), "the next Tab leaves the rows");
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        compare(focusedName(), data.stop, "Shift+Tab comes back to it");
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        compare(focusedName(), "nodePickerBackButton", "and on to the back button");

        // The arrows reach another row; from there too the rows are one stop.
        keyClick(Qt.Key_Tab);
        keyClick(data.arrow);
        verify(inRows() && focusedName() !== data.stop, "an arrow goes to another row");
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        compare(focusedName(), "nodePickerBackButton", "Shift+Tab from it goes back to the back button");
        keyClick(Qt.Key_Tab);
        compare(focusedName(), data.stop, "Tab lands on the checked row again");
        keyClick(data.arrow);
        keyClick(Qt.Key_Tab);
        verify(!inRows(), "Tab from the other row leaves the rows");
    }

    // A long list: End reaches the last country and scrolls it into sight, Home the Auto row.
    function test_homeAndEndInALongList() {
        const many = [];
        for (let i = 0; i < 40; ++i)
            many.push({ name: "C" + i + "::standard", section: "standard", enabled: true });
        subscribeHandler.setResult("getNodes(0)", many);
        makePage();
        const list = openPicker();
        tryCompare(item("nodePickerPage"), "covering", true);
        const auto = item("autoRouteRow");
        auto.forceActiveFocus(Qt.TabFocusReason);
        const inSight = function (row) {
            const at = row.mapToItem(list, 0, 0);
            return at.y >= -0.5 && at.y + row.height <= list.height + 0.5;
        };
        keyClick(Qt.Key_End);
        let focused = auto.Window.activeFocusItem;
        compare(focused.objectName, "nodePickerRow_C39::standard");
        tryVerify(() => inSight(focused), 1000, "the last country shows");
        keyClick(Qt.Key_Up);
        compare(auto.Window.activeFocusItem.objectName, "nodePickerRow_C38::standard");
        keyClick(Qt.Key_Home);
        focused = auto.Window.activeFocusItem;
        compare(focused, auto);
        tryVerify(() => inSight(focused), 1000, "the Auto row shows");
    }
}
