import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/planFigures.js" as PlanFigures

// The plan at the top of the card: tier, expiry, traffic used of the traffic granted with its bar,
// the share left and the days to the next reset, and, for a plan whose traffic can be reset, a
// button to the store. Every figure comes from the card; what a plan lacks is left out.
Rectangle {
    id: summary

    required property var card

    readonly property string usageText: [summary.card.trafficUsedBytes, summary.card.trafficTotalBytes].map(
        bytes => PlanFigures.formatTrafficBytes(bytes, true)).join(" / ")

    objectName: "subscriptionSummaryCard"

    // The card reads as one sentence of what it shows, what the plan lacks left out.
    Accessible.role: Accessible.StaticText
    Accessible.name: [summary.card.tierKey !== "" ? tierPill.text : "", expiryText.text,
                      summary.card.hasTrafficUsageData ? usageLabel.text + " " + summary.usageText : "",
                      summary.card.hasTrafficUsageData ? remainingText.text : "",
                      summary.card.resetDaysText !== "" ? resetDaysText.text : ""].filter(part => part !== "").join(", ")
    implicitHeight: Math.max(summaryColumn.implicitHeight + 28, (card.page ? card.page.subscriptionSummaryCardMinimumHeight : 0))
    color: Theme.hoverBackgroundColor
    border.width: 1
    border.color: Theme.hairlineColor
    radius: Theme.menuItemRadius

    ColumnLayout {
        id: summaryColumn
        objectName: "subscriptionSummaryColumn"
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            TierPill {
                id: tierPill
                objectName: "subscriptionTierPill"
                namePrefix: "subscriptionTier"
                visible: summary.card.tierKey !== ""
                text: Translations.t(PlanFigures.tierNameKey(summary.card.tierKey))
                crowned: summary.card.tierKey !== "free"
            }

            Text {
                id: expiryText
                objectName: "subscriptionExpiryText"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: Translations.t("expires") + " "
                      + (summary.card.expiryDateTime !== "" ? summary.card.expiryDateTime
                                                             : Translations.t("subscription_no_expiry_limit"))
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
        }

        RowLayout {
            objectName: "subscriptionUsageRow"
            Layout.fillWidth: true
            visible: summary.card.hasTrafficUsageData
            spacing: 8

            Text {
                id: usageLabel
                Layout.alignment: Qt.AlignVCenter
                text: Translations.t("traffic_usage")
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
            }

            Text {
                objectName: "subscriptionUsageText"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
                text: summary.usageText
                textFormat: Text.PlainText
                color: Theme.accentColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Button {
                id: resetButton
                objectName: "summaryResetTrafficButton"
                visible: auth.isLoggedIn && summary.card.subData.can_reset_traffic === true
                hoverEnabled: visible
                leftPadding: 10
                rightPadding: 10
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredHeight: 38
                // The content row is the icon, its spacing and the label at its natural width.
                Layout.preferredWidth: Math.max(78, implicitContentWidth + leftPadding + rightPadding + 4)
                text: Translations.t("reset_traffic")
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: summary.card.page.openStoreRequested()

                HoverHandler {
                    cursorShape: resetButton.visible ? Qt.PointingHandCursor : Qt.ArrowCursor
                }

                FocusRing {}

                background: Rectangle {
                    radius: Theme.menuItemRadius
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.hairlineColor

                    Rectangle {
                        objectName: "summaryResetTrafficPressLayer"
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: Math.max(0, parent.radius - 1)
                        color: Theme.activeBackgroundColor
                        opacity: resetButton.down ? 0.92 : (resetButton.hovered ? 0.62 : 0)

                        Behavior on opacity {
                            NumberAnimation {
                                duration: 120
                                easing.type: Easing.OutCubic
                            }
                        }
                    }
                }

                contentItem: RowLayout {
                    objectName: "summaryResetTrafficContent"
                    spacing: 6

                    AppIcon {
                        objectName: "summaryResetTrafficIcon"
                        implicitWidth: 16
                        implicitHeight: 16
                        source: "qrc:/icons/refresh-cw.svg"
                        tint: Theme.iconColor
                    }

                    Text {
                        objectName: "summaryResetTrafficLabel"
                        Layout.preferredWidth: implicitWidth
                        Layout.alignment: Qt.AlignVCenter
                        text: resetButton.text
                        textFormat: Text.PlainText
                        color: Theme.textColor
                        font.pixelSize: Theme.metaFontSize
                        font.weight: Theme.emphasisFontWeight
                        elide: Text.ElideNone
                    }
                }
            }
        }

        Rectangle {
            id: trafficTrack
            objectName: "subscriptionTrafficTrack"
            Layout.fillWidth: true
            Layout.preferredHeight: 6
            visible: summary.card.hasTrafficUsageData
            radius: height / 2
            clip: true
            color: PlanFigures.trafficTrackColor(Theme.darkMode, Theme.activeBackgroundColor)

            Rectangle {
                objectName: "subscriptionTrafficFill"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: trafficTrack.width * summary.card.trafficUsageRatio
                visible: width > 0
                radius: trafficTrack.radius
                color: PlanFigures.trafficProgressColor(summary.card.trafficUsageRatio, Theme.accentColor)

                Behavior on color {
                    ColorAnimation {
                        duration: 160
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }

        RowLayout {
            objectName: "subscriptionFooterRow"
            Layout.fillWidth: true
            visible: summary.card.hasTrafficUsageData || summary.card.resetDaysText !== ""
            spacing: 8

            Text {
                id: remainingText
                objectName: "subscriptionRemainingText"
                visible: summary.card.hasTrafficUsageData
                Layout.minimumWidth: 0
                text: Translations.t("traffic_remaining_percent").arg(summary.card.trafficRemainingPercentText)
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
                objectName: "subscriptionResetDaysText"
                visible: summary.card.resetDaysText !== ""
                Layout.minimumWidth: 0
                text: Translations.t("next_reset_days_value").arg(summary.card.resetDaysText)
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
            }
        }
    }
}
