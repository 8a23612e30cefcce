import QtQuick
import QtQuick.Controls
import QtTest
import appclient

// The store page over a fake `store`: the terms and prices of the catalogue, its loading, the
// coupon flow in the checkout sheet, and the road of a purchase through the payment screen to a
// paid order, with the failures on the way and where each one shows.
//
// The store's order calls answer synchronously in the real program, raising their outcome signals
// inside the call; `react()` does the same with the fake: when the page makes a call named in
// `reactions`, the reaction runs before the call returns.
Item {
    id: window
    width: 480
    height: 860

    // The page lives here: a TestCase itself is never shown.
    Item {
        id: host
        anchors.fill: parent
    }

    // What opens the store, as a page's own button does through the shell: the keyboard goes along
    // to the page, shown by its ring when a key pressed the button. Below the page's content.
    Button {
        id: opener
        objectName: "storeOpener"
        anchors.bottom: parent.bottom
        text: "Reset Traffic"
        // As the shell does: once the click has been handled, on the next turn.
        onClicked: {
            const reason = focusOrigin.keyboard ? Qt.TabFocusReason : Qt.OtherFocusReason;
            Qt.callLater(() => root.page.takeKeyboardFocus(reason));
        }
    }

    AccessibleTestCase {
        id: root
        name: "StorePage"
        when: windowShown

        property var page: null
        property var reactions: ({})

        readonly property real gib: 1024 * 1024 * 1024
        readonly property var plans: [
            { id: 3, name: "VIP Monthly", unit_price: 12.99, unit_time: "Month", replacement: 9.9,
              discount: [{ quantity: 3, discount: 95 }, { quantity: 12, discount: 85 }],
              traffic: 200 * root.gib, reset_cycle: 1, device_limit: 3 },
            { id: 6, name: "VIP Annual", unit_price: 119, unit_time: "Year", replacement: 29.9, discount: [],
              traffic: 2048 * root.gib, reset_cycle: 3, device_limit: 3 }
        ]
        readonly property var methods: [
            { id: 1, name: "Alipay", platform: "alipay" },
            { id: 3, name: "Credit Card", platform: "stripe" }
        ]

        function react() {
            const calls = store.calls;
            if (calls.length === 0)
                return;
            const last = calls[calls.length - 1];
            const name = last.substring(0, last.indexOf("("));
            const reaction = root.reactions[name];
            if (reaction)
                reaction(JSON.parse("[" + last.substring(name.length + 1, last.length - 1) + "]"));
        }

        Component.onCompleted: store.callsChanged.connect(root.react)

        function init() {
            testSupport.reset();
            urlRecorder.clear();
            root.reactions = {};
            // The real store always answers a preview, before the call returns.
            root.answerPreviews(12.99, 12.99, 0);
            auth.isLoggedIn = true;
            store.currencySymbol = "$";
            store.plans = root.plans;
            store.paymentMethods = root.methods;
            store.hasStoreData = true;
            subscribeHandler.subscriptions = [{ id: 5101, subscribe_id: 3, replacement: 5, can_reset_traffic: true }];
        }

        function cleanup() {
            if (root.page)
                root.page.destroy();
            root.page = null;
            host.visible = true;
            wait(0);
        }

        function createPage(active) {
            root.page = Qt.createQmlObject("import appclient\nStorePage { anchors.fill: parent; paymentPollInterval: 40 }",
                                           host);
            store.clearCalls();
            root.page.active = active !== false;
            // Rows are placed when the scene is next polished; a click before that finds them stacked.
            waitForRendering(window);
            return root.page;
        }

        function part(name) {
            // Rows by the repeater: a rebuilt catalogue leaves its old rows around until they go.
            if (name.startsWith("planRow") && name !== "planRows")
                return findChild(root.page, "planRows").itemAt(Number(name.substring(7)));
            const drawer = findChild(root.page, "purchaseDrawer");
            const dialog = findChild(root.page, "noRefundDialog");
            const item = findChild(root.page, name) || findChild(drawer.contentItem, name)
                    || findChild(dialog.contentItem, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function rowTexts(index) {
            const row = root.part("planRow" + index);
            const struck = findChild(row, "planOriginalPrice");
            return [findChild(row, "planLabel").text, row.badgeLabel, findChild(row, "planSubLabel").text,
                    findChild(row, "planPrice").text, struck.visible ? struck.text : ""];
        }

        // Previews answer with the catalogue price unless a case says otherwise.
        function answerPreviews(amount, price, discount) {
            root.reactions.preCreateOrder = function () {
                store.calculatedAmount = amount;
                store.calculatedPrice = price;
                store.couponDiscount = discount;
                store.preOrderChanged();
            };
        }

        // Picks a term, acknowledges the terms and waits for the sheet.
        function openCheckout(row) {
            clickOn(root.part("planRow" + row));
            tryCompare(root.part("noRefundDialog"), "opened", true);
            clickOn(root.part("noRefundUnderstandButton"));
            tryCompare(root.part("purchaseDrawer"), "opened", true);
        }

        function submit() {
            clickOn(root.part("checkoutSubmitButton"));
        }

        // The checkout of order `orderNo` answers with `answer` (checkoutReady's arguments, or a
        // function of its own).
        function orderAnswers(orderNo, answer) {
            root.reactions.createOrder = () => store.orderCreated(orderNo);
            root.reactions.createResetTrafficOrder = () => store.orderCreated(orderNo);
            root.reactions.checkoutOrder = typeof answer === "function" ? answer : () => store.checkoutReady.apply(store, answer);
        }

        function overlayTexts() {
            return [root.part("paymentTitle").text, root.part("paymentMessage").text];
        }

        function flashTexts() {
            const flash = root.part("storeFlash");
            return flash.active ? [flash.title, flash.message] : [];
        }

        function test_termsAndPrices_data() {
            return [
                { tag: "unit prices", symbol: "$", previews: {}, rows: [
                      ["Monthly Pass", "", "1 mo · ¥0.43 / day", "¥12.99", ""],
                      ["Quarterly Pass", "Hot", "3 mo · ¥0.43 / day", "¥38.97", ""],
                      ["Annual Pass", "Hot", "12 mo · ¥0.43 / day", "¥155.88", ""],
                      ["1 yr", "", "1 yr · ¥0.33 / day", "¥119.00", ""]] },
                { tag: "backend discount", symbol: "€", previews: { "getOrderPreview(3,3,1)": { price: 38.97, amount: 35 } },
                  rows: [["Monthly Pass", "", "1 mo · €0.43 / day", "€12.99", ""],
                         ["Quarterly Pass", "Hot", "3 mo · €0.39 / day", "€35.00", "€38.97"],
                         ["Annual Pass", "Hot", "12 mo · €0.43 / day", "€155.88", ""],
                         ["1 yr", "", "1 yr · €0.33 / day", "€119.00", ""]] },
                { tag: "preview without discount", symbol: "", previews: { "getOrderPreview(6,1,1)": { price: 110, amount: 110 } },
                  rows: [["Monthly Pass", "", "1 mo · ¥0.43 / day", "¥12.99", ""],
                         ["Quarterly Pass", "Hot", "3 mo · ¥0.43 / day", "¥38.97", ""],
                         ["Annual Pass", "Hot", "12 mo · ¥0.43 / day", "¥155.88", ""],
                         ["1 yr", "", "1 yr · ¥0.30 / day", "¥110.00", ""]] }
            ];
        }

        function test_termsAndPrices(data) {
            store.currencySymbol = data.symbol;
            root.createPage();
            for (const call in data.previews)
                store.setResult(call, data.previews[call]);
            store.orderPreviewRevision += 1;
            compare(root.part("planRows").count, data.rows.length);
            for (let i = 0; i < data.rows.length; ++i)
                compare(root.rowTexts(i), data.rows[i], "row " + i);
            compare(root.part("planCapacityText").text, "Monthly 200 GB traffic · Allows up to 3 devices");
            compare(root.part("noRefundNote").visible, true);
        }

        // The page's rules, as its members answer them ("en" unless a row names another language).
        // A row with `row` is called with that catalogue item (the Quarterly Pass of VIP Monthly).
        function test_members_data() {
            return [
                { tag: "no traffic", call: "formatTrafficBytes", args: [0], result: "Unlimited traffic" },
                { tag: "bytes", call: "formatTrafficBytes", args: [512], result: "512 B" },
                { tag: "50 GiB", call: "formatTrafficBytes", args: [50 * root.gib], result: "50.0 GB" },
                { tag: "100 GiB", call: "formatTrafficBytes", args: [100 * root.gib], result: "100 GB" },
                { tag: "any number of devices", call: "deviceLimitLabel", args: [0], result: "Allows unlimited devices" },
                { tag: "three devices", call: "deviceLimitLabel", args: [3], result: "Allows up to 3 devices" },
                { tag: "a yearly allowance", call: "trafficAllowanceLabel",
                  args: [{ traffic: 1024 * root.gib, reset_cycle: 3 }], result: "Yearly 1.0 TB traffic" },
                { tag: "a monthly allowance", call: "trafficAllowanceLabel",
                  args: [{ traffic: 200 * root.gib, reset_cycle: 1 }], result: "Monthly 200 GB traffic" },
                { tag: "months", call: "planDurationLabel", args: ["Month", "en"], result: "mo" },
                { tag: "years in Chinese", call: "planDurationLabel", args: ["year", "zh-Hant"], result: "年" },
                { tag: "weeks", call: "planDurationLabel", args: ["周", "en"], result: "wk" },
                { tag: "days in Chinese", call: "planDurationLabel", args: ["天", "zh"], result: "天" },
                { tag: "an unknown unit", call: "planDurationLabel", args: [" foo ", "en"], result: "foo" },
                { tag: "no unit", call: "planDurationLabel", args: ["", "en"], result: "" },
                { tag: "a quantity", call: "planQuantityLabel", args: [3, "month", "en"], result: "3 mo" },
                { tag: "a quantity in Chinese", call: "planQuantityLabel", args: [3, "month", "zh"], result: "3月" },
                { tag: "a pass", call: "planOptionTitle", args: [3, "Month", "en"], result: "Quarterly Pass" },
                { tag: "a year", call: "planOptionTitle", args: [1, "Year", "en"], result: "1 yr" },
                { tag: "marked hot", call: "badgeLabelFor", row: 1, result: "Hot" },
                { tag: "not marked", call: "badgeLabelFor", args: [{ quantity: 1 }], result: "" },
                { tag: "a term and its day", call: "planSubLabel", row: 1, result: "3 mo · ¥0.43 / day" },
                { tag: "a price without preview", call: "displayPriceForPlanItem", row: 1, result: 38.97 },
                { tag: "its list price", call: "originalPriceForPlanItem", row: 1, result: 38.97 },
                { tag: "no backend discount", call: "hasBackendDiscountForPlanItem", row: 1, result: false },
                { tag: "no preview yet", call: "previewForPlanItem", row: 1, result: {} },
                { tag: "a wallet", call: "paymentKey", args: [{ platform: "WxPay" }], result: "wechat" },
                { tag: "no jump on the desktop", call: "shouldUseAndroidJumpCheckout", args: [{ platform: "alipay" }],
                  result: false },
                { tag: "no device on the desktop", call: "checkoutDeviceForPayment", args: [{ platform: "alipay" }],
                  result: "" },
                { tag: "a QR checkout's text", call: "checkoutUrlForPlatform", args: ["", "qr", "", "weixin://x", ""],
                  result: "weixin://x" },
                { tag: "the payment page first", call: "checkoutUrlForPlatform",
                  args: ["https://pay.example/c", "url", "https://pay.example/p", "", ""], result: "https://pay.example/c" },
                { tag: "a coupon error", call: "localizedCouponError", args: ["COUPON expired"],
                  result: "Invalid coupon code" },
                { tag: "another error", call: "localizedCouponError", args: ["Not logged in"],
                  result: Translations.t("error_auth_required") },
                { tag: "the screen's title at rest", call: "paymentOverlayTitle", args: [],
                  result: "Payment in progress" },
                { tag: "the screen's message at rest", call: "paymentOverlayMessage", args: [],
                  result: "Complete the payment in your browser. We will update this screen automatically." },
                { tag: "not terminal at rest", call: "paymentOverlayIsTerminal", args: [], result: false },
                { tag: "the chosen row's fill", call: "rowBackground", args: [true, false, false],
                  color: Theme.activeBackgroundColor },
                { tag: "a pressed row's fill", call: "rowBackground", args: [false, false, true],
                  color: Theme.hoverBackgroundColor }
            ];
        }

        function test_members(data) {
            root.createPage();
            const args = data.row !== undefined ? [root.page.catalogPlanOptions[data.row]] : data.args;
            const result = root.page[data.call].apply(root.page, args);
            if (data.color !== undefined)
                verify(Qt.colorEqual(result, data.color), String(result));
            else
                compare(result, data.result);
        }

        // The purchase road's members act on the page: the terms asked for, the payment screen
        // shown, told and closed.
        function test_purchaseRoadMembers() {
            root.createPage();
            root.page.requestNoRefundConfirmation("plan");
            tryCompare(root.part("noRefundDialog"), "opened", true);
            compare(root.page.pendingCheckoutMode, "plan");
            root.page.proceedAfterNoRefundConfirmation();
            tryCompare(root.part("noRefundDialog"), "visible", false);
            compare(root.page.pendingCheckoutMode, "");

            root.page.showPaymentOverlay("failed", "Plan sold out");
            compare([root.page.paymentOverlayOpen, root.page.paymentState], [true, "failed"]);
            compare([root.page.paymentOverlayTitle(), root.page.paymentOverlayMessage()], ["Payment failed", "Plan sold out"]);
            verify(root.page.paymentOverlayIsTerminal());
            root.page.resetPaymentOverlay();
            compare([root.page.paymentOverlayOpen, root.page.paymentState], [false, "idle"]);

            root.page.showConnectionRestartFlash();
            compare(root.flashTexts(), ["Connection error", "Please restart the app and try again."]);
            root.page.showAuthExpiredFlash("");
            compare(root.flashTexts(), ["Something went wrong", "Please refresh this page and try again."]);
        }

        function test_termsInChinese() {
            root.createPage();
            Translations.currentLanguage = "zh-Hant";
            compare(root.rowTexts(1), [Translations.t("plan_quarter_card"), "热门", "3月 · ¥0.43 / 天", "¥38.97", ""]);
            compare(root.rowTexts(3), ["1年", "", "1年 · ¥0.33 / 天", "¥119.00", ""]);
        }

        function test_loadingWithData() {
            root.createPage();
            compare(store.calls, ["fetchOrderPreview(3,1,1)", "fetchOrderPreview(3,3,1)", "fetchOrderPreview(3,12,1)",
                                  "fetchOrderPreview(6,1,1)"]);
            compare(root.page.showingPageLoading, false);
        }

        function test_loadingWithoutData() {
            store.hasStoreData = false;
            // Judged before the first frame: its drawing could outlast the load's short delay on a
            // busy machine.
            root.page = Qt.createQmlObject("import appclient\nStorePage { anchors.fill: parent }", host);
            store.clearCalls();
            root.page.active = true;
            compare(root.page.showingPageLoading, true, "covered from the moment the load is scheduled");
            compare(store.calls, []);
            tryCompare(store, "calls", ["ensureStoreData()", "fetchOrderPreview(3,1,1)", "fetchOrderPreview(3,3,1)",
                                        "fetchOrderPreview(3,12,1)", "fetchOrderPreview(6,1,1)"]);
        }

        function test_leavingBeforeTheLoadStartsLoadsNothing() {
            store.hasStoreData = false;
            // Shown and left within one turn of the event loop: no frame in between, whose drawing
            // could outlast the load's short delay on a busy machine.
            root.page = Qt.createQmlObject("import appclient\nStorePage { anchors.fill: parent }", host);
            store.clearCalls();
            root.page.active = true;
            verify(root.page.showingPageLoading, "the load was scheduled");
            root.page.active = false;
            compare(root.page.showingPageLoading, false);
            wait(400);
            verify(store.calls.indexOf("ensureStoreData()") < 0);
        }

        function test_couponFlow() {
            root.createPage();
            root.answerPreviews(12.99, 12.99, 0);
            root.openCheckout(0);
            compare(store.calls.slice(-1), ["preCreateOrder(3,1,1,\"\")"]);
            compare(findChild(root.part("totalLine"), "amountValue").text, "¥12.99");
            compare(root.part("subtotalLine").visible, false);

            root.answerPreviews(11.69, 12.99, 1.3);
            root.part("couponField").text = " WELCOME10 ";
            clickOn(root.part("applyCouponButton"));
            compare(store.calls.slice(-1), ["preCreateOrder(3,1,1,\"WELCOME10\")"]);
            compare(root.page.appliedCoupon, "WELCOME10");
            compare([findChild(root.part("subtotalLine"), "amountValue").text,
                     findChild(root.part("discountLine"), "amountValue").text,
                     findChild(root.part("totalLine"), "amountValue").text], ["¥12.99", "-¥1.30", "¥11.69"]);
            compare(root.part("checkoutSubtitle").text, "¥11.69");

            // A refused code: the coupon text, and the last good breakdown stays.
            root.reactions.preCreateOrder = () => store.operationFailed("Coupon does not exist");
            store.setResult("preCreateOrder", false);
            root.part("couponField").text = "SPRING2025";
            clickOn(root.part("applyCouponButton"));
            compare(root.part("checkoutErrorText").text, "Invalid coupon code");
            compare(root.page.appliedCoupon, "WELCOME10");
            compare(findChild(root.part("totalLine"), "amountValue").text, "¥11.69");
            compare(root.page.couponApplyInProgress, false);

            // Editing the code clears the error; an empty code takes the coupon off.
            clickOn(root.part("couponField"));
            keyClick(Qt.Key_Backspace);
            compare(root.part("checkoutErrorText").visible, false);
            store.setResult("preCreateOrder", true);
            root.answerPreviews(12.99, 12.99, 0);
            root.part("couponField").text = "";
            clickOn(root.part("applyCouponButton"));
            compare(store.calls.slice(-1), ["preCreateOrder(3,1,1,\"\")"]);
            compare(root.page.appliedCoupon, "");
            compare(root.part("discountLine").visible, false);
        }

        function test_purchaseIsFollowedToPaid() {
            root.createPage();
            root.answerPreviews(11.69, 12.99, 1.3);
            root.openCheckout(0);
            root.part("couponField").text = "WELCOME10";
            clickOn(root.part("applyCouponButton"));
            // Another method is priced again with the applied coupon; the order goes with both.
            clickOn(root.part("paymentRow1"));
            tryCompare(root.part("purchaseDrawer"), "previewLoading", false);
            compare(store.calls.slice(-1), ["preCreateOrder(3,1,3,\"WELCOME10\")"]);
            root.orderAnswers("A1", ["https://pay.example/A1", "url", "", "", ""]);
            store.clearCalls();
            root.submit();

            compare(store.calls, ["createOrder(3,1,3,\"WELCOME10\")", "checkoutOrder(\"A1\",\"\")", "fetchOrderStatus(\"A1\")"]);
            compare(urlRecorder.urls, ["https://pay.example/A1"]);
            compare(root.page.paymentOverlayOpen, true);
            compare(root.page.paymentState, "waiting");
            compare(root.overlayTexts(), ["Payment in progress",
                                          "Complete the payment in your browser. We will update this screen automatically."]);
            compare(root.part("paymentOrderNo").text, "A1");
            compare(root.part("paymentReturnButton").visible, true);
            tryCompare(root.part("purchaseDrawer"), "visible", false);

            // The store is asked again on every tick; a pending order keeps the screen waiting.
            tryVerify(() => store.calls.filter(call => call === "fetchOrderStatus(\"A1\")").length >= 3);
            store.orderStatusUpdated("A1", 1);
            compare(root.page.paymentState, "waiting");
            store.orderStatusUpdated("B7", 2);
            compare(root.page.paymentState, "waiting", "another order changes nothing");

            const journal = testSupport.allCalls.length;
            store.orderStatusUpdated("A1", 2);
            compare(root.page.paymentState, "success");
            compare(root.overlayTexts(), ["Payment successful", "Your payment was processed. Refreshing your subscription now..."]);
            compare(testSupport.allCalls.slice(journal, journal + 3),
                    ["auth.refreshUserInfo()", "subscribeHandler.fetchNodes()", "store.refreshStoreData()"]);
            const polled = store.calls.length;
            wait(150);
            compare(store.calls.length, polled, "no more status requests once paid");

            clickOn(root.part("paymentOkButton"));
            compare(root.page.paymentOverlayOpen, false);
            compare(root.page.paymentState, "idle");
            compare(store.calls.slice(-1), ["cancelOrderStatusPolling()"]);
        }

        function test_statusOutcomes_data() {
            return [
                { tag: "failed order", status: 3, state: "failed",
                  texts: ["Payment failed", "The payment could not be completed. Please try again."] },
                { tag: "closed order", status: 4, state: "failed",
                  texts: ["Payment failed", "The payment could not be completed. Please try again."] },
                { tag: "finished order", status: 5, state: "success",
                  texts: ["Payment successful", "Your payment was processed. Refreshing your subscription now..."] }
            ];
        }

        function test_statusOutcomes(data) {
            root.createPage();
            root.openCheckout(3);
            root.orderAnswers("A2", ["https://pay.example/A2", "url", "", "", ""]);
            root.submit();
            store.orderStatusUpdated("A2", data.status);
            compare(root.page.paymentState, data.state);
            compare(root.overlayTexts(), data.texts);
            compare(root.part("paymentOkButton").visible, true);
            compare(root.part("paymentOrderNo").visible, false);
        }

        // A lost or slow answer while the buyer pays is shown and asked again; only the attempt
        // limit ends the wait. An expired session does end it.
        function test_statusRequestFailures() {
            root.createPage();
            root.openCheckout(0);
            root.orderAnswers("A3", ["https://pay.example/A3", "url", "", "", ""]);
            root.submit();
            store.orderStatusFailed("A3", "Connection timed out");
            compare(root.page.paymentState, "waiting");
            compare(root.page.paymentOverlayOpen, true);
            compare(root.part("paymentMessage").text, Translations.t("error_timeout"));
            store.orderStatusFailed("A3", "Unable to connect to server");
            store.orderStatusFailed("A3", "Failed to fetch order status");
            compare(root.part("paymentMessage").text, "Failed to fetch order status");
            compare(root.flashTexts(), []);
            const before = store.calls.length;
            tryVerify(() => store.calls.length >= before + 2, 2000, "polling goes on");
            store.orderStatusUpdated("A3", 1);
            compare(root.part("paymentMessage").text,
                    "Complete the payment in your browser. We will update this screen automatically.");

            // The limit: the hundredth request is the last, the tick after it ends the wait.
            root.page.paymentPollAttempts = 99;
            tryCompare(root.page, "paymentState", "timeout");
            compare(root.page.paymentPollAttempts, 100);
            compare(root.overlayTexts(), ["Still waiting for payment",
                                          "We have not received payment confirmation yet. You can check again later from the store."]);
            // A paid answer after the wait still counts.
            store.orderStatusUpdated("A3", 2);
            compare(root.page.paymentState, "success");
        }

        function test_expiredSessionWhileWaiting() {
            root.createPage();
            root.openCheckout(0);
            root.orderAnswers("A4", ["https://pay.example/A4", "url", "", "", ""]);
            root.submit();
            store.orderStatusFailed("A4", "Authentication expired, please log in again");
            compare(root.page.paymentOverlayOpen, false);
            compare(root.flashTexts(), ["Something went wrong", "Please refresh this page and try again."]);
            const polled = store.calls.length;
            wait(150);
            compare(store.calls.length, polled, "polling stopped");
        }

        function test_pollingPausesWithThePage() {
            root.createPage();
            root.openCheckout(0);
            root.orderAnswers("A5", ["https://pay.example/A5", "url", "", "", ""]);
            root.submit();
            root.page.menuOpen = true;
            const attempts = root.page.paymentPollAttempts;
            wait(150);
            compare(root.page.paymentPollAttempts, attempts);
            root.page.menuOpen = false;
            tryVerify(() => root.page.paymentPollAttempts > attempts);
            root.page.active = false;
            const kept = root.page.paymentPollAttempts;
            wait(150);
            compare(root.page.paymentPollAttempts, kept);
            compare(root.page.paymentOverlayOpen, true);
            root.page.active = true;
            tryVerify(() => root.page.paymentPollAttempts > kept);

            clickOn(root.part("paymentReturnButton"));
            compare(root.page.paymentOverlayOpen, false);
            compare(root.page.selectedSubIndex, 0, "the chosen term stays");
            compare(root.part("purchaseDrawer").visible, false);
        }

        function test_orderFailures_data() {
            return [
                { tag: "order refused", failIn: "createOrder", error: "Failed to create order", overlay: true,
                  texts: ["Payment failed", "Order failed. Please try again."], flash: [] },
                { tag: "backend text as it came", failIn: "createOrder", error: "<b>Plan sold out</b>", overlay: true,
                  texts: ["Payment failed", "<b>Plan sold out</b>"], flash: [] },
                { tag: "no reason given", failIn: "createOrder", error: "", overlay: true,
                  texts: ["Payment failed", "Something went wrong. Please try again."], flash: [] },
                { tag: "checkout without address", failIn: "checkoutOrder", error: "No checkout URL in response",
                  overlay: true, texts: ["Payment failed", "Checkout link is unavailable. Please try again."], flash: [] },
                // The flash explains; the screen is not raised again over it when the call returns.
                { tag: "expired session", failIn: "createOrder", error: "Authentication expired, please log in again",
                  overlay: false, flash: ["Something went wrong", "Please refresh this page and try again."] },
                { tag: "connection", failIn: "checkoutOrder", error: "Connection timed out", overlay: false,
                  flash: ["Connection error", "Please restart the app and try again."] }
            ];
        }

        function test_orderFailures(data) {
            root.createPage();
            root.openCheckout(0);
            root.reactions.createOrder = () => store.orderCreated("A6");
            root.reactions[data.failIn] = function () {
                if (data.error !== "")
                    store.operationFailed(data.error);
            };
            if (data.failIn === "createOrder")
                store.setResult("createOrder", false);
            else
                store.setResult("checkoutOrder", false);
            root.submit();
            compare(root.page.paymentOverlayOpen, data.overlay);
            if (data.overlay) {
                compare(root.page.paymentState, "failed");
                compare(root.overlayTexts(), data.texts);
                compare(root.part("paymentMessage").textFormat, Text.PlainText);
            }
            compare(root.flashTexts(), data.flash);
            compare(root.page.purchaseInProgress, false);
            compare(urlRecorder.urls, []);
        }

        function test_checkoutAddresses_data() {
            return [
                { tag: "payment page", answer: ["", "url", "https://pay.example/p", "", ""], opened: ["https://pay.example/p"] },
                { tag: "QR text of a qr checkout", answer: ["", "qr", "", "weixin://wxpay/bizpayurl?pr=1", ""],
                  opened: ["weixin://wxpay/bizpayurl?pr=1"] },
                { tag: "payment app", answer: ["", "", "", "", "alipays://platformapi/startapp?x=1"],
                  opened: ["alipays://platformapi/startapp?x=1"] },
                // A QR text of another checkout is not an address: nothing opens, the line says so.
                { tag: "QR text of another checkout", answer: ["", "url", "", "weixin://wxpay/1", ""], opened: [] }
            ];
        }

        function test_checkoutAddresses(data) {
            root.createPage();
            root.openCheckout(0);
            root.orderAnswers("A7", data.answer);
            root.submit();
            compare(urlRecorder.urls, data.opened);
            if (data.opened.length > 0) {
                compare(root.page.paymentState, "waiting");
                return;
            }
            compare(root.page.paymentOverlayOpen, false);
            compare(root.part("storeErrorText").text, "Checkout link is unavailable. Please try again.");
            tryCompare(root.part("storeErrorText"), "visible", true);
            compare(store.calls.filter(call => call.startsWith("fetchOrderStatus")), []);
        }

        function test_balanceCheckoutEndsPaid() {
            root.createPage();
            root.openCheckout(0);
            root.orderAnswers("B1", () => store.balanceCheckoutCompleted("B1"));
            const journal = testSupport.allCalls.length;
            root.submit();
            compare(root.page.paymentOverlayOpen, true);
            compare(root.page.paymentState, "success");
            compare(root.part("paymentOkButton").visible, true);
            const after = testSupport.allCalls.slice(journal);
            verify(after.indexOf("auth.refreshUserInfo()") >= 0);
            verify(after.indexOf("subscribeHandler.fetchNodes()") >= 0);
            verify(after.indexOf("store.refreshStoreData()") >= 0);
            compare(urlRecorder.urls, []);
            compare(store.calls.filter(call => call.startsWith("fetchOrderStatus")), []);
        }

        // The backend prices the order itself: a click that reaches the sheet while its preview
        // waits for the backend places it, with the coupon already applied (not the one the
        // preview is asked for).
        function test_submitWhileAPriceIsWorkedOut() {
            root.createPage();
            root.openCheckout(0);
            root.orderAnswers("A8", ["https://pay.example/A8", "url", "", "", ""]);
            root.reactions.preCreateOrder = function () {
                verify(root.part("checkoutSubmitButton").enabled);
                root.part("purchaseDrawer").submitRequested();
            };
            root.part("couponField").text = "SAVE2";
            clickOn(root.part("applyCouponButton"));
            compare(store.calls.filter(call => call.startsWith("createOrder")), ["createOrder(3,1,1,\"\")"]);
            compare(urlRecorder.urls, ["https://pay.example/A8"]);
            compare(root.page.paymentState, "waiting");
        }

        // Every preview fails: the sheet opens without the failure's text, shows the term's
        // catalogue figures, and Purchase places the order, which the backend prices.
        function test_failedPreviewsStillTakeTheOrder() {
            root.reactions.preCreateOrder = () => store.operationFailed("Failed to calculate order");
            store.setResult("preCreateOrder", false);
            root.createPage();
            root.openCheckout(0);
            compare(root.part("checkoutErrorText").text, "");
            compare(root.part("storeErrorText").text, "");
            compare(findChild(root.part("totalLine"), "amountValue").text, "¥12.99");
            compare(root.part("checkoutSubtitle").text, "¥12.99");
            verify(root.part("checkoutSubmitButton").enabled);
            root.orderAnswers("A10", ["https://pay.example/A10", "url", "", "", ""]);
            store.clearCalls();
            root.submit();
            compare(store.calls.filter(call => call.startsWith("createOrder")), ["createOrder(3,1,1,\"\")"]);
            compare(urlRecorder.urls, ["https://pay.example/A10"]);
            compare(root.page.paymentState, "waiting");
        }

        // Each method has its fee: a new choice is priced again once the choices settle. Until the
        // chosen method is priced (or when the backend will not price it) the sheet keeps the last
        // breakdown, and Purchase stays enabled.
        function test_methodChoicePricesAgain() {
            root.createPage();
            const totals = { 1: 12.99, 3: 13.31 };
            root.reactions.preCreateOrder = function (args) {
                store.calculatedAmount = totals[args[2]];
                store.calculatedPrice = 12.99;
                store.couponDiscount = 0;
                store.preOrderChanged();
            };
            root.openCheckout(0);
            const total = () => findChild(root.part("totalLine"), "amountValue").text;
            compare(total(), "¥12.99");
            store.clearCalls();

            // Quick choices make one request, for the last one.
            clickOn(root.part("paymentRow1"));
            clickOn(root.part("paymentRow0"));
            clickOn(root.part("paymentRow1"));
            verify(root.part("checkoutSubmitButton").enabled);
            verify(root.part("totalLine").busy);
            tryCompare(root.part("purchaseDrawer"), "previewLoading", false);
            compare(store.calls, ["preCreateOrder(3,1,3,\"\")"]);
            compare(total(), "¥13.31");
            compare(root.part("checkoutSubtitle").text, "¥13.31");

            // The backend will not price the other method: the choice stays, the reason shows, and
            // the last breakdown (the card's) stays with it.
            store.clearCalls();
            root.reactions.preCreateOrder = () => store.operationFailed("Payment method is not available");
            store.setResult("preCreateOrder", false);
            clickOn(root.part("paymentRow0"));
            tryCompare(root.part("checkoutErrorText"), "text", "Payment method is not available");
            compare(root.page.selectedPaymentIndex, 0);
            compare(store.calls, ["preCreateOrder(3,1,1,\"\")"]);
            compare(total(), "¥13.31");
            compare(root.part("checkoutSubtitle").text, "¥13.31");
            verify(!root.part("totalLine").busy);
            verify(root.part("checkoutSubmitButton").enabled);
            root.orderAnswers("A9", ["https://pay.example/A9", "url", "", "", ""]);
            root.submit();
            compare(store.calls.filter(call => call.startsWith("createOrder")), ["createOrder(3,1,1,\"\")"]);
        }

        // The sheet's breakdown as it reads: subtotal, coupon discount, total ("" for a hidden line).
        function breakdown() {
            const shown = name => root.part(name).visible ? findChild(root.part(name), "amountValue").text : "";
            return [shown("subtotalLine"), shown("discountLine"), shown("totalLine")];
        }

        // With a coupon applied, another method is chosen: while its figures are on their way, and
        // for good when the backend will not give them, the sheet keeps the last breakdown, coupon
        // and all, never a price without the coupon; the order goes with the new method and the
        // coupon.
        function test_couponStaysWhileAnotherMethodIsPriced_data() {
            return [
                { tag: "priced", lines: ["¥13.31", "-¥1.33", "¥11.98"], error: "" },
                { tag: "refused", refusal: "Payment method is not available",
                  lines: ["¥12.99", "-¥1.30", "¥11.69"], error: "Payment method is not available" },
                { tag: "refused without a reason", refusal: "", lines: ["¥12.99", "-¥1.30", "¥11.69"],
                  error: "" }
            ];
        }

        function test_couponStaysWhileAnotherMethodIsPriced(data) {
            root.createPage();
            root.answerPreviews(11.69, 12.99, 1.3);
            root.openCheckout(0);
            root.part("couponField").text = "WELCOME10";
            clickOn(root.part("applyCouponButton"));
            const last = ["¥12.99", "-¥1.30", "¥11.69"];
            compare(root.breakdown(), last);

            let whileWaiting = [];
            store.setResult("preCreateOrder", data.refusal === undefined);
            root.reactions.preCreateOrder = function () {
                whileWaiting = root.breakdown().concat([root.part("checkoutSubtitle").text]);
                if (data.refusal !== undefined) {
                    if (data.refusal !== "")
                        store.operationFailed(data.refusal);
                    return;
                }
                store.calculatedAmount = 11.98;
                store.calculatedPrice = 13.31;
                store.couponDiscount = 1.33;
                store.preOrderChanged();
            };
            store.clearCalls();
            clickOn(root.part("paymentRow1"));
            // Chosen, not yet asked: the choices may still move on.
            verify(root.part("totalLine").busy);
            compare(root.breakdown(), last);
            tryCompare(root.part("purchaseDrawer"), "previewLoading", false);
            compare(store.calls, ["preCreateOrder(3,1,3,\"WELCOME10\")"]);
            compare(whileWaiting, last.concat(["¥11.69"]), "while the backend prices it");
            compare(root.breakdown(), data.lines);
            compare(root.part("checkoutSubtitle").text, data.lines[2]);
            compare(root.part("checkoutErrorText").text, data.error);
            compare(root.page.selectedPaymentIndex, 1);
            compare(root.page.appliedCoupon, "WELCOME10");

            verify(root.part("checkoutSubmitButton").enabled);
            root.orderAnswers("A11", ["https://pay.example/A11", "url", "", "", ""]);
            store.clearCalls();
            root.submit();
            compare(store.calls.filter(call => call.startsWith("createOrder")), ["createOrder(3,1,3,\"WELCOME10\")"]);
        }

        function test_trafficReset() {
            root.createPage();
            const card = root.part("resetTrafficCard");
            compare(card.visible, true);
            compare(findChild(card, "resetTrafficPrice").text, "¥9.90", "the catalogue plan's reset price wins");

            // Escape on the terms leaves reset mode.
            clickOn(card);
            tryCompare(root.part("noRefundDialog"), "opened", true);
            compare(root.page.resetTrafficMode, true);
            keyClick(Qt.Key_Escape);
            tryCompare(root.part("noRefundDialog"), "visible", false);
            compare(root.page.resetTrafficMode, false);
            compare(root.part("purchaseDrawer").visible, false);

            clickOn(card);
            tryCompare(root.part("noRefundDialog"), "opened", true);
            clickOn(root.part("noRefundUnderstandButton"));
            tryCompare(root.part("purchaseDrawer"), "opened", true);
            compare(root.part("checkoutTitle").text, "Reset current plan traffic");
            compare(root.part("couponField").visible, false);
            compare(findChild(root.part("totalLine"), "amountValue").text, "¥9.90");
            root.orderAnswers("R1", ["https://pay.example/R1", "url", "", "", ""]);
            store.clearCalls();
            root.submit();
            compare(store.calls.slice(0, 2), ["createResetTrafficOrder(5101,1)", "checkoutOrder(\"R1\",\"\")"]);

            // The subscription loses its reset while nothing is open: the offer goes.
            subscribeHandler.subscriptions = [{ id: 5101, subscribe_id: 9, replacement: 0, can_reset_traffic: true }];
            compare(card.visible, false);
        }

        function test_otherPagesStoreSignals() {
            root.createPage();
            store.clearCalls();
            store.orderCreated("REWARD1");
            store.balanceCheckoutCompleted("REWARD1");
            compare(root.page.paymentOverlayOpen, false);
            compare(store.calls, []);
            root.page.active = false;
            store.operationFailed("Connection timed out");
            compare(root.flashTexts(), []);
            compare(root.part("storeErrorText").text, "");
        }

        function test_loadFailureShowsInline() {
            root.createPage();
            store.operationFailed("Failed to fetch subscriptions");
            compare(root.part("storeErrorText").text, "Failed to load data. Please try again.");
            compare(root.part("storeErrorText").textFormat, Text.PlainText);
        }
    

        // ---- As a screen reader and the keyboard meet the store ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "reset heading", item: "resetTrafficHeading", role: Accessible.Heading, name: t("reset_traffic") },
                { tag: "reset offer", item: "resetTrafficCard", role: Accessible.Button,
                  name: "Reset current plan traffic, \u00a59.90", description: t("reset_traffic_subtitle"),
                  focusable: true },
                { tag: "plans heading", item: "availablePlansHeading", role: Accessible.Heading,
                  name: "Available Plans" },
                { tag: "a term", item: "planRow0", role: Accessible.RadioButton,
                  name: "Monthly Pass, 1 mo \u00b7 \u00a50.43 / day, \u00a512.99", checkable: true, checked: false,
                  focusable: true },
                { tag: "a term marked hot", item: "planRow1",
                  name: "Quarterly Pass, Hot, 3 mo \u00b7 \u00a50.43 / day, \u00a538.97" },
                { tag: "a term whose list price is struck out",
                  previews: { "getOrderPreview(3,3,1)": { price: 38.97, amount: 35 } }, item: "planRow1",
                  name: "Quarterly Pass, Hot, 3 mo \u00b7 \u00a50.39 / day, \u00a535.00, original price \u00a538.97" },
                { tag: "struck out, in Chinese", language: "zh",
                  previews: { "getOrderPreview(3,3,1)": { price: 38.97, amount: 35 } }, item: "planRow1",
                  name: "\u5b63\u5361, \u70ed\u95e8, 3\u6708 \u00b7 \u00a50.39 / \u5929, \u00a535.00, \u539f\u4ef7 \u00a538.97" },
                { tag: "the chosen term", terms: 1, item: "planRow1", checked: true },
                { tag: "capacity line", item: "planCapacityText", role: Accessible.StaticText,
                  name: "Monthly 200 GB traffic \u00b7 Allows up to 3 devices" },
                { tag: "no-refund line", item: "noRefundNote", role: Accessible.StaticText, name: t("no_refund_short") },
                { tag: "load failure read", failure: true, item: "storeErrorText", role: Accessible.StaticText,
                  name: "Failed to load data. Please try again.", invisible: false },
                { tag: "terms: a dialog named by its title", terms: 1, dialog: "noRefundDialog",
                  role: Accessible.Dialog, name: t("no_refund_title") },
                { tag: "terms title", terms: 1, item: "noRefundTitle", role: Accessible.Heading, name: t("no_refund_title") },
                { tag: "terms body", terms: 1, item: "noRefundBody", role: Accessible.StaticText, name: t("no_refund_body") },
                { tag: "terms button", terms: 1, item: "noRefundUnderstandButton", role: Accessible.Button,
                  name: t("no_refund_understand") },
                { tag: "payment screen: a dialog named by its title", paying: true, item: "paymentOverlay",
                  role: Accessible.Dialog, name: "Payment in progress" },
                { tag: "payment title", paying: true, item: "paymentTitle", role: Accessible.Heading,
                  name: "Payment in progress" },
                { tag: "payment message", paying: true, item: "paymentMessage", role: Accessible.StaticText,
                  name: "Complete the payment in your browser. We will update this screen automatically." },
                { tag: "order number, named as one", paying: true, item: "paymentOrderNo", role: Accessible.StaticText,
                  name: "Order number A1", text: "A1" },
                { tag: "order number in Chinese", language: "zh", paying: true, item: "paymentOrderNo",
                  name: "\u8ba2\u5355\u53f7 A1", text: "A1" },
                { tag: "order number in Traditional Chinese", language: "zh-Hant", paying: true,
                  item: "paymentOrderNo", name: "\u8a02\u55ae\u7de8\u865f A1", text: "A1" },
                { tag: "the spinner, named by what it tells", paying: true, item: "paymentBusy",
                  name: t("processing") },
                { tag: "return button", paying: true, item: "paymentReturnButton", role: Accessible.Button,
                  name: t("payment_return_to_store"), focusable: true }
            ];
        }

        function test_accessible(data) {
            root.createPage();
            if (data.language)
                Translations.currentLanguage = data.language;
            for (const call in data.previews || {})
                store.setResult(call, data.previews[call]);
            if (data.previews)
                store.orderPreviewRevision += 1;
            if (data.failure)
                store.operationFailed("Failed to fetch subscriptions");
            if (data.terms !== undefined) {
                clickOn(root.part("planRow" + data.terms));
                tryCompare(root.part("noRefundDialog"), "opened", true);
            }
            if (data.paying) {
                root.openCheckout(0);
                root.orderAnswers("A1", ["https://pay.example/A1", "url", "", "", ""]);
                root.submit();
                compare(root.page.paymentOverlayOpen, true);
            }
            const dialog = data.dialog ? root.part(data.dialog) : null;
            compareAccessible(dialog ? dialog.contentItem.parent : root.part(data.item), data);
            // What the screen shows stays as it was.
            if (data.text !== undefined)
                compare(root.part(data.item).text, data.text);
        }

        // The keyboard picks a term, agrees to the terms and reaches the sheet; the payment screen
        // takes the keyboard.
        function test_keyboardBuysATerm() {
            root.createPage();
            root.part("planRow0").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            tryCompare(root.part("noRefundDialog"), "opened", true);
            tryCompare(root.part("noRefundUnderstandButton"), "activeFocus", true);
            keyClick(Qt.Key_Return);
            tryCompare(root.part("purchaseDrawer"), "opened", true);
            root.orderAnswers("A1", ["https://pay.example/A1", "url", "", "", ""]);
            root.part("checkoutSubmitButton").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            compare(root.page.paymentOverlayOpen, true);
            tryCompare(root.part("paymentReturnButton"), "activeFocus", true);
        }

        // The payment screen left by the keyboard, from every state that offers a way out: the
        // keyboard goes to what was bought, its ring in sight, and Tab goes on from there. Escape
        // leaves the wait as "Return to Store" does; it does nothing while the order is made.
        function test_keyboardLeavesThePaymentScreenOnWhatWasBought_data() {
            return [
                { tag: "Return to Store", leave: Qt.Key_Return, to: "planRow2" },
                { tag: "Escape while waiting", leave: Qt.Key_Escape, to: "planRow2" },
                { tag: "OK once paid", status: 2, leave: Qt.Key_Return, to: "planRow2" },
                { tag: "OK once paid, by Space", status: 2, leave: Qt.Key_Space, to: "planRow2" },
                { tag: "OK after a failed payment", status: 3, leave: Qt.Key_Return, to: "planRow2" },
                { tag: "OK after the wait ran out", timeout: true, leave: Qt.Key_Return, to: "planRow2" },
                { tag: "the traffic reset, Return to Store", reset: true, leave: Qt.Key_Return,
                  to: "resetTrafficCard" },
                { tag: "Escape while the order is made", opening: true, leave: Qt.Key_Escape, stays: true }
            ];
        }

        function test_keyboardLeavesThePaymentScreenOnWhatWasBought(data) {
            root.createPage();
            // As in the window, the page leaves sight while the payment screen covers it.
            host.visible = Qt.binding(() => !root.page || !root.page.paymentOverlayOpen);
            const chosen = root.part(data.reset ? "resetTrafficCard" : "planRow2");
            // The terms are one Tab stop: Tab reaches the first, the arrows the third.
            verify(tabTo(data.reset ? chosen : root.part("planRow0")), "Tab reaches the offer");
            if (!data.reset) {
                keyClick(Qt.Key_Down);
                keyClick(Qt.Key_Down);
                verify(chosen.activeFocus, "the arrows reach the term");
            }
            keyClick(Qt.Key_Return);
            tryCompare(root.part("noRefundUnderstandButton"), "activeFocus", true);
            keyClick(Qt.Key_Return);
            tryCompare(root.part("purchaseDrawer"), "opened", true);
            if (data.opening)
                root.reactions.createOrder = () => store.orderCreated("A1");
            else
                root.orderAnswers("A1", ["https://pay.example/A1", "url", "", "", ""]);
            verify(tabTo(root.part("checkoutSubmitButton")), "Tab reaches Purchase");
            keyClick(Qt.Key_Return);
            compare(root.page.paymentState, data.opening ? "opening" : "waiting");
            // The sheet has slid away beneath the screen.
            tryCompare(root.part("purchaseDrawer"), "visible", false);
            if (data.status)
                store.orderStatusUpdated("A1", data.status);
            if (data.timeout)
                root.page.paymentPollAttempts = root.page.paymentPollMaxAttempts;
            const holder = root.part(data.opening ? "paymentOverlay"
                                     : data.status || data.timeout ? "paymentOkButton" : "paymentReturnButton");
            tryCompare(holder, "activeFocus", true);

            keyClick(data.leave);
            if (data.stays) {
                compare(root.page.paymentOverlayOpen, true);
                return;
            }
            compare(root.page.paymentOverlayOpen, false);
            const target = root.part(data.to);
            tryVerify(() => target.activeFocus, 2000, "the keyboard is on " + data.to);
            verify(ringShown(target), "with its ring");
            keyClick(Qt.Key_Tab);
            verify(root.page.Window.activeFocusItem !== target && root.page.Window.activeFocusItem !== null,
                   "Tab goes on from there");
        }

        // Up and Down go from term to term, Home and End to the first and the last, at either end
        // the keyboard stays; none of them picks a term or opens the terms of sale.
        function test_arrowKeysMoveBetweenTerms_data() {
            return [
                { tag: "down", from: 0, key: Qt.Key_Down, to: 1 },
                { tag: "down into the next plan", from: 2, key: Qt.Key_Down, to: 3 },
                { tag: "up", from: 2, key: Qt.Key_Up, to: 1 },
                { tag: "up at the first stays", from: 0, key: Qt.Key_Up, to: 0 },
                { tag: "down at the last stays", from: 3, key: Qt.Key_Down, to: 3 },
                { tag: "end", from: 0, key: Qt.Key_End, to: 3 },
                { tag: "home", from: 3, key: Qt.Key_Home, to: 0 }
            ];
        }

        function test_arrowKeysMoveBetweenTerms(data) {
            root.createPage();
            compare(root.part("planRows").count, 4);
            root.part("planRow" + data.from).forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
            const focused = root.page.Window.activeFocusItem;
            compare(focused ? focused.objectName : "", "planRow" + data.to);
            verify(focused.visualFocus, "the keyboard's ring shows");
            compare(root.page.selectedSubIndex, -1);
            compare(root.part("noRefundDialog").opened, false);
        }

        // The terms are one group of radio buttons and one Tab stop: the chosen term, else the
        // first. Tab from the reset offer lands there, the next Tab leaves the terms, Shift+Tab
        // comes back to it; from any term the arrows reached, Tab and Shift+Tab leave them.
        function test_termsAreOneTabStop_data() {
            return [
                { tag: "none chosen: the first term", stop: 0 },
                { tag: "a term chosen", plan: 0, option: 2, stop: 2 },
                { tag: "a term of the second plan chosen", plan: 1, option: 0, stop: 3 }
            ];
        }

        function test_termsAreOneTabStop(data) {
            root.createPage();
            compare(root.part("planRows").count, 4);
            if (data.plan !== undefined) {
                root.page.selectedSubIndex = data.plan;
                root.page.selectedPlanOptionIndex = data.option;
            }
            const rows = [0, 1, 2, 3].map(index => root.part("planRow" + index));
            // Once round the window's Tab chain, back to the reset offer.
            const order = tabOrder(root.part("resetTrafficCard"), 12);
            const round = order.slice(0, order.indexOf("resetTrafficCard"));
            compare(round[0], "planRow" + data.stop);
            compare(round.filter(name => name.startsWith("planRow")).length, 1, "one stop among the terms: " + round);
            rows[data.stop].forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            verify(!rows.some(row => row.activeFocus), "Tab leaves the terms");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(rows[data.stop].activeFocus, "Shift+Tab comes back to the stop");
            // From a term the arrows reached, Tab and Shift+Tab leave the terms too.
            const other = data.stop === 3 ? 2 : data.stop + 1;
            keyClick(data.stop === 3 ? Qt.Key_Up : Qt.Key_Down);
            verify(rows[other].activeFocus, "the arrows reach another term");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(root.part("resetTrafficCard").activeFocus, "Shift+Tab from it leaves the terms");
            rows[other].forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            verify(!rows.some(row => row.activeFocus), "and so does Tab");
        }

        // The store opened by a key before its catalogue is in (a first visit): the page holds the
        // keyboard, and it lands on the first control, with its ring, once the catalogue is in: the
        // reset offer, else the first term. Opened by the pointer it shows no ring and stays put;
        // gone elsewhere meanwhile, or the page left, the catalogue's arrival takes nothing.
        function test_keyboardLandsWhenTheCatalogueComes_data() {
            return [
                { tag: "catalogue held: at once", held: true, to: "resetTrafficCard" },
                { tag: "catalogue late: the reset offer", to: "resetTrafficCard" },
                { tag: "catalogue late, no reset offer: the first term", noReset: true, to: "planRow0" },
                { tag: "opened by the pointer", pointer: true },
                { tag: "the keyboard gone on by Tab", away: "tab" },
                { tag: "the page left", away: "leave" }
            ];
        }

        function test_keyboardLandsWhenTheCatalogueComes(data) {
            if (!data.held) {
                store.plans = [];
                store.paymentMethods = [];
                store.hasStoreData = false;
            }
            if (data.noReset)
                subscribeHandler.subscriptions = [{ id: 5101, subscribe_id: 3, replacement: 5, can_reset_traffic: false }];
            root.createPage();
            const view = root.part("storeCatalogView");
            if (data.pointer) {
                // The loading layer takes the pointer's clicks meanwhile: the shell's hand-over
                // after the opener's click is made here.
                root.page.takeKeyboardFocus(Qt.OtherFocusReason);
            } else {
                opener.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Space);
            }
            if (data.held) {
                const target = root.part(data.to);
                tryVerify(() => target.activeFocus, 2000, "the keyboard is on " + data.to);
                verify(ringShown(target), "with its ring");
                return;
            }
            tryVerify(() => view.activeFocus, 2000, "the page holds the keyboard while the catalogue comes");
            if (data.away === "tab")
                keyClick(Qt.Key_Tab);
            if (data.away === "leave")
                root.page.active = false;
            const holder = root.page.Window.activeFocusItem;
            if (data.away === "tab")
                verify(holder !== view, "Tab took the keyboard on");

            // The parts arrive one by one; the load ends after the last.
            store.isLoading = true;
            store.plans = root.plans;
            wait(0);
            compare(root.page.Window.activeFocusItem, holder, "nothing lands while the catalogue loads");
            store.paymentMethods = root.methods;
            store.hasStoreData = true;
            store.isLoading = false;
            if (!data.to) {
                wait(0);
                waitForRendering(window);
                compare(root.page.Window.activeFocusItem, holder, "the keyboard stays where it is");
                return;
            }
            const target = root.part(data.to);
            tryVerify(() => target.activeFocus, 2000, "the keyboard lands on " + data.to);
            verify(ringShown(target), "with its ring");
            // Once: the user goes on, and a later refresh of the catalogue leaves the keyboard there.
            opener.forceActiveFocus(Qt.TabFocusReason);
            store.isLoading = true;
            store.plans = root.plans.slice();
            store.isLoading = false;
            wait(0);
            verify(opener.activeFocus, "a refresh takes the keyboard nowhere");
        }
    }
}
