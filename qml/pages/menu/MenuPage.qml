import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window

import appclient

import "../../js/planFigures.js" as PlanFigures

// The side menu as the shell hosts it in its sliding overlay: the account at the top, a card that
// sums up the current plan, the sections, the appearance switch, log-in or log-out and the version.
// Every choice is a request to the shell; a section, log-in or log-out choice is followed by
// closeRequested(). The menu paints no background of its own: the shell's overlay does.
Item {
    id: menuPage

    // Written by the shell.
    property bool isLoggedIn: false
    property string userEmail: ""
    property int currentSection: 0
    // The first subscription the subscription service shows; the menu keeps it current itself.
    property var currentSubscription: ({})

    // The menu's own copies of the tokens its parts read.
    readonly property bool isDarkMode: Theme.darkMode
    readonly property int metaFontSize: Theme.metaFontSize
    readonly property int bodyFontSize: Theme.bodyFontSize
    readonly property int emphasisFontSize: Theme.emphasisFontSize
    readonly property int sectionFontSize: Theme.sectionFontSize
    readonly property int menuItemHeight: Theme.menuItemHeight
    readonly property int avatarSize: 56
    readonly property color accentColor: Theme.accentColor
    readonly property color activeBackgroundColor: Theme.activeBackgroundColor
    readonly property color hoverBackgroundColor: Theme.hoverBackgroundColor

    // 0 to 6
    signal sectionSelected(int index)
    signal themeToggleRequested
    signal loginRequested
    signal logoutRequested
    signal closeRequested
    signal aboutRequested

    // The keyboard comes into the menu at its first control; `byKeyboard` shows the focus ring.
    function takeFocus(byKeyboard) {
        closeButton.forceActiveFocus(byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }

    // The keyboard's focus is on a control of the menu.
    function hasFocus() {
        for (let item = menuPage.Window.activeFocusItem; item; item = item.parent) {
            if (item === menuPage)
                return true;
        }
        return false;
    }

    // Section 1, the store, from the plan card: a traffic reset, or a plan for a user without one.
    function openStoreFromPlanCard() {
        menuPage.sectionSelected(1);
        menuPage.closeRequested();
    }

    // ---- Item colours: the current state wins over hover and press ----

    function menuItemBackground(isActive, isHovered, isDown) {
        return RowFill.color(isActive, isHovered, isDown);
    }

    function menuItemTitleColor(isActive) {
        return isActive ? Theme.accentColor : Theme.textColor;
    }

    function menuItemIconColor(isActive) {
        return isActive ? Theme.accentColor : Theme.iconColor;
    }

    function disabledMenuItemBackground() {
        return "transparent";
    }

    function disabledMenuItemTitleColor() {
        return Theme.subtleTextColor;
    }

    function disabledMenuItemIconColor() {
        return Theme.iconDisabledColor;
    }

    // ---- The current plan and the figures its card shows (the rules are planFigures.js's) ----

    function syncCurrentSubscription() {
        menuPage.currentSubscription = subscribeHandler.subscriptionCount > 0 ? subscribeHandler.getSubscription(0) : {};
    }

    // Date and time of an expiry in the service's zone, UTC+8; "" for none.
    function formatDate(timestamp) {
        return PlanFigures.formatExpiry(timestamp);
    }

    function padDatePart(value) {
        return PlanFigures.padDatePart(value);
    }

    // Whole days to the next traffic reset; -1 without a reset date.
    function resetDaysRemaining() {
        return PlanFigures.resetDays(menuPage.currentSubscription, Date.now());
    }

    // "Days until reset 12d"; "" without a reset date.
    function resetDaysText() {
        const days = PlanFigures.resetDaysText(menuPage.currentSubscription, Date.now());
        return days === "" ? "" : Translations.t("next_reset_days_value").arg(days);
    }

    function trafficTotalBytes() {
        return PlanFigures.trafficTotal(menuPage.currentSubscription);
    }

    function trafficUsedBytes() {
        return PlanFigures.trafficUsed(menuPage.currentSubscription);
    }

    function trafficRemainingBytes() {
        return PlanFigures.trafficRemaining(menuPage.currentSubscription);
    }

    // Only a logged-in user's plan with a traffic allowance has usage figures.
    function hasTrafficUsageData() {
        return menuPage.isLoggedIn && subscribeHandler.subscriptionCount > 0
                && PlanFigures.hasTrafficUsageData(menuPage.currentSubscription);
    }

    function trafficUsageRatio() {
        return PlanFigures.trafficUsageRatio(menuPage.currentSubscription);
    }

    function trafficProgressColor() {
        return PlanFigures.trafficProgressColor(menuPage.trafficUsageRatio(), Theme.accentColor);
    }

    function trafficTrackColor() {
        return PlanFigures.trafficTrackColor(Theme.darkMode, Theme.activeBackgroundColor);
    }

    function formatTrafficBytes(bytes, zeroAsGb) {
        return PlanFigures.formatTrafficBytes(bytes, zeroAsGb);
    }

    // "66%"; "" without usage figures.
    function trafficRemainingPercentText() {
        return menuPage.hasTrafficUsageData() ? PlanFigures.trafficRemainingPercentText(menuPage.currentSubscription)
                                              : "";
    }

    Component.onCompleted: menuPage.syncCurrentSubscription()

    Connections {
        target: subscribeHandler
        function onSubscriptionsChanged() {
            menuPage.syncCurrentSubscription();
        }
    }

    Flickable {
        id: menuFlickable
        objectName: "menuFlickable"
        anchors.fill: parent
        clip: true
        contentWidth: width
        // Always a pixel taller than the view, so the menu answers a drag even when all fits.
        contentHeight: Math.max(height + 1, menuColumn.height)
        boundsBehavior: Flickable.DragOverBounds

        ColumnLayout {
            id: menuColumn
            objectName: "menuColumn"
            width: menuFlickable.width
            height: Math.max(menuFlickable.height, implicitHeight)
            spacing: 18

            // Top row: close button, logo, and a spacer that keeps the logo centred.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                spacing: 12

                Button {
                    id: closeButton
                    objectName: "closeButton"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    padding: 0
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: Translations.t("close")
                    onClicked: menuPage.closeRequested()

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }

                    FocusRing {}

                    background: Rectangle {
                        radius: 14
                        color: menuPage.menuItemBackground(false, closeButton.hovered, closeButton.pressed)
                    }

                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            source: "qrc:/icons/close.svg"
                            tint: menuPage.menuItemIconColor(false)
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Image {
                        objectName: "menuLogo"
                        anchors.centerIn: parent
                        width: 124
                        height: 124 * 598 / 1851
                        source: "qrc:/branding/logo.svg"
                        sourceSize.width: 248
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                        opacity: menuPage.isDarkMode ? 0.96 : 0.9
                        Accessible.ignored: true
                    }
                }

                Item {
                    Layout.preferredWidth: closeButton.Layout.preferredWidth
                    Layout.preferredHeight: closeButton.Layout.preferredHeight
                }
            }

            MenuProfileHeader {
                objectName: "profileLoginTarget"
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.preferredHeight: menuPage.avatarSize
                isLoggedIn: menuPage.isLoggedIn
                userEmail: menuPage.userEmail
                avatarSize: menuPage.avatarSize
                onClicked: {
                    menuPage.loginRequested();
                    menuPage.closeRequested();
                }
            }

            // The card reads its figures through the menu's figure functions.
            PlanCard {
                objectName: "trafficSummaryCard"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: menuPage.isLoggedIn
                partNames: ({
                        "SummaryColumn": "trafficSummaryColumn",
                        "HeaderRow": "sidebarSubscriptionHeader",
                        "TierRow": "sidebarTierBadgeRow"
                    })
                placeholder: subscribeHandler.subscriptionCount <= 0 || subscribeHandler.currentTier === ""
                tierKey: subscribeHandler.currentTier
                hasUsageData: menuPage.hasTrafficUsageData()
                expiryDateTime: menuPage.formatDate(menuPage.currentSubscription.expire_time)
                usageValueText: menuPage.formatTrafficBytes(menuPage.trafficUsedBytes(), true) + " / "
                                + menuPage.formatTrafficBytes(menuPage.trafficTotalBytes(), true)
                usageRatio: menuPage.trafficUsageRatio()
                progressColor: menuPage.trafficProgressColor()
                trackColor: menuPage.trafficTrackColor()
                remainingPercentText: menuPage.trafficRemainingPercentText()
                resetDaysLine: menuPage.resetDaysText()
                resetOffered: menuPage.isLoggedIn && menuPage.currentSubscription.can_reset_traffic === true
                onActivated: menuPage.openStoreFromPlanCard()
                onResetTrafficClicked: menuPage.openStoreFromPlanCard()
            }

            Rectangle {
                objectName: "menuDivider"
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.dividerColor
            }

            MenuNavigationList {
                objectName: "menuNavigation"
                Layout.fillWidth: true
                Layout.fillHeight: true
                menu: menuPage
            }
        }
    }
}
