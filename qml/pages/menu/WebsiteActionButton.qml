import QtQuick
import QtQuick.Controls

import appclient

// A button of the website page: the sign-in screens' blue fill, darker under the pointer and when
// pressed, greyed while disabled; the label fills it.
Button {
    id: actionButton

    hoverEnabled: enabled
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: actionButton.text

    HoverHandler {
        enabled: actionButton.enabled
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {}

    background: Rectangle {
        radius: Theme.menuItemRadius
        color: !actionButton.enabled ? Theme.authButtonDisabledColor
             : actionButton.pressed ? Theme.authAccentPressedColor
             : actionButton.hovered ? Theme.authAccentHoverColor : Theme.authAccentColor
    }

    contentItem: Text {
        text: actionButton.text
        textFormat: Text.PlainText
        color: Theme.authButtonTextColor
        font.pixelSize: Theme.sectionFontSize
        font.weight: Theme.emphasisFontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
