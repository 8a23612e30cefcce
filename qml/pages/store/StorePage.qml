import QtQuick

import appclient
import "../../js/storeFormat.js" as StoreFormat

// The store page (section 1): every term of every plan with its price, the traffic reset of the
// user's current plan, and the road from a chosen term to a paid order: the no-refund terms, the
// checkout sheet, the order, the payment page in the browser and a full-window screen that
// follows the order until it is paid, fails or the wait ends.
//
// The shell writes `active` and `menuOpen`, reads `paymentOverlayOpen` and calls
// ensureStoreDataLoaded(). The page never navigates by itself.
Item {
    id: root

    property bool active: false
    property int selectedSubIndex: -1
    property int selectedPlanOptionIndex: 0
    property int selectedPaymentIndex: -1
    property bool resetTrafficMode: false
    property var currentUserSubscription: ({})
    property bool resetTrafficOptionVisible: false
    property int catalogPreviewPaymentIndex: -1
    readonly property var selectedSubscription: root.selectedSubIndex >= 0 ? root.planAt(root.selectedSubIndex) : ({})
    readonly property var selectedPlanOptions: root.selectedSubIndex >= 0
                                               ? root.planOptionsFor(root.selectedSubscription, Translations.currentLanguage)
                                               : []
    readonly property var selectedPlanOption: root.selectedPlanOptions.length > 0
                                              ? root.selectedPlanOptions[Math.min(root.selectedPlanOptionIndex,
                                                                                  root.selectedPlanOptions.length - 1)]
                                              : ({})
    readonly property int selectedPlanQuantity: Number(root.selectedPlanOption.quantity || 0) || 1
    readonly property var selectedCatalogItem: root.selectedSubIndex < 0 ? ({}) : {
        "subscribe_index": root.selectedSubIndex,
        "option_index": root.selectedPlanOptionIndex,
        "quantity": root.selectedPlanQuantity,
        "original_price": Number(root.selectedPlanOption.original_price || 0),
        "total_price": Number(root.selectedPlanOption.total_price || 0),
        "label": String(root.selectedPlanOption.label || "")
    }
    readonly property var catalogPlanOptions: root.buildCatalogPlanOptions(store.subscriptionNames.length,
                                                                           Translations.currentLanguage)
    readonly property real currentResetTrafficPrice: root.resetTrafficPriceForCurrentSubscription(
        store.subscriptionNames.length, root.currentUserSubscription.subscribe_id, root.currentUserSubscription.replacement)
    readonly property bool resetTrafficEligible: auth.isLoggedIn && root.currentUserSubscription.can_reset_traffic === true
                                                 && root.currentResetTrafficPrice > 0
    readonly property bool canResetCurrentTraffic: root.resetTrafficOptionVisible && root.resetTrafficEligible
    // The sheet's last priced choice and its figures (CheckoutPricing); null when none.
    property alias appliedPreview: pricing.applied
    // Those figures belong to what is chosen now: the term with the applied coupon. They stay while
    // another method, chosen since, waits for its own figures or was refused them, so the sheet
    // never falls back to a price without the applied coupon.
    readonly property bool hasOrderPreview: !root.resetTrafficMode
                                            && pricing.pricedTerm(root.selectedSubIndex, root.selectedPlanOptionIndex,
                                                                  root.appliedCoupon)
    // The sheet's figures are the chosen method's own: priced for it, or nothing to price (a
    // traffic reset, or no method). Otherwise that method is asked again; its answer counts only
    // for it.
    readonly property bool checkoutAmountKnown: root.resetTrafficMode || root.selectedPaymentIndex < 0
                                                || pricing.pricedFor(root.selectedSubIndex,
                                                                     root.selectedPlanOptionIndex,
                                                                     root.selectedPaymentIndex, root.appliedCoupon)
    property bool previewLoading: false
    property bool purchaseInProgress: false
    property bool couponApplyInProgress: false
    property bool menuOpen: false
    property alias pendingPageRefresh: pageLoad.pending
    property alias manualRefreshInProgress: pageLoad.manualRefreshInProgress
    property bool paymentOverlayOpen: false
    property int paymentPollAttempts: 0
    property string paymentOrderNo: ""
    property string paymentState: "idle"
    property string paymentStatusDetail: ""
    property string pendingCheckoutMode: ""
    property string pendingCoupon: ""
    property string appliedCoupon: ""
    property string drawerErrorMessage: ""
    readonly property int paymentPollMaxAttempts: 100
    // Between two status requests while a payment is awaited; tests shorten it.
    property int paymentPollInterval: 3000
    readonly property int orderPreviewRevision: store.orderPreviewRevision
    readonly property real selectedPlanPrice: root.resetTrafficMode ? root.currentResetTrafficPrice
                                            : root.hasOrderPreview ? root.appliedPreview.amount
                                            : catalogView.displayPriceForPlanItem(root.selectedCatalogItem)
    readonly property real displayedOriginalPrice: root.resetTrafficMode ? root.currentResetTrafficPrice
                                                 : root.hasOrderPreview && root.appliedPreview.price > 0
                                                   ? root.appliedPreview.price
                                                 : catalogView.originalPriceForPlanItem(root.selectedCatalogItem)
    readonly property real displayedAmount: root.selectedPlanPrice
    readonly property real displayedDiscount: root.hasOrderPreview ? root.appliedPreview.couponDiscount : 0
    readonly property bool hasBreakdownRows: !root.resetTrafficMode && root.displayedDiscount > 0
    readonly property string displayCurrencySymbol: root.rules().displayCurrencySymbol(store.currencySymbol)
    readonly property bool showingPageLoading: !root.paymentOverlayOpen && !flow.drawer.visible && !root.previewLoading
                                               && !root.purchaseInProgress && !root.couponApplyInProgress
                                               && pageLoad.covering
    // The checkout sheet is up (the page's own error line then stands aside).
    readonly property bool checkoutSheetVisible: flow.drawer.visible
    readonly property int sectionSpacing: 14
    readonly property int cardRadius: 14
    readonly property int rowHeight: 64
    readonly property int controlHeight: 44
    readonly property int sectionTitleSize: Theme.emphasisFontSize
    readonly property int bodySize: Theme.bodyFontSize
    readonly property int metaSize: Theme.metaFontSize

    // ---- Catalogue, labels and prices ----

    // The store's pure rules. Reached through a function: qmllint 6.4 loses a library that a file
    // in a subfolder imports, and would flag every call made on it directly.
    function rules() {
        return StoreFormat;
    }

    // The plan at `index`, read again whenever the catalogue changes.
    function planAt(index) {
        return index >= 0 && index < store.subscriptionNames.length ? store.getSubscription(index) : ({});
    }

    function plansUpTo(count) {
        const plans = [];
        for (let index = 0; index < count; ++index)
            plans.push(store.getSubscription(index));
        return plans;
    }

    function isChineseLanguageCode(language) {
        return root.rules().isChineseLanguageCode(language, Translations.currentLanguage);
    }

    function formatTrafficBytes(bytes) {
        return root.rules().formatTrafficBytes(bytes, Translations.t);
    }

    function deviceLimitLabel(limit) {
        return root.rules().deviceLimitLabel(limit, Translations.t);
    }

    function trafficAllowanceLabel(subscription) {
        return root.rules().trafficAllowanceLabel(subscription, Translations.t);
    }

    function planDurationLabel(rawUnitTime, language) {
        return root.rules().planDurationLabel(rawUnitTime, root.isChineseLanguageCode(language));
    }

    function planQuantityLabel(quantity, rawUnitTime, language) {
        return root.rules().planQuantityLabel(quantity, rawUnitTime, root.isChineseLanguageCode(language));
    }

    function planOptionTitle(quantity, rawUnitTime, language) {
        return root.rules().planOptionTitle(quantity, rawUnitTime, root.isChineseLanguageCode(language), Translations.t);
    }

    function rowBackground(isActive, isHovered, isDown) {
        return RowFill.color(isActive, isHovered, isDown);
    }

    function resetTrafficPriceForCurrentSubscription(subscriptionCount, subscribeId, fallbackPrice) {
        return root.rules().resetTrafficPrice(root.plansUpTo(subscriptionCount), subscribeId, fallbackPrice);
    }

    function planMetadataSubscription() {
        if (root.selectedSubIndex >= 0)
            return root.planAt(root.selectedSubIndex);
        return root.planAt(0);
    }

    function planCapacityLabel() {
        return root.rules().planCapacityLabel(root.planMetadataSubscription(), Translations.t);
    }

    function planOptionsFor(subscription, language) {
        return root.rules().planOptions(subscription, root.isChineseLanguageCode(language), Translations.t);
    }

    function buildCatalogPlanOptions(subscriptionCount, language) {
        return root.rules().catalogueItems(root.plansUpTo(subscriptionCount), root.isChineseLanguageCode(language),
                                          Translations.t);
    }

    function paymentMethodAt(index) {
        return index >= 0 ? store.getPaymentMethod(index) : ({});
    }

    function isSelectedPlanItem(item) {
        return item.subscribe_index === root.selectedSubIndex && item.option_index === root.selectedPlanOptionIndex;
    }

    function cachedPreview(item) {
        const planId = Number(store.getSubscription(item.subscribe_index).id || 0);
        const methodId = Number(root.paymentMethodAt(root.catalogPreviewPaymentIndex).id || 0);
        if (planId === 0 || methodId === 0 || !item.quantity)
            return {};
        return store.getOrderPreview(planId, item.quantity, methodId);
    }

    // A row's price, as the catalogue view works it out.
    function previewForPlanItem(item) {
        return catalogView.previewForPlanItem(item);
    }

    function displayPriceForPlanItem(item) {
        return catalogView.displayPriceForPlanItem(item);
    }

    function originalPriceForPlanItem(item) {
        return catalogView.originalPriceForPlanItem(item);
    }

    function hasBackendDiscountForPlanItem(item) {
        return catalogView.hasBackendDiscountForPlanItem(item);
    }

    function badgeLabelFor(item) {
        return catalogView.badgeLabelFor(item);
    }

    function planSubLabel(item) {
        return catalogView.planSubLabel(item);
    }

    function planItemHasOrderPreview(item) {
        if (root.catalogPreviewPaymentIndex < 0)
            return false;
        const preview = root.cachedPreview(item);
        return preview.price !== undefined && preview.amount !== undefined;
    }

    function priceText(value) {
        return root.rules().priceLabel(root.displayCurrencySymbol, value);
    }

    // Asks the backend for the price of every row that has none yet.
    function ensureOrderPreviewsLoaded() {
        const methodId = Number(root.paymentMethodAt(root.catalogPreviewPaymentIndex).id || 0);
        if (root.catalogPreviewPaymentIndex < 0 || methodId === 0)
            return;
        // Built afresh: a handler of a catalogue change may run before the bindings follow it.
        const items = root.buildCatalogPlanOptions(store.subscriptionNames.length, Translations.currentLanguage);
        for (const item of items) {
            const planId = Number(store.getSubscription(item.subscribe_index).id || 0);
            if (planId !== 0 && !root.planItemHasOrderPreview(item))
                store.fetchOrderPreview(planId, item.quantity, methodId);
        }
    }

    // True while the sheet's preview waits for the backend.
    function previewRunning() {
        return pricing.running;
    }

    // The sheet's price of the selection with a coupon (the applied one when none is given). The
    // store answers before it returns, through onPreOrderChanged or onOperationFailed. True when
    // the backend priced it; its figures count only while the same term, method and coupon are
    // chosen. Asked while another preview waits, it asks again once that one has answered.
    function refreshOrderPreview(coupon, applyingCoupon) {
        if (root.resetTrafficMode || root.selectedSubIndex < 0 || root.selectedPaymentIndex < 0)
            return false;
        if (pricing.running) {
            flow.repriceLater();
            return false;
        }
        const code = coupon === undefined ? root.appliedCoupon : String(coupon);
        root.couponApplyInProgress = applyingCoupon === true;
        root.pendingCoupon = code;
        root.drawerErrorMessage = "";
        root.previewLoading = true;
        const choice = {
            "subIndex": root.selectedSubIndex,
            "optionIndex": root.selectedPlanOptionIndex,
            "paymentIndex": root.selectedPaymentIndex,
            "coupon": code
        };
        const planId = Number(store.getSubscription(root.selectedSubIndex).id || 0);
        const methodId = Number(root.paymentMethodAt(root.selectedPaymentIndex).id || 0) || -1;
        if (pricing.preview(choice, planId, root.selectedPlanQuantity, methodId))
            return true;
        root.previewLoading = false;
        root.couponApplyInProgress = false;
        return false;
    }

    // The store answered the sheet's preview (called by the purchase road's handler).
    function notePreviewAnswered() {
        pricing.noteAnswered();
    }

    function syncCurrentUserSubscription() {
        root.resetTrafficOptionVisible = false;
        const snapshot = subscribeHandler.subscriptionCount > 0 ? subscribeHandler.getSubscription(0) : {};
        root.currentUserSubscription = snapshot;
        root.resetTrafficOptionVisible = auth.isLoggedIn && snapshot.can_reset_traffic === true
                && root.resetTrafficPriceForCurrentSubscription(store.subscriptionNames.length, snapshot.subscribe_id,
                                                                snapshot.replacement) > 0;
        if (!root.canResetCurrentTraffic && root.resetTrafficMode) {
            root.resetTrafficMode = false;
            flow.drawer.close();
        }
    }

    // The first method preselected; a choice outside the list falls back to it.
    function applyPaymentMethodDefault() {
        const count = store.paymentMethodNames.length;
        const fallback = count > 0 ? 0 : -1;
        if (root.selectedPaymentIndex < 0 || root.selectedPaymentIndex >= count)
            root.selectedPaymentIndex = fallback;
        if (root.catalogPreviewPaymentIndex < 0 || root.catalogPreviewPaymentIndex >= count)
            root.catalogPreviewPaymentIndex = fallback;
    }

    // ---- Loading ----

    // The error line above the catalogue (hidden while the checkout sheet shows its own).
    function setErrorLine(text) {
        catalogView.errorText = text;
    }

    function refreshStoreData(force) {
        root.pendingPageRefresh = false;
        if (!auth.isLoggedIn) {
            root.setErrorLine("");
            return;
        }
        if (force === true)
            store.refreshStoreData();
        else
            store.ensureStoreData();
        root.ensureOrderPreviewsLoaded();
    }

    function ensureStoreDataLoaded() {
        if (!auth.isLoggedIn) {
            root.pendingPageRefresh = false;
            root.setErrorLine("");
            return;
        }
        if (store.hasStoreData) {
            root.pendingPageRefresh = false;
            root.ensureOrderPreviewsLoaded();
            return;
        }
        pageLoad.schedule();
    }

    function manualRefreshStoreData() {
        if (auth.isLoggedIn)
            pageLoad.requestReload();
    }

    function clearSelectedPlan() {
        root.resetTrafficMode = false;
        root.selectedSubIndex = -1;
        root.selectedPlanOptionIndex = 0;
        root.appliedPreview = null;
        root.previewLoading = false;
        root.couponApplyInProgress = false;
        root.pendingCheckoutMode = "";
        root.appliedCoupon = "";
        root.pendingCoupon = "";
        root.drawerErrorMessage = "";
        flow.drawer.resetCoupon();
    }

    // A click on a term of a plan.
    function selectPlanItem(item) {
        root.resetTrafficMode = false;
        root.selectedSubIndex = item.subscribe_index;
        root.selectedPlanOptionIndex = item.option_index;
        root.appliedPreview = null;
        root.appliedCoupon = "";
        root.pendingCoupon = "";
        root.drawerErrorMessage = "";
        root.setErrorLine("");
        flow.drawer.resetCoupon();
        flow.requestNoRefundConfirmation("plan");
    }

    // ---- The purchase road (StorePurchaseFlow) ----

    function requestNoRefundConfirmation(mode) {
        flow.requestNoRefundConfirmation(mode);
    }

    function proceedAfterNoRefundConfirmation() {
        flow.proceedAfterNoRefundConfirmation();
    }

    function openResetTrafficCheckout() {
        flow.openResetTrafficCheckout();
    }

    function applyCoupon(coupon) {
        flow.applyCoupon(coupon);
    }

    function localizedCouponError(raw) {
        return flow.localizedCouponError(raw);
    }

    function showAuthExpiredFlash(message) {
        flow.showAuthExpiredFlash(message);
    }

    function showConnectionRestartFlash() {
        flow.showConnectionRestartFlash();
    }

    function paymentKey(paymentMethod) {
        return flow.paymentKey(paymentMethod);
    }

    function shouldUseAndroidJumpCheckout(paymentMethod) {
        return flow.shouldUseAndroidJumpCheckout(paymentMethod);
    }

    function checkoutDeviceForPayment(paymentMethod) {
        return flow.checkoutDeviceForPayment(paymentMethod);
    }

    function checkoutUrlForPlatform(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme) {
        return flow.checkoutUrlForPlatform(checkoutUrl, checkoutType, payUrl, qrCode, urlScheme);
    }

    function resetPaymentOverlay() {
        flow.resetPaymentOverlay();
    }

    function showPaymentOverlay(state, detail) {
        flow.showPaymentOverlay(state, detail);
    }

    function pollPaymentStatus() {
        flow.pollPaymentStatus();
    }

    function paymentOverlayTitle() {
        return root.rules().paymentOverlayTitle(root.paymentState, Translations.t);
    }

    function paymentOverlayMessage() {
        return root.rules().paymentOverlayMessage(root.paymentState, root.paymentStatusDetail, Translations.t);
    }

    function paymentOverlayIsTerminal() {
        return flow.paymentOverlayIsTerminal();
    }

    function finishPaymentSuccess() {
        flow.finishPaymentSuccess();
    }

    function returnToStoreFromPayment() {
        flow.returnToStoreFromPayment();
    }

    // The page's next step for the keyboard, when it is handed over (the payment screen left, the
    // shell's page shown): what was being bought, else the first control.
    function takeKeyboardFocus(reason) {
        catalogView.takeKeyboardFocus(reason);
    }

    onActiveChanged: {
        if (root.active) {
            root.syncCurrentUserSubscription();
            if (root.paymentOverlayOpen) {
                if (root.paymentState === "waiting")
                    flow.restartPolling();
                return;
            }
            root.clearSelectedPlan();
            root.ensureStoreDataLoaded();
            return;
        }
        pageLoad.cancel();
        catalogView.keyboardAwaitsControl = false;
        root.manualRefreshInProgress = false;
        root.pendingCheckoutMode = "";
        flow.dialog.close();
        flow.drawer.close();
        if (root.paymentOverlayOpen) {
            if (root.paymentState === "waiting")
                flow.stopPolling();
        } else if (!flow.paymentOverlayIsTerminal()) {
            flow.resetPaymentOverlay();
        }
    }

    onMenuOpenChanged: {
        if (root.menuOpen && root.paymentState === "waiting")
            flow.stopPolling();
        else if (!root.menuOpen && root.active && root.paymentOverlayOpen && root.paymentState === "waiting")
            flow.restartPolling();
    }

    CheckoutPricing {
        id: pricing
    }

    Component.onCompleted: {
        // The store may already hold its methods when the page is made.
        root.applyPaymentMethodDefault();
        root.syncCurrentUserSubscription();
        if (root.active)
            root.ensureStoreDataLoaded();
    }

    Connections {
        target: Translations

        function onCurrentLanguageChanged() {
            root.ensureOrderPreviewsLoaded();
        }
    }

    Connections {
        target: subscribeHandler

        function onSubscriptionsChanged() {
            root.syncCurrentUserSubscription();
        }
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn)
                return;
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
            root.pendingCheckoutMode = "";
            flow.dialog.close();
            root.resetTrafficOptionVisible = false;
            root.currentUserSubscription = {};
        }

        function onLoginSucceeded() {
            if (root.active)
                root.ensureStoreDataLoaded();
        }

        function onSessionRestored() {
            if (root.active)
                root.ensureStoreDataLoaded();
        }
    }

    Connections {
        target: store

        function onSubscriptionsChanged() {
            root.setErrorLine("");
            root.manualRefreshInProgress = false;
            root.ensureOrderPreviewsLoaded();
        }

        function onPaymentMethodsChanged() {
            root.manualRefreshInProgress = false;
            root.applyPaymentMethodDefault();
            root.ensureOrderPreviewsLoaded();
        }

        function onStoreDataChanged() {
            if (!root.active)
                return;
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
            root.ensureOrderPreviewsLoaded();
        }
    }

    // The catalogue: the reset offer, every term of every plan, the plan's allowance.
    StoreCatalogView {
        id: catalogView
        objectName: "storeCatalogView"
        anchors.fill: parent
        page: root
    }

    PullToRefresh {
        id: storePullToRefresh
        objectName: "storePullToRefresh"
        targetFlickable: catalogView.flickable
        enabled: root.active && auth.isLoggedIn && !root.menuOpen && !root.paymentOverlayOpen
                 && !flow.dialog.visible && !flow.drawer.visible && !root.previewLoading
                 && !root.purchaseInProgress && !root.couponApplyInProgress && !root.showingPageLoading
        refreshing: root.manualRefreshInProgress && store.isLoading
        onRefreshRequested: root.manualRefreshStoreData()
    }

    PageLoad {
        id: pageLoad
        deferralTimerName: "deferredStoreRefreshTimer"
        active: root.active
        canLoad: !root.menuOpen && !root.paymentOverlayOpen
        hasData: store.hasStoreData
        loading: store.isLoading
        onLoadDue: root.refreshStoreData()
        // A deactivation or a log-out since the pull has cancelled it.
        onReloadDue: {
            if (!store.refreshStoreData())
                root.manualRefreshInProgress = false;
            root.ensureOrderPreviewsLoaded();
        }
    }

    PageLoadingOverlay {
        objectName: "storeLoadingOverlay"
        active: root.showingPageLoading
    }

    // The purchase road: the no-refund terms, the checkout sheet, the order, the payment screen
    // and the flash; above the catalogue.
    StorePurchaseFlow {
        id: flow
        objectName: "storePurchaseFlow"
        anchors.fill: parent
        page: root
    }
}
