import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// A secondary action of a sign-in view drawn as text alone, usable while no account request runs.
Button {
    id: button

    required property SignInView view
    property color disabledTextColor: Theme.mutedTextColor

    Layout.fillWidth: true
    Layout.preferredHeight: 40
    padding: 0
    hoverEnabled: true
    enabled: !auth.isLoading

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: {
        if (button.enabled)
            button.clicked();
    }

    FocusRing {}

    background: Rectangle {
        radius: 14
        color: RowFill.color(false, button.enabled && button.hovered, button.enabled && button.down)
    }

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        color: button.enabled ? button.view.accentDarkColor : button.disabledTextColor
        font.pixelSize: button.view.labelFontSize
        font.weight: Theme.bodyFontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
