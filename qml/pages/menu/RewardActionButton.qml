import QtQuick
import QtQuick.Controls

import appclient

// A filled action button of the reward page. A transient state (copied, refused) swaps the fill
// for `transientColor` while `transientActive` holds; the label is the host's.
Button {
    id: actionButton

    property bool transientActive: false
    property color transientColor: Theme.successColor

    hoverEnabled: enabled
    padding: 0
    Accessible.name: actionButton.text

    HoverHandler {
        enabled: actionButton.enabled
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        objectName: "actionButtonBackground"
        radius: Theme.menuItemRadius
        color: !actionButton.enabled ? Theme.hoverBackgroundColor
             : actionButton.transientActive ? actionButton.transientColor
             : actionButton.pressed || actionButton.hovered ? Theme.accentStrongColor : Theme.accentColor

        Behavior on color {
            ColorAnimation {
                duration: 120
            }
        }
    }

    contentItem: Text {
        objectName: "actionButtonLabel"
        text: actionButton.text
        textFormat: Text.PlainText
        color: !actionButton.enabled ? Theme.subtleTextColor : Theme.darkMode ? "#0b1322" : "white"
        font.pixelSize: Theme.bodyFontSize
        font.weight: Theme.emphasisFontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
