import QtQuick
import QtQuick.Controls

import appclient

// The accent-filled button of the interface (OK, Submit, Reply, Redeem, Purchase…): the accent
// at rest, the strong accent under the pointer or while pressed, a quiet fill with subtle text while
// it cannot act. An icon, when given, stands before the label; a transient state (copied, refused)
// swaps the fill for `transientColor` while it holds.
Button {
    id: root

    property url iconSource
    property bool transientActive: false
    property color transientColor: Theme.successColor
    // Fill changes ease over this many milliseconds; 0 switches them at once.
    property int colorDuration: 120
    // A long label wraps onto further lines instead of being cut.
    property bool wrapLabel: false
    // The pointing hand over an enabled button; some dialogs keep the arrow.
    property bool handCursor: true
    // The label and the icon on the accent fill.
    property color labelColor: enabled ? (Theme.darkMode ? "#0b1322" : "white") : Theme.subtleTextColor
    readonly property bool hasIcon: String(iconSource) !== ""

    implicitHeight: 44
    hoverEnabled: enabled
    font.pixelSize: Theme.bodyFontSize
    font.weight: Theme.emphasisFontWeight

    Accessible.role: Accessible.Button
    Accessible.name: root.text

    HoverHandler {
        enabled: root.handCursor
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    FocusRing {}

    background: Rectangle {
        objectName: "actionButtonBackground"
        radius: Theme.menuItemRadius
        color: !root.enabled ? Theme.hoverBackgroundColor
             : root.transientActive ? root.transientColor
             : root.down || root.hovered ? Theme.accentStrongColor : Theme.accentColor

        Behavior on color {
            enabled: root.colorDuration > 0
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
        // The label's height, wrapped lines included: the row below, which holds it.
        implicitHeight: Math.max(16, children[0].implicitHeight)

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
                objectName: "actionButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(Math.ceil(labelMetrics.advanceWidth), root.availableWidth - (root.hasIcon ? 24 : 0))
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.labelColor
                horizontalAlignment: Text.AlignHCenter
                wrapMode: root.wrapLabel ? Text.WordWrap : Text.NoWrap
                elide: root.wrapLabel ? Text.ElideNone : Text.ElideRight
            }
        }
    }
}
