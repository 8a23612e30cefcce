import QtQuick
import QtQuick.Controls

import appclient

// A button without a fill of its own until it is hovered or pressed (Cancel, back, the image
// button, the tabs while not selected).
Button {
    id: root

    required property TicketLook look
    property bool selected: false
    property int colorDuration: 0

    hoverEnabled: enabled
    padding: 0

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    background: Rectangle {
        radius: root.look.rowRadius
        color: root.look.rowBackground(root.selected, root.hovered, root.down)

        Behavior on color {
            enabled: root.colorDuration > 0
            ColorAnimation {
                duration: root.colorDuration
            }
        }
    }
}
