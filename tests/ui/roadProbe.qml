import QtQuick
import QtQuick.Controls

// A field and a button for checking the road fixture's own mouse and keyboard.
Item {
    id: root

    property int clicks: 0

    TextField {
        objectName: "probeField"
        x: 20
        y: 20
        width: 200
        text: "before"
    }
    Button {
        objectName: "probeButton"
        x: 20
        y: 80
        text: "Press"
        onClicked: root.clicks += 1
    }
    Button {
        objectName: "hiddenButton"
        visible: false
        text: "Hidden"
    }
}
