import QtQuick
import QtQuick.Controls

import appclient

// A button without a fill of its own until it is hovered or pressed (Cancel, back, the image
// button).
Button {
    id: root

    required property TicketLook look
    property int colorDuration: 0

    hoverEnabled: enabled
    padding: 0

    Accessible.role: Accessible.Button
    Accessible.name: root.text

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    FocusRing {
        radius: root.look.rowRadius
    }

    background: Rectangle {
        radius: root.look.rowRadius
        color: root.look.rowBackground(false, root.hovered, root.down)

        Behavior on color {
            enabled: root.colorDuration > 0
            ColorAnimation {
                duration: root.colorDuration
            }
        }
    }
}
