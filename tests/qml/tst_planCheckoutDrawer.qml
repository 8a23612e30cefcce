import QtQuick
import QtTest
import appclient

// The checkout sheet on its own: the payment rows it reads from the store, the coupon field and
// its signals, when submit and apply may be pressed, the price breakdown, the points layout the
// reward page uses, and how far the sheet grows.
Item {
    id: window
    width: 420
    height: 800

    // The page lives here: a TestCase itself is never shown.
    Item {
        id: host
        anchors.fill: parent
    }

    AccessibleTestCase {
        id: root
        name: "PlanCheckoutDrawer"
        when: windowShown

        property var drawer: null

        readonly property var methods: [
            { id: 1, name: "{\"zh-CN\":\"支付宝\",\"en-US\":\"Alipay\"}", platform: "alipay", icon_url: "" },
            { id: 2, name: "WeChat", platform: "WxPay", icon_url: "" },
            { id: 3, name: "<b>Card</b>", platform: "stripe", icon_url: "" }
        ]

        SignalSpy {
            id: selectedSpy
            signalName: "paymentSelected"
        }

        SignalSpy {
            id: couponSpy
            signalName: "couponApplyRequested"
        }

        SignalSpy {
            id: clearSpy
            signalName: "errorClearRequested"
        }

        SignalSpy {
            id: submitSpy
            signalName: "submitRequested"
        }

        function init() {
            testSupport.reset();
            store.paymentMethods = root.methods;
            root.drawer = Qt.createQmlObject("import appclient\nPlanCheckoutDrawer {}", host);
            for (const spy of [selectedSpy, couponSpy, clearSpy, submitSpy]) {
                spy.target = root.drawer;
                spy.clear();
            }
        }

        function cleanup() {
            root.drawer.close();
            root.drawer.destroy();
            root.drawer = null;
            wait(0);
        }

        function openSheet() {
            root.drawer.open();
            tryCompare(root.drawer, "opened", true);
        }

        function part(name) {
            const item = findChild(root.drawer.contentItem, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function lineValue(name) {
            return findChild(root.part(name), "amountValue").text;
        }

        function test_paymentRows() {
            root.drawer.selectedPaymentIndex = 1;
            root.openSheet();
            const titles = [0, 1, 2].map(i => findChild(root.part("paymentRow" + i), "paymentMethodTitle").text);
            compare(titles, ["Alipay", "WeChat Pay", "<b>Card</b>"]);
            compare([0, 1, 2].map(i => findChild(root.part("paymentRow" + i), "paymentGlyph").text), ["A", "W", "¥"]);
            // A name from the backend stays text, markup and all.
            compare(findChild(root.part("paymentRow2"), "paymentMethodTitle").textFormat, Text.PlainText);
            compare([0, 1, 2].map(i => findChild(root.part("paymentRow" + i), "paymentCheck").visible), [false, true, false]);

            // Both rows ask; neither moves the check mark by itself.
            clickOn(root.part("paymentRow2"));
            clickOn(root.part("paymentRow1"));
            compare(selectedSpy.signalArguments.map(args => args[0]), [2, 1]);
            compare(findChild(root.part("paymentRow2"), "paymentCheck").visible, false);

            Translations.currentLanguage = "zh-Hant";
            compare(findChild(root.part("paymentRow1"), "paymentMethodTitle").text, "微信支付");
            compare(findChild(root.part("paymentRow0"), "paymentGlyph").text, "支");
        }

        // The sheet's own rules, as its members answer them.
        function test_members_data() {
            return [
                { tag: "a whole number", call: "formatStoreNumber", args: [7], result: "7" },
                { tag: "nearly whole", call: "formatStoreNumber", args: [2.9995], result: "3" },
                { tag: "not quite whole", call: "formatStoreNumber", args: [2.998], result: "3.00" },
                { tag: "a half", call: "formatStoreNumber", args: [12.5], result: "12.50" },
                { tag: "nothing", call: "formatStoreNumber", args: [undefined], result: "0" },
                { tag: "points", call: "pointsLabel", args: [12.5], result: "12.50 points" },
                { tag: "a price rounded up", call: "priceLabel", args: [9.999], result: "¥10.00" },
                { tag: "WxPay in any case", call: "paymentKey", args: [{ platform: "wxPAY", name: "Pay" }],
                  result: "wechat" },
                { tag: "named 支付宝", call: "paymentKey", args: [{ platform: "", name: "支付宝" }], result: "alipay" },
                { tag: "both named, WeChat first", call: "paymentKey", args: [{ name: "WeChat or Alipay" }],
                  result: "wechat" },
                { tag: "neither", call: "paymentKey", args: [{ platform: "stripe", name: "Card" }], result: "default" },
                { tag: "a method's title", call: "paymentTitle", args: [{ platform: "alipay" }, 0], result: "Alipay" },
                { tag: "a default method's glyph", call: "paymentGlyph", args: [{ platform: "stripe" }], result: "¥" },
                { tag: "a method by its row", call: "paymentMethodAt", args: [-1], result: {} },
                { tag: "the chosen row's fill", call: "rowBackground", args: [true, false, false],
                  color: Theme.activeBackgroundColor },
                { tag: "a hovered row's fill", call: "rowBackground", args: [false, true, false],
                  color: Theme.hoverBackgroundColor },
                { tag: "a row at rest", call: "rowBackground", args: [false, false, false], color: "transparent" }
            ];
        }

        function test_members(data) {
            const result = root.drawer[data.call].apply(root.drawer, data.args);
            if (data.color !== undefined)
                verify(Qt.colorEqual(result, data.color), String(result));
            else
                compare(result, data.result);
        }

        // The methods are one Tab stop: Tab into the list lands on the chosen method (the first
        // while none is), the next Tab leaves the list, Shift+Tab comes back to the chosen one; from
        // a method the arrows reached, Tab and Shift+Tab leave the list.
        function test_oneTabStopForTheMethods_data() {
            return [
                { tag: "none chosen", chosen: -1, stop: 0 },
                { tag: "the first chosen", chosen: 0, stop: 0 },
                { tag: "the card chosen", chosen: 2, stop: 2 }
            ];
        }

        function test_oneTabStopForTheMethods(data) {
            root.drawer.canSubmit = true;
            root.drawer.selectedPaymentIndex = data.chosen;
            root.openSheet();
            const stop = root.part("paymentRow" + data.stop);
            keyClick(Qt.Key_Tab);
            verify(stop.activeFocus, "Tab lands on the chosen method");
            keyClick(Qt.Key_Tab);
            verify(root.part("couponField").activeFocus, "the next Tab leaves the list");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(stop.activeFocus, "Shift+Tab comes back to it");
            keyClick(data.stop === 2 ? Qt.Key_Home : Qt.Key_End);
            verify(!stop.activeFocus, "the arrows reach the others");
            const reached = root.part("paymentRow" + (data.stop === 2 ? 0 : 2));
            verify(reached.activeFocus);
            keyClick(Qt.Key_Tab);
            verify(root.part("couponField").activeFocus, "Tab from a method reached by arrows leaves the list");
            reached.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(![0, 1, 2].some(index => root.part("paymentRow" + index).activeFocus),
                   "and so does Shift+Tab");
        }

        function test_noPaymentMethods() {
            store.paymentMethods = [];
            root.openSheet();
            compare(root.part("paymentRows").count, 0);
            compare(root.part("priceBlock").visible, true);
        }

        function test_coupon() {
            root.drawer.canSubmit = true;
            root.openSheet();
            const field = root.part("couponField");
            clickOn(field);
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_B);
            keyClick(Qt.Key_Backspace);
            compare(clearSpy.count, 3, "once for each edit");
            root.drawer.resetCoupon();
            compare(field.text, "");
            compare(clearSpy.count, 3, "a reset is not an edit");

            field.text = "  SAVE2 ";
            clickOn(root.part("applyCouponButton"));
            field.text = "   ";
            clickOn(root.part("applyCouponButton"));
            compare(couponSpy.signalArguments.map(args => args[0]), ["SAVE2", ""]);

            // The text survives closing and opening again.
            field.text = "WELCOME10";
            root.drawer.close();
            tryCompare(root.drawer, "visible", false);
            root.openSheet();
            compare(root.part("couponField").text, "WELCOME10");
        }

        function test_enablement_data() {
            return [
                { tag: "ready", canSubmit: true, actionInProgress: false, previewLoading: false, submit: true, apply: true,
                  label: "Purchase" },
                { tag: "cannot submit", canSubmit: false, actionInProgress: false, previewLoading: false, submit: false,
                  apply: false, label: "Purchase" },
                { tag: "an action runs", canSubmit: true, actionInProgress: true, previewLoading: false, submit: false,
                  apply: false, label: "Processing..." },
                // The backend prices the order: a preview on its way holds back only Apply.
                { tag: "a preview is loading", canSubmit: true, actionInProgress: false, previewLoading: true,
                  submit: true, apply: false, label: "Purchase" }
            ];
        }

        function test_enablement(data) {
            root.drawer.canSubmit = data.canSubmit;
            root.drawer.actionInProgress = data.actionInProgress;
            root.drawer.previewLoading = data.previewLoading;
            root.openSheet();
            const submit = root.part("checkoutSubmitButton");
            compare(submit.enabled, data.submit);
            compare(root.part("applyCouponButton").enabled, data.apply);
            compare(submit.text, data.label);
            clickOn(submit);
            compare(submitSpy.count, data.submit ? 1 : 0);
            compare(findChild(root.part("totalLine"), "amountBusy").visible, data.previewLoading);
        }

        function test_breakdown_data() {
            return [
                { tag: "plain total", original: 30, discount: 0, amount: 30, breakdown: false,
                  subtotal: false, discountLine: false, total: "¥30.00", totalColor: Theme.textColor },
                { tag: "coupon applied", original: 30, discount: 3, amount: 27, breakdown: true,
                  subtotal: true, discountLine: true, total: "¥27.00", totalColor: Theme.successColor },
                { tag: "discount without breakdown", original: 30, discount: 3, amount: 27, breakdown: false,
                  subtotal: false, discountLine: true, total: "¥27.00", totalColor: Theme.textColor }
            ];
        }

        function test_breakdown(data) {
            root.drawer.displayedOriginalPrice = data.original;
            root.drawer.displayedDiscount = data.discount;
            root.drawer.displayedAmount = data.amount;
            root.drawer.hasBreakdownRows = data.breakdown;
            root.openSheet();
            compare(root.part("subtotalLine").visible, data.subtotal);
            compare(root.part("discountLine").visible, data.discountLine);
            compare(root.lineValue("discountLine"), "-¥" + data.discount.toFixed(2));
            compare(root.lineValue("subtotalLine"), "¥30.00");
            compare(root.lineValue("totalLine"), data.total);
            compare(findChild(root.part("totalLine"), "amountValue").color, data.totalColor);
        }

        function test_errorLine() {
            root.openSheet();
            compare(root.part("checkoutErrorText").visible, false);
            root.drawer.errorMessage = "<i>Coupon not found</i>";
            compare(root.part("checkoutErrorText").visible, true);
            compare(root.part("checkoutErrorText").textFormat, Text.PlainText);
        }

        function test_pointsMode_data() {
            return [
                { tag: "short of points", balance: 100, cost: 150, lines: ["100 points", "-150 points", "0 points"] },
                { tag: "a fractional balance", balance: 12.5, cost: 10, lines: ["12.50 points", "-10 points", "2.50 points"] },
                { tag: "just enough", balance: 30, cost: 30, lines: ["30 points", "-30 points", "0 points"] }
            ];
        }

        function test_pointsMode(data) {
            root.drawer.pointsMode = true;
            root.drawer.couponEnabled = true;
            root.drawer.pointsBalance = data.balance;
            root.drawer.pointsCost = data.cost;
            root.drawer.canSubmit = true;
            root.drawer.actionText = "Redeem";
            root.drawer.errorMessage = "Redemption unavailable";
            root.openSheet();
            compare(root.part("paymentRows").parent.visible, false);
            compare(root.part("couponField").visible, false);
            compare(root.part("priceBlock").visible, false);
            compare(root.part("pointsBlock").visible, true);
            compare(root.part("checkoutErrorText").visible, true);
            compare([root.lineValue("pointsBalanceLine"), root.lineValue("pointsCostLine"),
                     root.lineValue("pointsRemainingLine")], data.lines);
            compare(root.part("checkoutSubmitButton").text, "Redeem");
            clickOn(root.part("checkoutSubmitButton"));
            compare(submitSpy.count, 1);
        }

        function test_defaultsFollowTheLanguage() {
            root.openSheet();
            compare(root.part("checkoutTitle").text, "Purchase");
            Translations.currentLanguage = "zh";
            compare(root.part("checkoutTitle").text, Translations.t("purchase"));
            verify(root.part("checkoutTitle").text !== "Purchase");
        }

        function test_heightFollowsContentUpToTheCap() {
            root.openSheet();
            const scroll = root.part("checkoutScroll");
            const fitted = root.drawer.height;
            compare(fitted, scroll.contentHeight + 150);
            verify(fitted < window.height * 0.95);

            // Many methods: the sheet stops at 95 % of the window and its content scrolls.
            const many = [];
            for (let i = 0; i < 14; ++i)
                many.push({ id: i + 1, name: "Method " + i, platform: "card" });
            store.paymentMethods = many;
            tryCompare(root.drawer, "height", window.height * 0.95);
            verify(scroll.contentHeight > scroll.height);
        }

        function test_pressOutsideCloses() {
            root.openSheet();
            clickOn(host, 10, 10);
            tryCompare(root.drawer, "visible", false);
        }

        function test_dragging() {
            compare(root.drawer.interactive, false, "a closed sheet never opens by a swipe");
            root.openSheet();
            compare(root.drawer.interactive, true);
            root.drawer.interactiveEnabled = false;
            compare(root.drawer.interactive, false);
            keyClick(Qt.Key_Escape);
            tryCompare(root.drawer, "visible", false);
        }
    

        // Escape closes the sheet from the moment it holds the keyboard, before it has slid in,
        // whether the host lets it be dragged or not.
        function test_escapeWhileItSlidesIn_data() {
            return [{ tag: "draggable once open", interactiveEnabled: true },
                    { tag: "never draggable", interactiveEnabled: false }];
        }

        function test_escapeWhileItSlidesIn(data) {
            root.drawer.interactiveEnabled = data.interactiveEnabled;
            root.drawer.open();
            verify(root.drawer.activeFocus, "the sheet holds the keyboard as it opens");
            verify(!root.drawer.opened, "still sliding in");
            keyClick(Qt.Key_Escape);
            tryCompare(root.drawer, "visible", false);
        }

        // ---- As a screen reader and the keyboard meet the sheet ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "the sheet: a dialog named by the plan", sheet: true, role: Accessible.Dialog,
                  name: "VIP Monthly" },
                { tag: "plan title", item: "checkoutTitle", role: Accessible.Heading, name: "VIP Monthly" },
                { tag: "plan terms", item: "checkoutSubtitle", role: Accessible.StaticText, name: "3 months" },
                { tag: "payment heading", item: "paymentHeading", role: Accessible.Heading, name: t("payment") },
                { tag: "chosen payment method", item: "paymentRow1", role: Accessible.RadioButton, name: "WeChat Pay",
                  checkable: true, checked: true, focusable: true },
                { tag: "another payment method", item: "paymentRow0", role: Accessible.RadioButton, name: "Alipay",
                  checked: false },
                { tag: "a method's name from the backend, as text", item: "paymentRow2", name: "<b>Card</b>" },
                { tag: "coupon field", item: "couponField", role: Accessible.EditableText, name: t("enter_coupon") },
                { tag: "coupon field says its name once", listening: true, item: "couponField",
                  name: t("enter_coupon"), description: "" },
                { tag: "apply, ready", canSubmit: true, item: "applyCouponButton", role: Accessible.Button,
                  name: t("apply_coupon"), disabled: false },
                { tag: "apply, greyed", item: "applyCouponButton", disabled: true },
                { tag: "coupon error read", error: "Coupon not found", item: "checkoutErrorText",
                  role: Accessible.StaticText, name: "Coupon not found", invisible: false },
                { tag: "total", item: "totalLine", role: Accessible.StaticText, name: "Total: \u00a530.00" },
                { tag: "submit, greyed", item: "checkoutSubmitButton", role: Accessible.Button, name: t("purchase"),
                  disabled: true },
                { tag: "submit, ready", canSubmit: true, item: "checkoutSubmitButton", disabled: false,
                  focusable: true },
                { tag: "scroll bar named by the plan", item: "checkoutScrollBar", name: "VIP Monthly" }
            ];
        }

        function test_accessible(data) {
            root.drawer.planTitle = "VIP Monthly";
            root.drawer.planSubtitle = "3 months";
            root.drawer.selectedPaymentIndex = 1;
            root.drawer.displayedAmount = 30;
            root.drawer.displayedOriginalPrice = 30;
            root.drawer.canSubmit = data.canSubmit === true;
            root.drawer.errorMessage = data.error || "";
            root.openSheet();
            if (data.listening)
                testSupport.setScreenReaderListening(true);
            compareAccessible(data.sheet ? root.drawer.contentItem.parent : root.part(data.item), data);
        }

        // The keyboard goes into the sheet, stays there, and Escape closes it.
        function test_keyboardStaysInTheSheetAndEscapeCloses() {
            root.drawer.canSubmit = true;
            root.openSheet();
            const order = tabOrder(root.part("paymentRow0"), 12);
            for (const name of order)
                verify(findChild(root.drawer.contentItem, name) !== null, name + " is in the sheet");
            verify(order.indexOf("couponField") >= 0 && order.indexOf("checkoutSubmitButton") >= 0, String(order));
            keyClick(Qt.Key_Escape);
            tryCompare(root.drawer, "visible", false);
        }

        // Opened again after the keyboard was on Purchase, the sheet starts where it first did: no
        // control holds the keyboard unseen, one key buys nothing, and Tab starts at the first
        // method. A plan and the traffic reset (no coupon) alike.
        function test_reopensAtItsStart_data() {
            return [{ tag: "a plan", couponEnabled: true }, { tag: "the traffic reset", couponEnabled: false }];
        }

        function test_reopensAtItsStart(data) {
            root.drawer.couponEnabled = data.couponEnabled;
            root.drawer.canSubmit = true;
            root.openSheet();
            const submit = root.part("checkoutSubmitButton");
            verify(tabTo(submit), "Tab reaches Purchase");
            keyClick(Qt.Key_Escape);
            tryCompare(root.drawer, "visible", false);

            root.openSheet();
            verify(root.drawer.activeFocus, "the sheet holds the keyboard");
            verify(!submit.activeFocus, "Purchase does not");
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Return);
            compare(submitSpy.count, 0);
            keyClick(Qt.Key_Tab);
            verify(root.part("paymentRow0").activeFocus, "the first Tab reaches the first method");
        }

        // The methods are one group of radio buttons: Up and Down go from one to the next, Home
        // and End to the ends, without choosing; Space chooses.
        function test_arrowsMoveWithinTheMethods() {
            root.openSheet();
            keyClick(Qt.Key_Tab);
            const rows = [0, 1, 2].map(i => root.part("paymentRow" + i));
            const onRow = () => rows.findIndex(row => row.activeFocus);
            compare(onRow(), 0);
            const steps = [[Qt.Key_Down, 1], [Qt.Key_Down, 2], [Qt.Key_Down, 2], [Qt.Key_Up, 1], [Qt.Key_Home, 0],
                           [Qt.Key_End, 2]];
            for (const [key, row] of steps) {
                keyClick(key);
                compare(onRow(), row);
                verify(ringShown(rows[row]), "the ring shows on the method reached");
            }
            compare(selectedSpy.count, 0);
            keyClick(Qt.Key_Space);
            compare(selectedSpy.signalArguments.map(args => args[0]), [2]);
        }

        // The code is applied by Apply alone: Return in the field sends nothing, and the keyboard
        // stays where the user types.
        function test_returnInTheCouponFieldAppliesNothing() {
            root.drawer.canSubmit = true;
            root.openSheet();
            verify(tabTo(root.part("couponField")));
            for (const character of "SAVE2")
                keyClick(character);
            keyClick(Qt.Key_Return);
            compare(couponSpy.count, 0);
            verify(root.part("couponField").activeFocus, "the keyboard stays in the field");
        }

        // Apply, pressed from the keyboard, greys out while its preview runs: the keyboard and its
        // ring are back on it once it can be pressed again.
        function test_applyGetsItsRingBack() {
            root.drawer.canSubmit = true;
            root.openSheet();
            const apply = root.part("applyCouponButton");
            verify(tabTo(apply));
            verify(ringShown(apply));
            keyClick(Qt.Key_Space);
            compare(couponSpy.count, 1);
            // The host's preview, running and answered.
            root.drawer.previewLoading = true;
            verify(!apply.enabled);
            root.drawer.previewLoading = false;
            verify(apply.activeFocus, "the keyboard is back on Apply");
            verify(ringShown(apply), "and its ring");
        }
    }
}
