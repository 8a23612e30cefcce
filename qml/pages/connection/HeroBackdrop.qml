import QtQuick

// The slow ambient motion behind a power button: a breathing halo and three translucent blobs
// that drift on three loops of their own while the hero is visible (a hidden one would still ask
// the window for frames all day). Flat shapes, no blur.
Item {
    id: root

    property color strongColor
    property color softColor
    property color shadowColor
    property real haloOpacity: 0.10
    property real blobBOpacity: 0.16
    property real blobCOpacity: 0.09

    // Each runs 0 → 1 → 0 without end.
    property real driftA
    property real driftB
    property real breathe

    width: 252
    height: 252

    SequentialAnimation on driftA {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation {
            from: 0
            to: 1
            duration: 2200
            easing.type: Easing.InOutSine
        }
        NumberAnimation {
            from: 1
            to: 0
            duration: 2200
            easing.type: Easing.InOutSine
        }
    }

    SequentialAnimation on driftB {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation {
            from: 0
            to: 1
            duration: 2800
            easing.type: Easing.InOutSine
        }
        NumberAnimation {
            from: 1
            to: 0
            duration: 2800
            easing.type: Easing.InOutSine
        }
    }

    SequentialAnimation on breathe {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation {
            from: 0
            to: 1
            duration: 1800
            easing.type: Easing.InOutSine
        }
        NumberAnimation {
            from: 1
            to: 0
            duration: 1800
            easing.type: Easing.InOutSine
        }
    }

    Rectangle {
        width: 230 + 10 * root.breathe
        height: width
        radius: width / 2
        anchors.centerIn: parent
        color: root.strongColor
        opacity: root.haloOpacity
    }

    Rectangle {
        x: 22 + 14 * root.driftA
        y: 34 - 8 * root.breathe
        width: 214
        height: 186
        radius: 93
        rotation: 18
        color: root.softColor
        opacity: 0.24
    }

    Rectangle {
        x: 16 - 18 * root.driftB
        y: 20 + 10 * root.driftA
        width: 196
        height: 220
        radius: 98
        rotation: -20
        color: root.shadowColor
        opacity: root.blobBOpacity
    }

    Rectangle {
        x: 32 - 10 * root.breathe
        y: 30 + 8 * root.driftB
        width: 188
        height: 188
        radius: 94
        color: root.strongColor
        opacity: root.blobCOpacity
    }
}
