import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/storeFormat.js" as StoreFormat

// The reward page (section 3): the user's invitation code to copy, the reward-point balance with
// its redemption for one period of the store's first plan, and how the reward works. Shown, it
// loads the user's profile (once per log-in) and the store's data; a pull reloads both. Logged
// out, it asks for a log-in instead of loading anything.
//
// A redemption (RewardRedemptionFlow) orders the plan paid from the balance and checks the order
// out; the page shows how it ended.
Item {
    id: rewardPage

    property bool active: false

    property bool inviteCopied: false
    property bool redeemBalanceInsufficient: false
    property bool redeemBalanceUnavailable: false
    property bool redeemCheckoutInProgress: false
    property alias manualRefreshInProgress: pageLoad.manualRefreshInProgress
    property bool userInfoRequested: false
    property string redeemDrawerErrorMessage: ""

    readonly property string inviteCode: auth.userReferCode
    readonly property real rewardPointsValue: auth.userBalance
    readonly property var rewardStorePlan: store.subscriptionNames.length > 0 ? store.getSubscription(0) : ({})
    readonly property bool rewardStorePlanReady: StoreFormat.numberOf(rewardStorePlan.id) > 0
    readonly property real rewardStorePlanCost: StoreFormat.numberOf(rewardStorePlan.unit_price)
    readonly property string rewardStorePlanTitle: rewardStorePlanReady
                                                   ? planOptionTitle(1, rewardStorePlan.unit_time,
                                                                     Translations.currentLanguage)
                                                   : Translations.t("loading")
    readonly property var redeemOptions: [{
            label: !auth.isLoggedIn ? Translations.t("points_placeholder") : rewardStorePlanTitle,
            cost: !auth.isLoggedIn ? Translations.t("points_placeholder")
                : rewardStorePlanReady ? formatPointCost(rewardStorePlanCost) : Translations.t("loading")
        }]

    readonly property int sectionSpacing: 16
    readonly property int rowRadius: Theme.menuItemRadius
    readonly property int rowHeight: 56
    readonly property int controlHeight: 48
    readonly property int sectionTitleSize: Theme.emphasisFontSize
    readonly property int bodySize: Theme.bodyFontSize
    readonly property int metaSize: Theme.metaFontSize

    signal loginRequested
    // The shell switches to the store on it.
    signal openStoreRequested

    // ---- Loading ----

    function ensureRewardDataLoaded() {
        if (!auth.isLoggedIn)
            return;
        if (!rewardPage.userInfoRequested) {
            rewardPage.userInfoRequested = true;
            auth.refreshUserInfo();
        }
        rewardPage.refreshRewardStorePlan(false);
    }

    function refreshRewardStorePlan(force) {
        if (!auth.isLoggedIn)
            return;
        if (force === true)
            store.refreshStoreData();
        else
            store.ensureStoreData();
    }

    function manualRefreshRewards() {
        if (!auth.isLoggedIn || !pageLoad.requestReload())
            return;
        rewardPage.userInfoRequested = true;
    }

    // ---- Invitation code ----

    function copyInviteCode() {
        if (rewardPage.inviteCode.length === 0)
            return;
        // Copied without the keyboard: it stays on the button that asked, where the user sees
        // "Copied" (the hidden field would leave it nowhere to be seen).
        clipboardProxy.text = rewardPage.inviteCode;
        clipboardProxy.selectAll();
        clipboardProxy.copy();
        rewardPage.inviteCopied = true;
        copiedResetTimer.restart();
    }

    // ---- Plan labels ----

    function isChineseLanguageCode(language) {
        return StoreFormat.isChineseLanguageCode(language, Translations.currentLanguage);
    }

    function planDurationLabel(rawUnitTime, language) {
        return StoreFormat.planDurationLabel(rawUnitTime, rewardPage.isChineseLanguageCode(language));
    }

    function planQuantityLabel(quantity, rawUnitTime, language) {
        return StoreFormat.planQuantityLabel(quantity, rawUnitTime, rewardPage.isChineseLanguageCode(language));
    }

    // One month is the month card; the store's names of longer passes are not the page's.
    function planOptionTitle(quantity, rawUnitTime, language) {
        if (quantity !== 1)
            return rewardPage.planQuantityLabel(quantity, rawUnitTime, language);
        return StoreFormat.planOptionTitle(quantity, rawUnitTime, rewardPage.isChineseLanguageCode(language),
                                           key => Translations.t(key));
    }

    function formatStoreNumber(value) {
        return StoreFormat.formatStoreNumber(value);
    }

    function formatPointCost(value) {
        return rewardPage.formatStoreNumber(value) + " " + Translations.t("points_unit");
    }

    // ---- Redemption ----

    function showRedeemFlash(success, title, message) {
        if (success)
            redeemFlash.showSuccess(title, message);
        else
            redeemFlash.showError(title, message);
    }

    function redeemSelectedPlan() {
        if (!auth.isLoggedIn) {
            rewardPage.loginRequested();
            return;
        }
        if (!rewardPage.rewardStorePlanReady) {
            rewardPage.refreshRewardStorePlan(false);
            return;
        }
        // A balance the client could not read is no balance to spend.
        if (!(rewardPage.rewardPointsValue >= rewardPage.rewardStorePlanCost)) {
            rewardPage.redeemBalanceInsufficient = true;
            rewardPage.showRedeemFlash(false, Translations.t("reward_redeem_failed_title"),
                                       Translations.t("balance_insufficient"));
            redeemBalanceResetTimer.restart();
            return;
        }
        if (!store.hasBalancePaymentMethod) {
            rewardPage.redeemBalanceUnavailable = true;
            rewardPage.showRedeemFlash(false, Translations.t("reward_redeem_failed_title"),
                                       Translations.t("balance_payment_unavailable"));
            redeemBalanceResetTimer.restart();
            return;
        }
        rewardPage.redeemDrawerErrorMessage = "";
        redeemCheckoutDrawer.open();
    }

    // A store failure: the redemption's own (`own`), or one that came while none was running.
    // Connection failures of any store request close the drawer; the others count only for a
    // running redemption or an open drawer.
    function reportStoreFailure(error, own) {
        const key = Translations.errorKey(error);
        if (key === "error_timeout" || key === "error_connection") {
            rewardPage.redeemCheckoutInProgress = false;
            rewardPage.redeemDrawerErrorMessage = "";
            redeemCheckoutDrawer.close();
            if (rewardPage.active)
                rewardPage.showRedeemFlash(false, Translations.t("error_connection_restart_title"),
                                           Translations.t("error_connection_restart_message"));
            return;
        }
        if (!own && !rewardPage.redeemCheckoutInProgress && !redeemCheckoutDrawer.opened)
            return;
        rewardPage.redeemCheckoutInProgress = false;
        if (key === "error_auth_expired") {
            rewardPage.redeemDrawerErrorMessage = "";
            redeemCheckoutDrawer.close();
            rewardPage.showRedeemFlash(false, Translations.t("error_auth_expired_title"),
                                       Translations.t("error_auth_expired"));
            return;
        }
        // Backend messages are shown as plain text (every label here is).
        rewardPage.redeemDrawerErrorMessage = Translations.translateError(error);
        rewardPage.showRedeemFlash(false, Translations.t("reward_redeem_failed_title"),
                                   rewardPage.redeemDrawerErrorMessage);
    }

    function submitRedemption() {
        if (rewardPage.redeemCheckoutInProgress)
            return;
        if (!rewardPage.rewardStorePlanReady) {
            rewardPage.refreshRewardStorePlan();
            return;
        }
        rewardPage.redeemCheckoutInProgress = true;
        redemption.run(StoreFormat.numberOf(rewardPage.rewardStorePlan.id));
    }

    QtObject {
        id: internal
        property bool pageCompleted: false
    }

    RewardRedemptionFlow {
        id: redemption

        onSucceeded: {
            rewardPage.redeemCheckoutInProgress = false;
            rewardPage.redeemDrawerErrorMessage = "";
            redeemCheckoutDrawer.close();
            rewardPage.showRedeemFlash(true, Translations.t("reward_redeem_success_title"),
                                       Translations.t("reward_redeem_success_message"));
            auth.refreshUserInfo();
            subscribeHandler.fetchNodes();
        }
        onFailed: error => rewardPage.reportStoreFailure(error, true)
    }

    // Created already active, the page loads once, on completion.
    onActiveChanged: {
        if (!internal.pageCompleted)
            return;
        if (rewardPage.active)
            rewardPage.ensureRewardDataLoaded();
        else
            redeemCheckoutDrawer.close();
    }

    Component.onCompleted: {
        internal.pageCompleted = true;
        if (rewardPage.active)
            rewardPage.ensureRewardDataLoaded();
    }

    // The page holds nothing it would wait for: only a manual refresh covers the window. A log-in,
    // a log-out or a store end signal between the pull and its turn calls the reload off.
    PageLoad {
        id: pageLoad
        active: rewardPage.active
        hasData: true
        onReloadDue: {
            auth.refreshUserInfo();
            rewardPage.refreshRewardStorePlan(true);
        }
    }

    Timer {
        id: copiedResetTimer
        objectName: "copiedResetTimer"
        interval: 1600
        onTriggered: rewardPage.inviteCopied = false
    }

    Timer {
        id: redeemBalanceResetTimer
        objectName: "redeemBalanceResetTimer"
        interval: 1600
        onTriggered: {
            rewardPage.redeemBalanceInsufficient = false;
            rewardPage.redeemBalanceUnavailable = false;
        }
    }

    Connections {
        target: auth

        function onLoginSucceeded() {
            rewardPage.manualRefreshInProgress = false;
            rewardPage.userInfoRequested = false;
            if (rewardPage.active)
                rewardPage.ensureRewardDataLoaded();
        }

        function onSessionRestored() {
            rewardPage.manualRefreshInProgress = false;
            rewardPage.userInfoRequested = false;
            if (rewardPage.active)
                rewardPage.ensureRewardDataLoaded();
        }

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn)
                return;
            rewardPage.manualRefreshInProgress = false;
            rewardPage.userInfoRequested = false;
        }
    }

    Connections {
        target: store

        function onStoreDataChanged() {
            rewardPage.manualRefreshInProgress = false;
        }

        function onSubscriptionsChanged() {
            rewardPage.manualRefreshInProgress = false;
        }

        function onPaymentMethodsChanged() {
            rewardPage.manualRefreshInProgress = false;
        }

        // During a redemption's call the failure is noted and judged when the call returns.
        function onOperationFailed(error) {
            rewardPage.manualRefreshInProgress = false;
            if (redemption.running)
                redemption.noteFailure(error);
            else
                rewardPage.reportStoreFailure(String(error), false);
        }
    }

    // Holds the code on its way to the clipboard: a copy from a text field puts plain text there.
    TextField {
        id: clipboardProxy
        objectName: "clipboardProxy"
        x: 0
        y: 0
        width: 1
        height: 1
        z: -1
        opacity: 0
        readOnly: true
        activeFocusOnTab: false
        Accessible.ignored: true
    }

    Item {
        id: rewardScrollHost
        anchors.fill: parent
        clip: true

        Flickable {
            id: rewardScroll
            objectName: "rewardScroll"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            contentWidth: width
            contentHeight: rewardContent.implicitHeight

            Column {
                id: rewardContent
                width: rewardScroll.width
                spacing: rewardPage.sectionSpacing

                RewardInviteSection {
                    objectName: "inviteSection"
                    width: rewardContent.width
                    loggedIn: auth.isLoggedIn
                    inviteCode: rewardPage.inviteCode
                    copied: rewardPage.inviteCopied
                    controlHeight: rewardPage.controlHeight
                    onCopyRequested: rewardPage.copyInviteCode()
                    onLoginRequested: rewardPage.loginRequested()
                }

                Rectangle {
                    width: rewardContent.width
                    height: 1
                    color: Theme.dividerColor
                }

                RewardPointsSection {
                    objectName: "pointsSection"
                    width: rewardContent.width
                    loggedIn: auth.isLoggedIn
                    balance: rewardPage.rewardPointsValue
                    options: rewardPage.redeemOptions
                    redeemEnabled: !auth.isLoggedIn || rewardPage.rewardStorePlanReady
                    refused: rewardPage.redeemBalanceInsufficient || rewardPage.redeemBalanceUnavailable
                    redeemText: rewardPage.redeemBalanceUnavailable ? Translations.t("balance_payment_unavailable")
                              : rewardPage.redeemBalanceInsufficient ? Translations.t("balance_insufficient")
                              : Translations.t("redeem")
                    rowHeight: rewardPage.rowHeight
                    controlHeight: rewardPage.controlHeight
                    onRedeemClicked: rewardPage.redeemSelectedPlan()
                }

                Rectangle {
                    width: rewardContent.width
                    height: 1
                    color: Theme.dividerColor
                }

                RewardHelpSection {
                    objectName: "helpSection"
                    width: rewardContent.width
                }

                Item {
                    width: rewardContent.width
                    height: 8
                }
            }
        }

        PullToRefresh {
            id: rewardPullToRefresh
            objectName: "rewardPullToRefresh"
            targetFlickable: rewardScroll
            enabled: rewardPage.active && auth.isLoggedIn && !redeemCheckoutDrawer.visible
                     && !rewardPage.redeemCheckoutInProgress
            refreshing: rewardPage.manualRefreshInProgress && (store.isLoading || auth.isLoading)
            onRefreshRequested: rewardPage.manualRefreshRewards()
        }
    }

    PageLoadingOverlay {
        objectName: "rewardLoadingOverlay"
        active: pageLoad.covering
    }

    FlashMessage {
        id: redeemFlash
        objectName: "redeemFlash"
        anchors.horizontalCenter: parent.horizontalCenter
        z: 80
    }

    PlanCheckoutDrawer {
        id: redeemCheckoutDrawer
        objectName: "redeemCheckoutDrawer"
        pointsMode: true
        planTitle: rewardPage.rewardStorePlanTitle
        planSubtitle: rewardPage.rewardStorePlanReady ? rewardPage.formatPointCost(rewardPage.rewardStorePlanCost)
                                                      : Translations.t("loading")
        actionInProgress: rewardPage.redeemCheckoutInProgress
        errorMessage: rewardPage.redeemDrawerErrorMessage
        pointsBalance: rewardPage.rewardPointsValue
        pointsCost: rewardPage.rewardStorePlanCost
        canSubmit: rewardPage.rewardStorePlanReady && rewardPage.rewardPointsValue >= rewardPage.rewardStorePlanCost
                   && store.hasBalancePaymentMethod
        actionText: Translations.t("redeem")
        interactiveEnabled: rewardPage.active
        onOpened: rewardPage.redeemDrawerErrorMessage = ""
        onErrorClearRequested: rewardPage.redeemDrawerErrorMessage = ""
        onSubmitRequested: rewardPage.submitRedemption()
    }
}
