import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The plan card's shortcut to buy a traffic reset: an outlined button with a refresh glyph whose
// label is never cut; it widens instead.
Button {
    id: resetTrafficButton

    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: visible
    // The label's natural width, measured apart so the content item needs no id of its own.
    readonly property real labelWidth: labelMetrics.advanceWidth

    implicitWidth: Math.max(78, 16 + 6 + labelWidth + leftPadding + rightPadding + 4)
    implicitHeight: 38
    Layout.preferredWidth: implicitWidth
    Layout.preferredHeight: implicitHeight
    text: Translations.t("reset_traffic")
    Accessible.role: Accessible.Button
    Accessible.name: resetTrafficButton.text

    TextMetrics {
        id: labelMetrics
        text: resetTrafficButton.text
        font.pixelSize: Theme.metaFontSize
        font.weight: Theme.emphasisFontWeight
    }

    HoverHandler {
        enabled: resetTrafficButton.visible
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {}

    background: Rectangle {
        radius: Theme.menuItemRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairlineColor

        Rectangle {
            objectName: "resetTrafficFill"
            anchors.fill: parent
            anchors.margins: 1
            radius: Math.max(0, parent.radius - 1)
            color: Theme.activeBackgroundColor
            opacity: resetTrafficButton.pressed ? 0.92 : resetTrafficButton.hovered ? 0.62 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    contentItem: Item {
        implicitWidth: 16 + 6 + resetTrafficButton.labelWidth
        implicitHeight: 16

        RowLayout {
            objectName: "resetTrafficContent"
            anchors.centerIn: parent
            spacing: 6

            AppIcon {
                objectName: "resetTrafficIcon"
                implicitWidth: 16
                implicitHeight: 16
                source: "qrc:/icons/refresh-cw.svg"
                tint: Theme.iconColor
            }

            Text {
                objectName: "resetTrafficLabel"
                text: resetTrafficButton.text
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
