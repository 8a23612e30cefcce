import QtQuick
import QtQuick.Window

import appclient
import "../../js/storeFormat.js" as StoreFormat

// The store page's road from a chosen term (or the traffic reset) to a paid order: the no-refund
// terms, the checkout sheet, the order and its checkout, the payment page handed to the system,
// and the full-window screen that asks for the order's status at once and then every
// `page.paymentPollInterval` ms, at most `page.paymentPollMaxAttempts` times.
//
// It lives inside the page and keeps its state in the page's properties (the shell reads
// `paymentOverlayOpen` there); it owns the dialog, the sheet, the payment screen and the flash.
Item {
    id: flow

    // The StorePage this road belongs to.
    property var page: null
    readonly property NoRefundDialog dialog: noRefundDialog
    readonly property PlanCheckoutDrawer drawer: purchaseDrawer
    readonly property FlashMessage flash: storeFlash
    // The dialog centres in the window once there is one, and stays there while the window is torn
    // down.
    readonly property Item windowContent: flow.Window.window ? flow.Window.window.contentItem : null

    onWindowContentChanged: {
        if (flow.windowContent)
            noRefundDialog.parent = flow.windowContent;
    }

    // The store's pure rules. Reached through a function: qmllint 6.4 loses a library that a file
    // in a subfolder imports, and would flag every call made on it directly.
    function rules() {
        return StoreFormat;
    }

    // Polling pauses while the page is hidden or the menu covers it, keeping its count.
    function stopPolling() {
        paymentPollTimer.stop();
    }

    function restartPolling() {
        paymentPollTimer.restart();
    }

    function requestNoRefundConfirmation(mode) {
        flow.page.pendingCheckoutMode = mode ? String(mode) : "";
        noRefundDialog.open();
    }

    function proceedAfterNoRefundConfirmation() {
        const mode = flow.page.pendingCheckoutMode;
        // Emptied before the dialog closes, so that closing keeps a chosen reset.
        flow.page.pendingCheckoutMode = "";
        noRefundDialog.close();
        if (mode === "plan" && flow.page.selectedPaymentIndex >= 0)
            flow.page.refreshOrderPreview();
        if (mode === "plan" || mode === "reset")
            purchaseDrawer.open();
    }

    function openResetTrafficCheckout() {
        const page = flow.page;
        if (!page.canResetCurrentTraffic || page.selectedPaymentIndex < 0)
            return;
        page.resetTrafficMode = true;
        page.selectedSubIndex = -1;
        page.selectedPlanOptionIndex = 0;
        page.appliedPreview = null;
        page.previewLoading = false;
        page.couponApplyInProgress = false;
        page.appliedCoupon = "";
        page.pendingCoupon = "";
        page.drawerErrorMessage = "";
        page.setErrorLine("");
        purchaseDrawer.resetCoupon();
        flow.requestNoRefundConfirmation("reset");
    }

    // Each method carries its own fee, so a new choice is priced again: once the choices have
    // settled, with the applied coupon, through the same preview as the coupon's. Until the chosen
    // method is priced, and when the backend will not price it, the sheet keeps the breakdown of
    // the last preview, coupon and all; the order does not wait for the price, which the backend
    // sets.
    function schedulePaymentPreview() {
        if (flow.page.resetTrafficMode || flow.page.selectedSubIndex < 0)
            return;
        paymentPreviewTimer.restart();
    }

    // Asked again once the preview now waiting for the backend has answered.
    function repriceLater() {
        paymentPreviewTimer.restart();
    }

    function previewChosenPaymentMethod() {
        const page = flow.page;
        if (!purchaseDrawer.visible || page.purchaseInProgress || page.checkoutAmountKnown)
            return;
        if (page.previewRunning()) {
            flow.repriceLater();
            return;
        }
        page.refreshOrderPreview();
    }

    // An empty code previews without a coupon, which removes an applied one.
    function applyCoupon(coupon) {
        const code = coupon === undefined || coupon === null ? "" : String(coupon).trim();
        flow.page.refreshOrderPreview(code, true);
    }

    function localizedCouponError(raw) {
        return flow.rules().isCouponError(raw) ? Translations.t("coupon_invalid") : Translations.translateError(raw);
    }

    // Ends whatever the user was doing in the store for a failure that only a reload or a restart
    // mends. The order and its state stay, so a late status reply finds a closed screen.
    function endPurchaseInterface() {
        flow.page.setErrorLine("");
        flow.page.drawerErrorMessage = "";
        flow.page.paymentStatusDetail = "";
        flow.page.pendingCheckoutMode = "";
        noRefundDialog.close();
        purchaseDrawer.close();
        flow.page.paymentOverlayOpen = false;
    }

    function showAuthExpiredFlash(message) {
        flow.endPurchaseInterface();
        storeFlash.showError(Translations.t("error_auth_expired_title"),
                             message ? String(message) : Translations.t("error_auth_expired"));
    }

    function showConnectionRestartFlash() {
        flow.endPurchaseInterface();
        storeFlash.showError(Translations.t("error_connection_restart_title"),
                             Translations.t("error_connection_restart_message"));
    }

    function paymentKey(paymentMethod) {
        return flow.rules().paymentKey(paymentMethod);
    }

    // Wallet apps on a phone are opened through their own payment page.
    function shouldUseAndroidJumpCheckout(paymentMethod) {
        if (Qt.platform.os !== "android")
            return false;
        const key = flow.paymentKey(paymentMethod);
        return key === "wechat" || key === "alipay";
    }

    function checkoutDeviceForPayment(paymentMethod) {
        return flow.shouldUseAndroidJumpCheckout(paymentMethod) ? "jump" : "";
    }

    function checkoutUrlForPlatform(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme) {
        const payUrlFirst = flow.shouldUseAndroidJumpCheckout(flow.page.paymentMethodAt(flow.page.selectedPaymentIndex));
        return flow.rules().checkoutAddress(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme, payUrlFirst);
    }

    function resetPaymentOverlay() {
        paymentPollTimer.stop();
        store.cancelOrderStatusPolling();
        flow.page.paymentOverlayOpen = false;
        flow.page.paymentOrderNo = "";
        flow.page.paymentState = "idle";
        flow.page.paymentStatusDetail = "";
        flow.page.paymentPollAttempts = 0;
    }

    function showPaymentOverlay(state, detail) {
        flow.page.paymentState = state;
        flow.page.paymentStatusDetail = detail ? String(detail) : "";
        flow.page.paymentOverlayOpen = true;
    }

    function paymentOverlayIsTerminal() {
        return flow.rules().isTerminalPaymentState(flow.page.paymentState);
    }

    // One status request, or the end of the wait once the attempts are used up.
    function pollPaymentStatus() {
        const page = flow.page;
        if (!page.active || page.menuOpen || !page.paymentOverlayOpen || page.paymentState !== "waiting"
                || page.paymentOrderNo === "") {
            paymentPollTimer.stop();
            return;
        }
        if (page.paymentPollAttempts >= page.paymentPollMaxAttempts) {
            paymentPollTimer.stop();
            page.paymentState = "timeout";
            page.paymentStatusDetail = "";
            return;
        }
        page.paymentPollAttempts += 1;
        // An attempt counts also when the store sends nothing because a request is still out.
        store.fetchOrderStatus(page.paymentOrderNo);
    }

    // A paid order: the user's balance, plans and the store's data are fetched again.
    function finishPaymentSuccess() {
        paymentPollTimer.stop();
        flow.page.paymentState = "success";
        flow.page.paymentStatusDetail = "";
        auth.refreshUserInfo();
        subscribeHandler.fetchNodes();
        flow.page.refreshStoreData(true);
    }

    function returnToStoreFromPayment() {
        flow.page.purchaseInProgress = false;
        flow.page.previewLoading = false;
        flow.resetPaymentOverlay();
    }

    // The sheet's submit: the order, whose checkout runs inside the same call.
    function submitPurchase() {
        const page = flow.page;
        // A click that reached the sheet while an order was still being placed.
        if (page.purchaseInProgress)
            return;
        // The order goes with the chosen method; its price no longer matters to the sheet.
        paymentPreviewTimer.stop();
        page.purchaseInProgress = true;
        flow.showPaymentOverlay("preparing", "");
        purchaseDrawer.close();
        const planId = Number(store.getSubscription(page.selectedSubIndex).id || 0);
        const methodId = Number(store.getPaymentMethod(page.selectedPaymentIndex).id || 0);
        const created = page.resetTrafficMode
                ? store.createResetTrafficOrder(Number(page.currentUserSubscription.id || 0), methodId)
                : store.createOrder(planId, page.selectedPlanQuantity, methodId, page.appliedCoupon);
        if (created)
            return;
        page.purchaseInProgress = false;
        // A failure that already closed the screen for a flash keeps it closed: the screen is not
        // raised again over the flash that explains the failure.
        if (page.paymentOverlayOpen && page.paymentState !== "failed")
            flow.showPaymentOverlay("failed", Translations.t("error_unknown"));
    }

    Connections {
        target: store

        // Only the answer to the sheet's own preview (refreshOrderPreview applies its figures).
        function onPreOrderChanged() {
            const page = flow.page;
            if (!page.previewRunning())
                return;
            page.notePreviewAnswered();
            page.setErrorLine("");
            page.drawerErrorMessage = "";
            page.previewLoading = false;
            if (page.couponApplyInProgress) {
                page.appliedCoupon = page.pendingCoupon;
                page.couponApplyInProgress = false;
            }
        }

        function onOrderCreated(orderNo) {
            const page = flow.page;
            if (!page.purchaseInProgress)
                return;
            page.paymentOrderNo = orderNo;
            flow.showPaymentOverlay("opening", "");
            page.setErrorLine("");
            store.checkoutOrder(orderNo, flow.checkoutDeviceForPayment(page.paymentMethodAt(page.selectedPaymentIndex)));
        }

        function onCheckoutReady(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme) {
            const page = flow.page;
            if (!page.purchaseInProgress)
                return;
            // Only what the store's allow-list passed reaches the system, and only as it came.
            const address = flow.checkoutUrlForPlatform(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme);
            page.purchaseInProgress = false;
            if (address === "") {
                page.paymentOverlayOpen = false;
                page.setErrorLine(Translations.t("error_checkout_url_missing"));
                return;
            }
            purchaseDrawer.close();
            flow.showPaymentOverlay("waiting", "");
            Qt.openUrlExternally(address);
            page.paymentPollAttempts = 0;
            flow.pollPaymentStatus();
            paymentPollTimer.restart();
        }

        // Settled from the balance within the checkout: nothing to open and nothing to wait for.
        function onBalanceCheckoutCompleted(orderNo) {
            const page = flow.page;
            if (!page.purchaseInProgress || orderNo !== page.paymentOrderNo)
                return;
            page.purchaseInProgress = false;
            page.previewLoading = false;
            page.paymentOverlayOpen = true;
            flow.finishPaymentSuccess();
        }

        function onOrderStatusUpdated(orderNo, status) {
            const page = flow.page;
            if (!page.paymentOverlayOpen || orderNo !== page.paymentOrderNo)
                return;
            const outcome = flow.rules().orderStatusOutcome(status);
            if (outcome === "paid") {
                // A repeated answer does not fetch everything again.
                if (page.paymentState !== "success")
                    flow.finishPaymentSuccess();
            } else if (outcome === "failed") {
                paymentPollTimer.stop();
                page.paymentState = "failed";
                page.paymentStatusDetail = "";
            } else {
                page.paymentStatusDetail = "";
            }
        }

        function onOrderStatusFailed(orderNo, error) {
            const page = flow.page;
            if (!page.paymentOverlayOpen || orderNo !== page.paymentOrderNo || page.paymentState !== "waiting")
                return;
            if (Translations.errorKey(error) === "error_auth_expired") {
                paymentPollTimer.stop();
                flow.showAuthExpiredFlash(Translations.translateError(error));
                return;
            }
            // A status request that timed out or found no connection is one lost answer while the
            // buyer pays in the browser: it is shown and the next tick asks again. Only the
            // attempt limit ends the wait.
            page.paymentStatusDetail = Translations.translateError(error);
        }

        function onOperationFailed(error) {
            const page = flow.page;
            if (!page.active && !page.purchaseInProgress && !page.couponApplyInProgress)
                return;
            page.manualRefreshInProgress = false;
            const key = Translations.errorKey(error);
            const text = Translations.translateError(error);
            if (key === "error_auth_expired" || key === "error_timeout" || key === "error_connection") {
                page.purchaseInProgress = false;
                page.previewLoading = false;
                page.couponApplyInProgress = false;
                paymentPollTimer.stop();
                if (key === "error_auth_expired")
                    flow.showAuthExpiredFlash(text);
                else
                    flow.showConnectionRestartFlash();
                return;
            }
            if (page.paymentOverlayOpen && page.purchaseInProgress) {
                page.purchaseInProgress = false;
                page.previewLoading = false;
                paymentPollTimer.stop();
                flow.showPaymentOverlay("failed", text);
                return;
            }
            if (page.couponApplyInProgress) {
                page.drawerErrorMessage = flow.localizedCouponError(error);
                page.couponApplyInProgress = false;
            } else if (purchaseDrawer.visible) {
                page.drawerErrorMessage = text;
            } else {
                page.setErrorLine(text);
            }
            page.previewLoading = false;
            page.purchaseInProgress = false;
        }
    }

    Timer {
        id: paymentPreviewTimer
        objectName: "paymentPreviewTimer"
        interval: 250
        onTriggered: flow.previewChosenPaymentMethod()
    }

    Timer {
        id: paymentPollTimer
        objectName: "paymentPollTimer"
        interval: flow.page ? flow.page.paymentPollInterval : 3000
        repeat: true
        onTriggered: flow.pollPaymentStatus()
    }

    // ---- What the road shows ----

    FlashMessage {
        id: storeFlash
        objectName: "storeFlash"
        anchors.horizontalCenter: parent.horizontalCenter
        z: 90
    }

    NoRefundDialog {
        id: noRefundDialog
        objectName: "noRefundDialog"
        onAcknowledged: flow.proceedAfterNoRefundConfirmation()
        onClosed: {
            if (flow.page.pendingCheckoutMode === "reset")
                flow.page.resetTrafficMode = false;
            flow.page.pendingCheckoutMode = "";
        }
    }

    PlanCheckoutDrawer {
        id: purchaseDrawer
        objectName: "purchaseDrawer"

        pointsMode: false
        couponEnabled: !flow.page.resetTrafficMode
        planTitle: flow.page.resetTrafficMode
                   ? Translations.t("reset_traffic_title")
                   : (flow.page.selectedPlanOption.label ? String(flow.page.selectedPlanOption.label)
                                                                   : Translations.t("purchase"))
        planSubtitle: flow.page.priceText(flow.page.selectedPlanPrice)
        selectedPaymentIndex: flow.page.selectedPaymentIndex
        previewLoading: flow.page.previewLoading || paymentPreviewTimer.running
        actionInProgress: flow.page.purchaseInProgress
        errorMessage: flow.page.drawerErrorMessage
        currencySymbol: flow.page.displayCurrencySymbol
        displayedOriginalPrice: flow.page.displayedOriginalPrice
        displayedDiscount: flow.page.displayedDiscount
        displayedAmount: flow.page.displayedAmount
        hasBreakdownRows: flow.page.hasBreakdownRows
        interactiveEnabled: flow.page.active
        canSubmit: flow.page.selectedPaymentIndex >= 0
                   && (flow.page.resetTrafficMode ? flow.page.canResetCurrentTraffic
                                                            : flow.page.selectedSubIndex >= 0)
        actionText: Translations.t("purchase")

        onOpened: {
            flow.page.setErrorLine("");
            flow.page.drawerErrorMessage = "";
        }
        onPaymentSelected: index => {
            // The chosen method again: priced already, or asked again (its last preview failed).
            if (index === flow.page.selectedPaymentIndex) {
                if (!flow.page.checkoutAmountKnown)
                    flow.schedulePaymentPreview();
                return;
            }
            flow.page.selectedPaymentIndex = index;
            flow.page.drawerErrorMessage = "";
            flow.schedulePaymentPreview();
        }
        onCouponApplyRequested: coupon => flow.applyCoupon(coupon)
        onErrorClearRequested: flow.page.drawerErrorMessage = ""
        onSubmitRequested: flow.submitPurchase()
    }

    PaymentOverlay {
        objectName: "paymentOverlayHost"
        open: flow.page.paymentOverlayOpen
        paymentState: flow.page.paymentState
        detail: flow.page.paymentStatusDetail
        orderNo: flow.page.paymentOrderNo
        onReturnRequested: flow.returnToStoreFromPayment()
        onOkRequested: flow.resetPaymentOverlay()
        onKeyboardReleased: flow.page.takeKeyboardFocus(Qt.OtherFocusReason)
    }
}
