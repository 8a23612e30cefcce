import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The plan card's shortcut to buy a traffic reset: an outlined button with a refresh glyph whose
// label is never cut; it widens instead.
Button {
    id: root

    // The parts' object names start with it: <namePrefix>Fill, <namePrefix>Content,
    // <namePrefix>Icon and <namePrefix>Label.
    property string namePrefix: "resetTraffic"
    // The icon and label sit in the middle of the padded width; else at its start, the slack of
    // a few pixels after them (as the connection page's card has always drawn them).
    property bool contentCentred: true
    // The label's natural width, measured apart so the content item needs no id of its own.
    readonly property real labelWidth: labelMetrics.advanceWidth

    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: visible
    implicitWidth: Math.max(78, 16 + 6 + labelWidth + leftPadding + rightPadding + 4)
    implicitHeight: 38
    Layout.preferredWidth: implicitWidth
    Layout.preferredHeight: implicitHeight
    text: Translations.t("reset_traffic")
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    TextMetrics {
        id: labelMetrics
        text: root.text
        font.pixelSize: Theme.metaFontSize
        font.weight: Theme.emphasisFontWeight
    }

    HoverHandler {
        enabled: root.visible
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {}

    background: Rectangle {
        radius: Theme.menuItemRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.hairlineColor

        Rectangle {
            objectName: root.namePrefix + "Fill"
            anchors.fill: parent
            anchors.margins: 1
            radius: Math.max(0, parent.radius - 1)
            color: Theme.activeBackgroundColor
            opacity: root.pressed ? 0.92 : root.hovered ? 0.62 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    contentItem: Item {
        implicitWidth: 16 + 6 + root.labelWidth
        implicitHeight: 16

        RowLayout {
            objectName: root.namePrefix + "Content"
            anchors.centerIn: root.contentCentred ? parent : undefined
            anchors.left: root.contentCentred ? undefined : parent.left
            anchors.verticalCenter: root.contentCentred ? undefined : parent.verticalCenter
            spacing: 6

            AppIcon {
                objectName: root.namePrefix + "Icon"
                implicitWidth: 16
                implicitHeight: 16
                source: "qrc:/icons/refresh-cw.svg"
                tint: Theme.iconColor
            }

            Text {
                objectName: root.namePrefix + "Label"
                text: root.text
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: Theme.metaFontSize
                font.weight: Theme.emphasisFontWeight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
