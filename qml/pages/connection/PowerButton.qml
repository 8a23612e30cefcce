import QtQuick

import appclient

// The round power button of a hero: a white power glyph over the corona beneath it, a tap ring
// and a flash for the pulse, and a click area over the whole square. It grows to 1.08 under the
// pointer. It paints no face of its own and decides nothing: the hero chooses whether a click
// plays the pulse.
Item {
    id: root

    // Object names of the parts: "<prefix>Button", "<prefix>MouseArea", "<prefix>TapRing",
    // "<prefix>TapFlash".
    property string namePrefix: "power"
    property color softColor
    property string accessibleName
    readonly property real restingScale: mouseArea.containsMouse ? 1.08 : 1.0
    readonly property bool pulsing: pulseAnim.running

    signal clicked

    // The tap pulse; a pulse already running starts over.
    function pulse() {
        internal.pressFromScale = root.scale;
        internal.releaseToScale = root.restingScale;
        pulseAnim.restart();
    }

    // The tap ring and the flash back at rest; the scale follows the hover rule again.
    function settleAfterPulse() {
        tapRing.opacity = 0;
        tapRing.scale = 0.86;
        tapFlash.opacity = 0;
        tapFlash.scale = 0.78;
        internal.pulseDrivesScale = false;
    }

    objectName: namePrefix + "Button"
    width: 132
    height: 132
    // The pulse sets the scale directly; outside it the scale eases to the hover rule's value.
    scale: internal.pulseDrivesScale ? internal.pulseScale : internal.hoverScale

    // The keyboard reaches it; Space, Return and Enter press it through its press action.
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.onPressAction: root.clicked()

    // A card can go mid-pulse (the plan list emptied); its last step must not run without it.
    Component.onDestruction: pulseAnim.stop()

    QtObject {
        id: internal

        property real hoverScale: root.restingScale
        property real pulseScale: 1
        property bool pulseDrivesScale: false
        property real pressFromScale: 1
        property real releaseToScale: 1

        Behavior on hoverScale {
            NumberAnimation {
                duration: 140
                easing.type: Easing.OutBack
            }
        }
    }

    Rectangle {
        id: tapRing
        objectName: root.namePrefix + "TapRing"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: root.softColor
        opacity: 0
        scale: 0.86
    }

    Rectangle {
        id: tapFlash
        objectName: root.namePrefix + "TapFlash"
        anchors.fill: parent
        radius: width / 2
        color: root.softColor
        opacity: 0
        scale: 0.78
    }

    AppIcon {
        anchors.centerIn: parent
        implicitWidth: 64
        implicitHeight: 64
        source: "qrc:/icons/connect.svg"
        tint: "white"
    }

    FocusRing {
        radius: width / 2
    }

    // The whole square, corners included, answers the pointer.
    MouseArea {
        id: mouseArea
        objectName: root.namePrefix + "MouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    SequentialAnimation {
        id: pulseAnim
        objectName: root.namePrefix + "Pulse"

        PropertyAction {
            target: internal
            property: "pulseDrivesScale"
            value: true
        }
        ParallelAnimation {
            NumberAnimation {
                target: tapRing
                property: "opacity"
                from: 0.95
                to: 0
                duration: 620
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: tapRing
                property: "scale"
                from: 0.78
                to: 1.42
                duration: 620
                easing.type: Easing.OutCubic
            }
            SequentialAnimation {
                NumberAnimation {
                    target: internal
                    property: "pulseScale"
                    from: internal.pressFromScale
                    to: 0.92
                    duration: 90
                    easing.type: Easing.OutCubic
                }
                NumberAnimation {
                    target: internal
                    property: "pulseScale"
                    to: internal.releaseToScale
                    duration: 260
                    easing.type: Easing.OutBack
                }
            }
            SequentialAnimation {
                ParallelAnimation {
                    NumberAnimation {
                        target: tapFlash
                        property: "opacity"
                        from: 0
                        to: 0.52
                        duration: 80
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation {
                        target: tapFlash
                        property: "scale"
                        from: 0.78
                        to: 1.04
                        duration: 120
                        easing.type: Easing.OutCubic
                    }
                }
                ParallelAnimation {
                    NumberAnimation {
                        target: tapFlash
                        property: "opacity"
                        to: 0
                        duration: 420
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation {
                        target: tapFlash
                        property: "scale"
                        to: 1.22
                        duration: 420
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
        ScriptAction {
            script: root.settleAfterPulse()
        }
    }
}
