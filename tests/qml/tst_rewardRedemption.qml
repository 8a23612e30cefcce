import QtQuick
import QtTest
import appclient

// Redeeming points on the reward page: the plan on offer, the refusals before any request, the
// order and checkout through the store, and every way they end. The fake store is played like the
// real one: order creation and checkout emit their signals before they return.
Item {
    id: root
    width: 420
    height: 800

    Component {
        id: pageComponent
        RewardPage {
            anchors.fill: parent
        }
    }

    // What the store does inside a call, by call name: a function run while the call is logged,
    // before it returns.
    QtObject {
        id: storeScript
        property var steps: ({})
        property var seenDuringCall: []
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    Connections {
        target: store
        function onCallsChanged() {
            const last = store.calls.length > 0 ? store.calls[store.calls.length - 1] : "";
            const name = last.slice(0, last.indexOf("("));
            const step = storeScript.steps[name];
            if (step) {
                delete storeScript.steps[name];
                step(last);
            }
        }
    }

    AccessibleTestCase {
        name: "RewardRedemption"
        when: windowShown

        property var page: null
        property var drawer: null
        property var flash: null

        readonly property var monthlyPlan: ({ id: 5, name: "Pro", unit_price: 30, unit_time: "Month" })

        function init() {
            testSupport.reset();
            urlRecorder.clear();
            storeScript.steps = {};
            storeScript.seenDuringCall = [];
        }

        function cleanup() {
            Theme.darkMode = false;
            if (drawer)
                drawer.close();
        }

        function setUpAccount(balance, plan, balanceMethod) {
            auth.isLoggedIn = true;
            auth.userEmail = "demo@brindlow.example";
            auth.userReferCode = "BRND2026";
            auth.userBalance = balance;
            store.plans = plan ? [plan] : [];
            store.hasBalancePaymentMethod = balanceMethod !== false;
        }

        function createPage(active) {
            page = createTemporaryObject(pageComponent, root, { active: active !== false });
            verify(page !== null);
            drawer = findChild(page, "redeemCheckoutDrawer");
            flash = findChild(page, "redeemFlash");
            waitForRendering(page);
            auth.clearCalls();
            store.clearCalls();
            return page;
        }

        function child(name) {
            const item = findChild(page, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function openDrawer() {
            clickOn(child("redeemButton"));
            tryCompare(drawer, "opened", true);
        }

        // The real store's order call: orderCreated, then true.
        function orderSucceeds(orderNo) {
            storeScript.steps["createBalanceOrder"] = function () {
                storeScript.seenDuringCall.push(page.redeemCheckoutInProgress);
                store.orderCreated(orderNo);
            };
        }

        function submit() {
            drawer.submitRequested();
        }

        // ---- The plan on offer ----

        function test_planLabels_data() {
            return [
                { tag: "Month", unit: "Month", en: "Monthly Pass", zh: "月卡" },
                { tag: "monthly", unit: "monthly", en: "Monthly Pass", zh: "月卡" },
                { tag: "月", unit: "月", en: "Monthly Pass", zh: "月卡" },
                { tag: "Year", unit: "Year", en: "1 yr", zh: "1年" },
                { tag: "Weekday before day", unit: "Weekday", en: "1 wk", zh: "1周" },
                { tag: "Day", unit: "Day", en: "1 day", zh: "1天" },
                { tag: "unknown unit trimmed, case kept", unit: "  Quarter ", en: "1 Quarter", zh: "1Quarter" },
                { tag: "empty unit", unit: "", en: "1 ", zh: "1" },
                { tag: "missing unit", unit: undefined, en: "1 ", zh: "1" },
            ];
        }

        function test_planLabels(data) {
            createPage();
            compare(page.planOptionTitle(1, data.unit, "en"), data.en);
            // The unit characters are the same in both Chinese languages; the month card's name
            // comes from the dictionary of the current language.
            for (const language of ["zh", "zh-Hant"]) {
                Translations.setLanguagePreference(language);
                compare(page.planOptionTitle(1, data.unit, Translations.currentLanguage), data.zh, language);
                // An empty language is the current one.
                compare(page.planOptionTitle(1, data.unit, ""), data.zh, language + " as current");
            }
            verify(page.isChineseLanguageCode("zh-Hant"));
            verify(!page.isChineseLanguageCode("en"));
        }

        // The page's terms and sizes as the points section and the sheet use them; only one month
        // is the month card here, whatever the store calls its longer passes.
        function test_pageMembers_data() {
            return [
                { tag: "month, English", call: "planDurationLabel", args: ["Month", "en"], expected: "mo" },
                { tag: "month, Chinese", call: "planDurationLabel", args: ["Month", "zh"], expected: "\u6708" },
                { tag: "year, Traditional Chinese", call: "planDurationLabel", args: ["  Year ", "zh-Hant"],
                  expected: "\u5e74" },
                { tag: "no unit", call: "planDurationLabel", args: ["", "en"], expected: "" },
                { tag: "unknown unit", call: "planDurationLabel", args: [" Quarter", "en"], expected: "Quarter" },
                { tag: "three months", call: "planQuantityLabel", args: [3, "Month", "en"], expected: "3 mo" },
                { tag: "two weeks, Chinese", call: "planQuantityLabel", args: [2, "Week", "zh"], expected: "2\u5468" },
                { tag: "one day", call: "planQuantityLabel", args: [1, "Day", "en"], expected: "1 day" },
                { tag: "one month is the month card", call: "planOptionTitle", args: [1, "Month", "en"],
                  expected: "Monthly Pass" },
                { tag: "three months are no pass", call: "planOptionTitle", args: [3, "Month", "en"], expected: "3 mo" },
                { tag: "twelve months, Chinese", call: "planOptionTitle", args: [12, "Month", "zh"],
                  expected: "12\u6708" },
                { tag: "row radius", member: "rowRadius", expected: Theme.menuItemRadius },
                { tag: "row height", member: "rowHeight", expected: 56 },
                { tag: "control height", member: "controlHeight", expected: 48 },
                { tag: "section spacing", member: "sectionSpacing", expected: 16 },
                { tag: "section title size", member: "sectionTitleSize", expected: Theme.emphasisFontSize },
                { tag: "body size", member: "bodySize", expected: Theme.bodyFontSize },
                { tag: "meta size", member: "metaSize", expected: Theme.metaFontSize },
                { tag: "the option is the chosen one", item: "optionButton", member: "optionSelected", expected: true },
                { tag: "its dot shows", item: "optionDot", member: "visible", expected: true }
            ];
        }

        function test_pageMembers(data) {
            createPage();
            const owner = data.item ? child(data.item) : page;
            compare(data.call ? owner[data.call].apply(owner, data.args) : owner[data.member], data.expected);
        }

        function test_pointCosts_data() {
            return [
                { tag: "whole", value: 30, expected: "30 points" },
                { tag: "half", value: 12.5, expected: "12.50 points" },
                { tag: "within 0.001 of a whole", value: 19.9995, expected: "20 points" },
                { tag: "just off a whole", value: 7.004, expected: "7.00 points" },
                { tag: "missing", value: undefined, expected: "0 points" },
            ];
        }

        function test_pointCosts(data) {
            createPage();
            compare(page.formatPointCost(data.value), data.expected);
        }

        function test_optionRowAndButton_data() {
            return [
                { tag: "logged out", loggedIn: false, plan: null, label: "--", cost: "--", balance: "Log in to view your reward points.",
                  enabled: true },
                { tag: "empty catalogue", loggedIn: true, plan: null, label: "Loading...", cost: "Loading...", balance: "12.00",
                  enabled: false },
                { tag: "plan without id", loggedIn: true, plan: { id: 0, unit_price: 30, unit_time: "Month" },
                  label: "Loading...", cost: "Loading...", balance: "12.00", enabled: false },
                { tag: "plan ready", loggedIn: true, plan: { id: 5, unit_price: 12.5, unit_time: "Year" },
                  label: "1 yr", cost: "12.50 points", balance: "12.00", enabled: true },
                // A balance out of range reaches the page as NaN: the placeholder, no number.
                { tag: "balance out of range", loggedIn: true, points: NaN,
                  plan: { id: 5, unit_price: 12.5, unit_time: "Year" }, label: "1 yr", cost: "12.50 points",
                  balance: "--", enabled: true },
            ];
        }

        function test_optionRowAndButton(data) {
            if (data.loggedIn)
                setUpAccount(data.points === undefined ? 12 : data.points, data.plan);
            createPage();
            compare(findChild(child("optionButton"), "optionLabel").text, data.label);
            compare(findChild(child("optionButton"), "optionCost").text, data.cost);
            compare(child("pointsBalance").text, data.balance);
            compare(child("redeemButton").text, "Redeem");
            compare(child("redeemButton").enabled, data.enabled);
        }

        function test_loggedOutRedeemAsksForTheLogIn() {
            createPage();
            let asked = 0;
            page.loginRequested.connect(() => ++asked);
            clickOn(child("redeemButton"));
            compare(asked, 1);
            verify(!drawer.visible);
            verify(!flash.active);
        }

        // ---- Refusals before any request ----

        function test_refusals_data() {
            return [
                { tag: "fewer points than the cost", balance: 29.99, balanceMethod: true, text: "Insufficient balance",
                  flag: "redeemBalanceInsufficient" },
                { tag: "no balance payment method", balance: 45, balanceMethod: false, text: "Redemption unavailable",
                  flag: "redeemBalanceUnavailable" },
                { tag: "balance out of range", balance: NaN, balanceMethod: true, text: "Insufficient balance",
                  flag: "redeemBalanceInsufficient" },
            ];
        }

        function test_refusals(data) {
            setUpAccount(data.balance, monthlyPlan, data.balanceMethod);
            createPage();
            const button = child("redeemButton");
            clickOn(button);
            verify(page[data.flag]);
            compare(button.text, data.text);
            tryVerify(() => Qt.colorEqual(findChild(button, "actionButtonBackground").color, Theme.dangerColor));
            verify(flash.active);
            verify(!flash.success);
            compare(flash.title, "Redemption failed");
            compare(flash.message, data.text);
            verify(!drawer.visible);
            compare(store.calls, []);
            const timer = findChild(page, "redeemBalanceResetTimer");
            compare(timer.interval, 1600);
            verify(timer.running);
            tryCompare(page, data.flag, false, 5000);
            compare(button.text, "Redeem");
        }

        function test_balanceEqualToTheCostOpensTheDrawer() {
            setUpAccount(30, monthlyPlan);
            createPage();
            openDrawer();
            verify(drawer.pointsMode);
            compare(drawer.planTitle, "Monthly Pass");
            compare(drawer.planSubtitle, "30 points");
            verify(drawer.canSubmit);
            compare(drawer.errorMessage, "");
            // Falling below the cost while open disables the submit at once.
            auth.userBalance = 29;
            verify(!drawer.canSubmit);
            auth.userBalance = 30;
            store.hasBalancePaymentMethod = false;
            verify(!drawer.canSubmit);
        }

        // ---- Order and checkout ----

        function test_success() {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            openDrawer();
            orderSucceeds("R100");
            storeScript.steps["checkoutOrder"] = function () {
                storeScript.seenDuringCall.push(drawer.actionInProgress);
                store.balanceCheckoutCompleted("R100");
            };
            submit();

            compare(storeScript.seenDuringCall, [true, true], "in progress during both calls");
            const calls = testSupport.allCalls;
            compare(calls.slice(calls.indexOf("store.createBalanceOrder(5,1)")), ["store.createBalanceOrder(5,1)", 'store.checkoutOrder("R100","")',
                                           "auth.refreshUserInfo()", "subscribeHandler.fetchNodes()"]);
            verify(!page.redeemCheckoutInProgress);
            compare(page.redeemDrawerErrorMessage, "");
            tryCompare(drawer, "visible", false);
            verify(flash.success);
            compare(flash.title, "Redeemed");
            compare(flash.message, "Your subscription was redeemed. Refreshing your plan now...");
            // The new balance arrives with the profile.
            auth.userBalance = 15.5;
            compare(child("pointsBalance").text, "15.50");
        }

        function test_failuresOfTheRedemption_data() {
            return [
                { tag: "backend refusal of the order", call: "createBalanceOrder", error: "Plan is sold out",
                  drawerOpen: true, errorLine: "Plan is sold out", title: "Redemption failed", message: "Plan is sold out" },
                { tag: "markup in a backend message stays text", call: "createBalanceOrder", error: "<a href='x'>bad</a>",
                  drawerOpen: true, errorLine: "<a href='x'>bad</a>", title: "Redemption failed", message: "<a href='x'>bad</a>" },
                { tag: "checkout refused", call: "checkoutOrder", error: "Failed to checkout", drawerOpen: true,
                  errorLine: "Order failed. Please try again.", title: "Redemption failed", message: "Order failed. Please try again." },
                { tag: "time-out", call: "createBalanceOrder", error: "Connection timed out", drawerOpen: false,
                  errorLine: "", title: "Connection error", message: "Please restart the app and try again." },
                { tag: "no connection at checkout", call: "checkoutOrder", error: "Unable to connect to server",
                  drawerOpen: false, errorLine: "", title: "Connection error", message: "Please restart the app and try again." },
                { tag: "expired login", call: "createBalanceOrder", error: "Authentication expired, please log in again",
                  drawerOpen: false, errorLine: "", title: "Something went wrong",
                  message: "Please refresh this page and try again." },
            ];
        }

        function test_failuresOfTheRedemption(data) {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            openDrawer();
            if (data.call === "checkoutOrder")
                orderSucceeds("R7");
            storeScript.steps[data.call] = function () {
                store.operationFailed(data.error);
            };
            store.setResult(data.call, false);
            submit();

            verify(!page.redeemCheckoutInProgress);
            compare(page.redeemDrawerErrorMessage, data.errorLine);
            compare(drawer.errorMessage, data.errorLine);
            if (data.drawerOpen)
                verify(drawer.opened);
            else
                tryCompare(drawer, "visible", false);
            verify(flash.active);
            verify(!flash.success);
            compare(flash.title, data.title);
            compare(flash.message, data.message);
            verify(auth.calls.indexOf("refreshUserInfo()") === -1);
            verify(subscribeHandler.calls.indexOf("fetchNodes()") === -1);
            if (data.drawerOpen) {
                // Opening the drawer again starts without an error line.
                drawer.close();
                tryCompare(drawer, "visible", false);
                openDrawer();
                compare(drawer.errorMessage, "");
            }
        }

        // A checkout that answers with a payment page instead of paying from the balance ends the
        // redemption as a failure, never in a lasting "Processing...", and opens nothing.
        function test_checkoutWithAPaymentPageDoesNotHang() {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            openDrawer();
            orderSucceeds("R8");
            storeScript.steps["checkoutOrder"] = function () {
                store.checkoutReady("https://pay.brindlow.example/checkout/R8", "url", "", "", "");
            };
            submit();

            verify(!page.redeemCheckoutInProgress);
            verify(!drawer.actionInProgress);
            compare(page.redeemDrawerErrorMessage, "Redemption unavailable");
            verify(!flash.success);
            compare(flash.title, "Redemption failed");
            compare(urlRecorder.urls, []);
            verify(subscribeHandler.calls.indexOf("fetchNodes()") === -1);
            verify(child("rewardPullToRefresh").enabled === false, "the drawer is still open");
        }

        // Another store request that fails while the order is being created (a catalogue load, say)
        // is not the redemption's failure: its order is still checked out and paid.
        function test_unrelatedFailureDuringTheOrderDoesNotOrphanIt_data() {
            return [
                { tag: "a refused load", error: "Failed to fetch site config" },
                { tag: "a load that timed out", error: "Connection timed out" },
            ];
        }

        function test_unrelatedFailureDuringTheOrderDoesNotOrphanIt(data) {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            openDrawer();
            storeScript.steps["createBalanceOrder"] = function () {
                store.operationFailed(data.error);
                store.orderCreated("R9");
            };
            storeScript.steps["checkoutOrder"] = function () {
                store.balanceCheckoutCompleted("R9");
            };
            submit();

            compare(store.calls, ["createBalanceOrder(5,1)", 'checkoutOrder("R9","")']);
            verify(!page.redeemCheckoutInProgress);
            verify(flash.success);
            compare(flash.title, "Redeemed");
            verify(subscribeHandler.calls.indexOf("fetchNodes()") !== -1);
        }

        function test_signalsOfOtherOrdersChangeNothing() {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            store.orderCreated("S1");
            store.balanceCheckoutCompleted("S1");
            store.checkoutReady("https://pay.brindlow.example/S1", "url", "", "", "");
            compare(store.calls, []);
            verify(!flash.active);
            // Nor does a completion of another order while ours is checked out.
            openDrawer();
            orderSucceeds("R10");
            storeScript.steps["checkoutOrder"] = function () {
                store.balanceCheckoutCompleted("S2");
                store.operationFailed("Failed to checkout");
            };
            store.setResult("checkoutOrder", false);
            submit();
            verify(!flash.success);
            compare(page.redeemDrawerErrorMessage, "Order failed. Please try again.");
        }

        // ---- Failures while no redemption runs ----

        function test_failuresWhileIdle_data() {
            return [
                { tag: "time-out while shown", active: true, open: false, error: "Connection timed out",
                  flash: "Connection error", errorLine: "" },
                { tag: "time-out while hidden", active: false, open: false, error: "Connection timed out",
                  flash: "", errorLine: "" },
                { tag: "other failure, drawer closed", active: true, open: false, error: "Failed to fetch subscriptions",
                  flash: "", errorLine: "" },
                { tag: "other failure, drawer open", active: true, open: true, error: "Failed to fetch subscriptions",
                  flash: "Redemption failed", errorLine: "Failed to load data. Please try again." },
            ];
        }

        function test_failuresWhileIdle(data) {
            setUpAccount(45.5, monthlyPlan);
            createPage(true);
            if (data.open)
                openDrawer();
            page.manualRefreshInProgress = true;
            page.active = data.active;
            store.operationFailed(data.error);
            verify(!page.manualRefreshInProgress);
            compare(flash.active, data.flash !== "");
            if (data.flash !== "")
                compare(flash.title, data.flash);
            compare(page.redeemDrawerErrorMessage, data.errorLine);
        }

        function test_leavingThePageClosesTheDrawer() {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            openDrawer();
            page.active = false;
            tryCompare(drawer, "visible", false);
        }

        function test_languageSwitchWhileTheDrawerIsOpen() {
            setUpAccount(45.5, monthlyPlan);
            createPage();
            openDrawer();
            Translations.setLanguagePreference("zh");
            compare(drawer.planTitle, Translations.t("plan_month_card"));
            compare(drawer.planSubtitle, "30 " + Translations.t("points_unit"));
            compare(drawer.actionText, Translations.t("redeem"));
            verify(drawer.actionText !== "Redeem");
        }
    

        // ---- As a screen reader and the keyboard meet the redemption ----

        function test_accessible_data() {
            return [
                { tag: "points title", item: "pointsTitle", role: Accessible.Heading },
                { tag: "balance", item: "pointsBalance", role: Accessible.StaticText, name: "12.00" },
                { tag: "the option: term and cost", item: "optionButton", role: Accessible.StaticText,
                  name: "1 yr, 12.50 points" },
                { tag: "redeem", item: "redeemButton", role: Accessible.Button, name: "Redeem", disabled: false,
                  focusable: true },
                { tag: "redeem greyed while the catalogue loads", plan: null, item: "redeemButton", disabled: true },
                { tag: "the sheet: a dialog named by the plan", balance: 30, plan: "monthly", sheet: true,
                  role: Accessible.Dialog, name: "Monthly Pass" }
            ];
        }

        function test_accessible(data) {
            const plan = data.plan === null ? null : data.plan === "monthly" ? monthlyPlan
                : { id: 5, unit_price: 12.5, unit_time: "Year" };
            setUpAccount(data.balance || 12, plan);
            createPage();
            if (data.sheet)
                openDrawer();
            compareAccessible(data.sheet ? drawer.contentItem.parent : child(data.item), data);
        }

        // Return on Redeem opens the sheet at its start: the sheet holds the keyboard, so a second
        // Return or Space spends nothing; the next Tab reaches the sheet's Redeem with its ring,
        // whose Return then submits; Escape gives the keyboard back to the page's Redeem.
        function test_keyboardOpensTheSheetAtItsStart_data() {
            return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Space", key: Qt.Key_Space }];
        }

        function test_keyboardOpensTheSheetAtItsStart(data) {
            setUpAccount(30, monthlyPlan);
            createPage();
            const submitSpy = createTemporaryObject(spyComponent, root, { target: drawer,
                                                                          signalName: "submitRequested" });
            const redeem = child("redeemButton");
            verify(tabTo(redeem), "Tab reaches Redeem");
            keyClick(data.key);
            tryCompare(drawer, "opened", true);
            const sheetRedeem = findChild(drawer.contentItem, "checkoutSubmitButton");
            verify(drawer.activeFocus, "the sheet holds the keyboard");
            verify(!sheetRedeem.activeFocus, "its Redeem does not");
            keyClick(data.key);
            compare(submitSpy.count, 0, "a second key spends nothing");
            compare(store.calls.filter(call => call.startsWith("createBalanceOrder")).length, 0);
            keyClick(Qt.Key_Tab);
            verify(sheetRedeem.activeFocus, "the next Tab reaches the sheet's Redeem");
            verify(ringShown(sheetRedeem), "the keyboard's ring shows");
            keyClick(data.key);
            compare(submitSpy.count, 1, "pressed from the keyboard, it submits");
            keyClick(Qt.Key_Escape);
            tryCompare(drawer, "visible", false);
            tryCompare(redeem, "activeFocus", true);
        }
    }
}
