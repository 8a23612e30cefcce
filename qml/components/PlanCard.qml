import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../js/planFigures.js" as PlanFigures

// The side menu's summary of the current plan: tier, expiry, traffic used of the allowance with a
// usage bar, the share left, the days to the next reset and a shortcut to buy a traffic reset.
// Without a plan it shows placeholders and the whole card leads to the store (storeRequested()).
// Its figures are the menu's (`menu`).
Rectangle {
    id: trafficSummaryCard

    // The menu page, whose inputs, figures and colour functions this part uses.
    required property var menu

    readonly property bool hasPlan: subscribeHandler.subscriptionCount > 0 && subscribeHandler.currentTier !== ""
    readonly property bool usageData: menu.hasTrafficUsageData()
    readonly property bool canResetTraffic: menu.currentSubscription.can_reset_traffic === true

    // Section 1, the store: a traffic reset, or a plan for a user without one.
    signal storeRequested

    implicitHeight: trafficSummaryColumn.implicitHeight + 28
    radius: Theme.menuItemRadius
    border.width: 1
    border.color: Theme.hairlineColor
    color: !hasPlan && (noPlanSummaryHover.hovered || noPlanSummaryTap.pressed) ? Theme.activeBackgroundColor
                                                                                : Theme.hoverBackgroundColor

    // The card reads as one sentence of what it shows; without a plan it is the way to the store,
    // and the keyboard reaches it.
    activeFocusOnTab: !hasPlan
    Accessible.role: hasPlan ? Accessible.StaticText : Accessible.Button
    Accessible.name: {
        const figures = usageData || !hasPlan;
        return [tierBadge.text, expiryText.text, figures ? usageLabel.text + " " + usageValue.text : "",
                figures ? remainingText.text : "", resetDaysText.text].filter(part => part !== "").join(", ");
    }
    Accessible.onPressAction: {
        if (!trafficSummaryCard.hasPlan)
            trafficSummaryCard.storeRequested();
    }

    Behavior on color {
        ColorAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    HoverHandler {
        id: noPlanSummaryHover
        objectName: "noPlanSummaryHover"
        enabled: !trafficSummaryCard.hasPlan
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: noPlanSummaryTap
        objectName: "noPlanSummaryTap"
        enabled: !trafficSummaryCard.hasPlan
        gesturePolicy: TapHandler.WithinBounds
        onTapped: trafficSummaryCard.storeRequested()
    }

    FocusRing {}

    ColumnLayout {
        id: trafficSummaryColumn
        objectName: "trafficSummaryColumn"
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            id: sidebarSubscriptionHeader
            objectName: "sidebarSubscriptionHeader"

            readonly property string tierKey: subscribeHandler.currentTier
            readonly property string expiryDateTime: trafficSummaryCard.menu.formatDate(
                                                         trafficSummaryCard.menu.currentSubscription.expire_time)
            readonly property string tierText: trafficSummaryCard.hasPlan
                                               ? Translations.t(PlanFigures.tierNameKey(tierKey))
                                               : Translations.t("no_plan")

            Layout.fillWidth: true
            spacing: 12

            TierPill {
                id: tierBadge
                objectName: "tierBadge"
                namePrefix: "tier"
                text: sidebarSubscriptionHeader.tierText
                crowned: trafficSummaryCard.hasPlan && sidebarSubscriptionHeader.tierKey !== "free"
            }

            Text {
                id: expiryText
                objectName: "expiryText"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: Translations.t("expires") + " "
                      + (sidebarSubscriptionHeader.expiryDateTime !== "" ? sidebarSubscriptionHeader.expiryDateTime
                       : sidebarSubscriptionHeader.tierKey !== "" ? Translations.t("subscription_no_expiry_limit")
                       : "—")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.textColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }
        }

        RowLayout {
            objectName: "usageRow"
            Layout.fillWidth: true
            visible: trafficSummaryCard.usageData || trafficSummaryCard.canResetTraffic || !trafficSummaryCard.hasPlan
            spacing: 8

            Text {
                id: usageLabel
                objectName: "usageLabel"
                Layout.alignment: Qt.AlignVCenter
                visible: trafficSummaryCard.usageData || !trafficSummaryCard.hasPlan
                text: Translations.t("traffic_usage")
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Text {
                id: usageValue
                objectName: "usageValue"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                visible: trafficSummaryCard.usageData || !trafficSummaryCard.hasPlan
                text: trafficSummaryCard.usageData
                      ? trafficSummaryCard.menu.formatTrafficBytes(trafficSummaryCard.menu.trafficUsedBytes(), true)
                        + " / " + trafficSummaryCard.menu.formatTrafficBytes(trafficSummaryCard.menu.trafficTotalBytes(),
                                                                             true)
                      : "— / —"
                textFormat: Text.PlainText
                color: Theme.accentColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Item {
                Layout.fillWidth: true
                visible: !trafficSummaryCard.usageData && trafficSummaryCard.hasPlan
            }

            ResetTrafficButton {
                objectName: "resetTrafficButton"
                Layout.alignment: Qt.AlignVCenter
                visible: trafficSummaryCard.menu.isLoggedIn && trafficSummaryCard.canResetTraffic
                onClicked: trafficSummaryCard.storeRequested()
            }
        }

        Rectangle {
            id: trafficTrack
            objectName: "trafficTrack"
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            visible: trafficSummaryCard.usageData || !trafficSummaryCard.hasPlan
            radius: 3
            color: trafficSummaryCard.menu.trafficTrackColor()
            clip: true

            Rectangle {
                objectName: "trafficBar"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: trafficTrack.width * trafficSummaryCard.menu.trafficUsageRatio()
                visible: width > 0
                radius: trafficTrack.radius
                color: trafficSummaryCard.menu.trafficProgressColor()

                Behavior on color {
                    ColorAnimation {
                        duration: 160
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }

        RowLayout {
            objectName: "remainingRow"
            Layout.fillWidth: true
            visible: trafficSummaryCard.usageData || !trafficSummaryCard.hasPlan
            spacing: 8

            Text {
                id: remainingText
                objectName: "remainingText"
                Layout.minimumWidth: 0
                text: Translations.t("traffic_remaining_percent")
                          .arg(trafficSummaryCard.usageData ? trafficSummaryCard.menu.trafficRemainingPercentText() : "—")
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                id: resetDaysText
                objectName: "resetDaysText"
                readonly property string daysText: trafficSummaryCard.menu.resetDaysText()
                visible: daysText !== ""
                text: daysText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }
        }
    }
}
