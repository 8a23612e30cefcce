import QtQuick
import QtQuick.Controls

import appclient

// The square close button of the window's dialogs: a tinted cross, a hover and a pressed fill.
Button {
    id: closeButton

    property int iconSize: 22
    property int cornerRadius: Theme.menuItemRadius
    // The close-choice screen fades its fills; the dialogs switch them.
    property bool animated: false

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: Translations.t("close")

    background: Rectangle {
        radius: closeButton.cornerRadius
        color: RowFill.color(closeButton.down, closeButton.hovered, false)

        Behavior on color {
            enabled: closeButton.animated
            ColorAnimation {
                duration: 120
            }
        }
    }

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            width: closeButton.iconSize
            height: closeButton.iconSize
            source: "qrc:/icons/close.svg"
            tint: Theme.iconColor
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        radius: closeButton.cornerRadius
    }
}
