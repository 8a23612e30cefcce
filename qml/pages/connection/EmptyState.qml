import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/connectionRules.js" as ConnectionRules

// What the connection page shows without a plan: the free-plan claim, a plan card with
// placeholders that leads to the store (or to the log-in page), and the hero that leads the same
// way. Always at least a pixel taller than the view, so a pull works even when everything fits.
Flickable {
    id: root

    required property var page

    // Claims free plan time for the logged-in user; a logged-out user is sent to the log-in page.
    function claimFreePlan() {
        const page = root.page;
        if (page.claimFreeInProgress)
            return;
        if (!auth.isLoggedIn) {
            page.loginRequested();
            return;
        }
        // The button greys out while the claim runs, which takes the keyboard off it, and goes with
        // this page once the plan it brought shows: the keyboard it held comes back to it, and
        // goes on to that plan's power control then.
        const heldKeyboard = freeTimeButton.activeFocus;
        page.claimFreeInProgress = true;
        // Waits for the backend in a nested event loop; the outcome handler runs inside it.
        const claimed = subscribeHandler.claimFreeSubscription();
        if (!claimed)
            page.claimFreeInProgress = false;
        if (!heldKeyboard)
            return;
        freeTimeButton.forceActiveFocus(Qt.TabFocusReason);
        if (claimed)
            page.powerControlTakesTheKeyboardNext();
    }

    objectName: "emptyStateFlickable"
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    contentWidth: width
    contentHeight: Math.max(height + 1, emptyStateContent.implicitHeight)

    // The claim's outcome, shown in the page's flash.
    Connections {
        target: subscribeHandler

        function onFreeSubscriptionClaimed() {
            root.page.claimFreeInProgress = false;
            root.page.showClaimFlash(true, Translations.t("free_plan_claimed_title"),
                                     Translations.t("free_plan_claimed_message"));
        }

        function onFreeSubscriptionClaimUnavailable(remainingSeconds) {
            root.page.claimFreeInProgress = false;
            root.page.showClaimFlash(false, Translations.t("free_plan_claim_unavailable_title"),
                                     remainingSeconds > 0 ? root.page.formatClaimRemaining(remainingSeconds)
                                                          : Translations.t("free_plan_claim_unavailable"));
        }

        function onFreeSubscriptionClaimFailed(error) {
            root.page.claimFreeInProgress = false;
            const flash = ConnectionRules.flashForFailureKey(Translations.errorKey(error));
            if (flash)
                root.page.showClaimFlash(false, Translations.t(flash.titleKey), Translations.t(flash.messageKey));
            else
                root.page.showClaimFlash(false, Translations.t("free_plan_claim_failed_title"),
                                         Translations.translateError(error));
        }
    }

    ColumnLayout {
        id: emptyStateContent
        objectName: "emptyStateContent"
        width: root.width
        height: Math.max(root.height, implicitHeight)
        spacing: 12

        Rectangle {
            id: freeTimeButton
            objectName: "freeTimeButton"

            readonly property bool hovered: freeTimeButtonHover.hovered
            readonly property bool down: freeTimeButtonTap.pressed
            readonly property bool busy: root.page.claimFreeInProgress

            Layout.fillWidth: true
            Layout.preferredHeight: 56
            enabled: root.page.active && !busy
            opacity: enabled ? 1.0 : 0.68
            radius: Theme.menuItemRadius
            border.width: 1
            border.color: Theme.hairlineColor
            color: down || hovered ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor

            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: freeTimeLabel.text
            Accessible.onPressAction: {
                if (freeTimeButton.enabled)
                    root.claimFreePlan();
            }

            FocusRing {}

            Behavior on color {
                ColorAnimation {
                    duration: 120
                }
            }

            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                }
            }

            HoverHandler {
                id: freeTimeButtonHover
                objectName: "freeTimeButtonHover"
                cursorShape: freeTimeButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            }

            TapHandler {
                id: freeTimeButtonTap
                objectName: "freeTimeButtonTap"
                enabled: freeTimeButton.enabled
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.claimFreePlan()
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 12

                AppIcon {
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 26
                    implicitHeight: 26
                    source: "qrc:/icons/reward.svg"
                    tint: Theme.accentColor
                }

                Text {
                    id: freeTimeLabel
                    objectName: "freeTimeLabel"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: Translations.t(freeTimeButton.busy ? "processing" : "get_free_time")
                    textFormat: Text.PlainText
                    color: Theme.textColor
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                AppIcon {
                    Layout.alignment: Qt.AlignVCenter
                    visible: !freeTimeButton.busy
                    implicitWidth: 18
                    implicitHeight: 18
                    source: "qrc:/icons/chevron-right.svg"
                    tint: Theme.mutedTextColor
                }

                BusyIndicator {
                    objectName: "freeTimeBusyIndicator"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    visible: freeTimeButton.busy
                    running: visible
                }
            }
        }

        // The plan card with placeholders; the whole card is one shortcut.
        PlanCard {
            objectName: "noPlanSummaryCard"
            Layout.fillWidth: true
            namePrefix: "noPlan"
            placeholder: true
            minimumHeight: root.page.subscriptionSummaryCardMinimumHeight

            // A shortcut to the store (or the log-in view) that shows a plan card's placeholders:
            // named by what it shows first, as the power control and the route placeholder below,
            // which lead the same way, are named by what they are; described by where it leads and
            // by its figures.
            Accessible.name: Translations.t("no_plan")
            Accessible.description: Translations.t(auth.isLoggedIn ? "purchase_plan" : "sign_in_account") + ". "
                                    + Translations.t("expires") + " \u2014, "
                                    + Translations.t("traffic_usage") + " \u2014 / \u2014, "
                                    + Translations.t("traffic_remaining_percent").arg("\u2014")
            onActivated: root.page.handleEmptyStateAction()
        }

        EmptyHero {
            Layout.fillWidth: true
            Layout.fillHeight: true
            page: root.page
        }
    }
}
