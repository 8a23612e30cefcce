import QtQuick

import appclient

// The side menu's layer over the shell's content panel: it slides in from the left while `open`
// and takes every pointer event the menu leaves, so nothing beneath reacts to a press over it.
// Escape pressed anywhere in the menu asks to close it.
Item {
    id: menuOverlay

    required property bool open
    // Switches the slide on one turn after completion, so the first layout moves nothing.
    property bool initialized: false
    property alias menuPage: menuPage

    signal escapePressed

    Keys.onEscapePressed: menuOverlay.escapePressed()

    x: initialized ? (open ? 0 : -width) : -width
    // Fully out of view it draws nothing and leaves the accessibility tree.
    visible: open || x > -width

    Behavior on x {
        enabled: menuOverlay.initialized
        NumberAnimation {
            duration: 260
            easing.type: Easing.OutCubic
        }
    }

    Component.onCompleted: initializeTimer.start()

    Timer {
        id: initializeTimer
        interval: 0
        onTriggered: menuOverlay.initialized = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.contentBackgroundColor
    }

    MouseArea {
        objectName: "menuInputCatcher"
        anchors.fill: parent
        enabled: menuOverlay.open
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
    }

    MenuPage {
        id: menuPage
        objectName: "menuPage"
        anchors.fill: parent
        anchors.margins: 12
    }
}
