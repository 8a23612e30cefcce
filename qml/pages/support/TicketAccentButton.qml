import QtQuick
import QtQuick.Controls

import appclient

// The filled action button of the ticket page (New, Submit, Reply): accent while it can act, a
// quiet fill with subtle text while it cannot. An icon, when given, stands before the text.
Button {
    id: root

    required property TicketLook look
    property url iconSource
    property int colorDuration: 120
    readonly property bool hasIcon: String(iconSource) !== ""
    readonly property color labelColor: enabled ? look.onAccentColor : Theme.subtleTextColor

    hoverEnabled: enabled
    font.pixelSize: look.bodyFontSize
    font.weight: Theme.emphasisFontWeight
    Accessible.name: text

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        radius: root.look.rowRadius
        color: !root.enabled ? Theme.hoverBackgroundColor
                             : root.down || root.hovered ? Theme.accentStrongColor : Theme.accentColor

        Behavior on color {
            ColorAnimation {
                duration: root.colorDuration
            }
        }
    }

    // The label's natural width, measured outside the content item: ids inside it would keep the
    // style from deferring it, and its own width follows the button's.
    TextMetrics {
        id: labelMetrics
        font: root.font
        text: root.text
    }

    contentItem: Item {
        implicitWidth: (root.hasIcon ? 24 : 0) + Math.ceil(labelMetrics.advanceWidth)
        implicitHeight: Math.max(16, Math.ceil(labelMetrics.height))

        Row {
            anchors.centerIn: parent
            spacing: 8

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.hasIcon
                implicitWidth: 16
                implicitHeight: 16
                source: root.iconSource
                tint: root.labelColor
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.availableWidth - (root.hasIcon ? 24 : 0))
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.labelColor
                elide: Text.ElideRight
            }
        }
    }
}
