import QtQuick
import QtQuick.Shapes

import appclient

// The hero of the plan card: the drifting decoration, the power cluster (corona, progress ring,
// power button) and the status line. Blue while not connected and during every sweep, green while
// connected. It writes the card's sweep flags at the moments of its two sweeps; every click on
// the power button goes to the card.
Item {
    id: hero

    required property var card
    readonly property var page: card.page

    signal powerClicked

    function playPulse() {
        heroPanel.pulse();
    }

    // A new sweep takes the ring over: the older one stops, so only one timeline writes it.
    function startConnectSweep() {
        reconnectFlashAnim.stop();
        powerProgressAnim.restart();
    }

    function startReconnectSweep() {
        powerProgressAnim.stop();
        reconnectFlashAnim.restart();
    }

    function beginReconnectSweep() {
        hero.card.connectInProgress = false;
        hero.card.frozenConnectionState = false;
        hero.card.reconnectInProgress = true;
        powerProgressRing.sweepDeg = 0;
    }

    implicitHeight: page ? page.heroPanelHeight : 0

    // The card can go mid-sweep; the sweep's steps write to it and must not run without it.
    Component.onDestruction: {
        powerProgressAnim.stop();
        reconnectFlashAnim.stop();
    }

    HeroPanel {
        id: heroPanel
        width: parent.width
        page: hero.page
        greenFamily: hero.card.displayedConnected
        statusText: hero.card.statusText
        // What a press does, then the status line: a change of status is a change of the focused
        // button's name, which a screen reader speaks (Qt 6.4 has no live regions).
        accessibleName: Translations.t(hero.card.isActiveSubscription ? "disconnect" : "connect") + ", "
                        + hero.card.statusText
        onClicked: hero.powerClicked()

        Shape {
            id: powerProgressRing
            objectName: "powerProgressRing"

            // 0 to 360: how far the arc has grown clockwise from twelve o'clock.
            property real sweepDeg: 0

            width: 214
            height: 214
            anchors.centerIn: parent
            visible: hero.card.connectInProgress || hero.card.reconnectInProgress || sweepDeg > 0
            antialiasing: true
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                strokeColor: Theme.successColor
                strokeWidth: 4
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin

                PathAngleArc {
                    objectName: "powerProgressArc"
                    centerX: powerProgressRing.width / 2
                    centerY: powerProgressRing.height / 2
                    radiusX: 102
                    radiusY: 102
                    startAngle: -90
                    sweepAngle: powerProgressRing.sweepDeg
                }
            }
        }
    }

    // The connect sweep: the ring closes in 1500 ms, the card then shows the live state, and the
    // full ring stays 200 ms before it runs back.
    SequentialAnimation {
        id: powerProgressAnim
        objectName: "powerProgressAnim"

        PropertyAction {
            target: powerProgressRing
            property: "sweepDeg"
            value: 0
        }
        NumberAnimation {
            target: powerProgressRing
            property: "sweepDeg"
            from: 0
            to: 360
            duration: 1500
            easing.type: Easing.InOutCubic
        }
        PropertyAction {
            target: hero.card
            property: "connectInProgress"
            value: false
        }
        PauseAnimation {
            duration: 200
        }
        NumberAnimation {
            target: powerProgressRing
            property: "sweepDeg"
            to: 0
            duration: 220
            easing.type: Easing.OutCubic
        }
    }

    // The sweep after a route switch: blue with the connecting text while the ring closes, then
    // the live state while it runs back.
    SequentialAnimation {
        id: reconnectFlashAnim
        objectName: "reconnectFlashAnim"

        ScriptAction {
            script: hero.beginReconnectSweep()
        }
        NumberAnimation {
            target: powerProgressRing
            property: "sweepDeg"
            from: 0
            to: 360
            duration: 1500
            easing.type: Easing.InOutCubic
        }
        PropertyAction {
            target: hero.card
            property: "reconnectInProgress"
            value: false
        }
        NumberAnimation {
            target: powerProgressRing
            property: "sweepDeg"
            to: 0
            duration: 180
            easing.type: Easing.OutCubic
        }
    }
}
