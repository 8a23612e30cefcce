import QtQuick

import appclient

// The visible mark of the keyboard's focus over the edge of the control that holds it. Only focus
// that came from the keyboard shows it (focusOrigin: a click, or a hand-off that follows one,
// leaves none), and it takes no input. A control declares one as a child.
//
// Two bands of 2 px: at the edge the strong accent, dark in light mode and light in dark mode,
// which stands out from every surface the controls stand on; inside it the colour of the marks on
// an accent fill, its opposite, which stands out from the accent-filled buttons the first band
// would melt into. One of the two always lies 3:1 or more from any colour beneath or around it,
// so the ring shows on a transparent row, on a selected one, on an accent button and over the
// power button's corona alike.
Item {
    id: ring

    // The control whose focus it marks: the item it stands in unless said otherwise.
    property Item control: parent
    property real radius: Theme.menuItemRadius
    readonly property color outerColor: Theme.accentStrongColor
    readonly property color innerColor: Theme.darkMode ? "#0b1322" : "white"
    readonly property int bandWidth: 2
    // Whatever the reason the program handed the focus over with, and also when the window gets
    // its activation back.
    readonly property bool shown: !!control && control.enabled && control.activeFocus && focusOrigin.keyboard

    objectName: "focusRing"
    anchors.fill: parent
    visible: shown
    z: 100

    Accessible.ignored: true

    Rectangle {
        objectName: "focusRingOuter"
        anchors.fill: parent
        radius: ring.radius
        color: "transparent"
        border.width: ring.bandWidth
        border.color: ring.outerColor
    }

    Rectangle {
        objectName: "focusRingInner"
        anchors.fill: parent
        anchors.margins: ring.bandWidth
        radius: Math.max(0, ring.radius - ring.bandWidth)
        color: "transparent"
        border.width: ring.bandWidth
        border.color: ring.innerColor
    }
}
