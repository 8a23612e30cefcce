import QtQuick
import QtQuick.Controls

import appclient

// The accent-filled button that confirms a dialog of the window.
Button {
    id: primaryButton

    implicitHeight: 44
    hoverEnabled: true

    Accessible.name: primaryButton.text

    background: Rectangle {
        radius: Theme.menuItemRadius
        color: primaryButton.hovered || primaryButton.down ? Theme.accentStrongColor : Theme.accentColor

        Behavior on color {
            ColorAnimation {
                duration: 120
            }
        }
    }

    contentItem: Text {
        text: primaryButton.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodyFontSize
        font.weight: Theme.emphasisFontWeight
        color: Theme.darkMode ? "#0b1322" : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
