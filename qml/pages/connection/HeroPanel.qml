import QtQuick

import appclient

// The panel both heroes are made of: the drifting decoration, the power cluster (the corona, what
// the hero adds between the corona and the button, the button) and the status text under it. The
// plan card's hero turns green while connected and adds its progress ring; the empty state's stays
// blue. The panel decides nothing: a click on the button is the hero's to answer.
Item {
    id: root

    required property var page
    property bool greenFamily: false
    // Prefix of the object names: "<prefix>Cluster", "<prefix>Corona", "<prefix>Button", ...
    property string namePrefix: "power"
    property string statusObjectName: namePrefix + "StatusText"
    property string statusText
    // The plan card's line sits 18 below the cluster on one elided line; the empty state's sits 22
    // below and wraps.
    property int statusGap: 18
    property bool statusWraps: false
    property alias accessibleName: powerButton.accessibleName
    // Drawn over the corona and under the button, centred on the cluster (the progress ring).
    default property alias clusterContent: clusterLayer.data

    readonly property color strongColor: greenFamily ? Theme.successColor : Theme.accentColor
    readonly property color softColor: !page ? "transparent" : greenFamily ? page.successSoftColor
                                                                           : page.accentSoftColor
    readonly property color shadowColor: !page ? "transparent" : greenFamily ? page.successShadowColor
                                                                             : page.accentShadowColor

    signal clicked

    // The tap pulse of the button.
    function pulse() {
        powerButton.pulse();
    }

    // The page keeps the keyboard on its power control when one replaces the other (the empty
    // state's gives way to the plan card's as the plans arrive).
    function reportPowerControl() {
        if (root.visible && root.page && typeof root.page.powerControlShown === "function")
            root.page.powerControlShown(powerButton);
    }

    onVisibleChanged: root.reportPowerControl()
    Component.onCompleted: root.reportPowerControl()

    implicitHeight: page ? page.heroPanelHeight : 0

    HeroBackdrop {
        objectName: root.namePrefix + "Backdrop"
        anchors.centerIn: parent
        // The decoration moves only while someone can see the hero.
        running: !!root.page && root.page.heroInView && root.visible
        strongColor: root.strongColor
        softColor: root.softColor
        shadowColor: root.shadowColor
        haloOpacity: root.greenFamily ? 0.14 : 0.10
        blobBOpacity: root.greenFamily ? 0.18 : 0.16
        blobCOpacity: root.greenFamily ? 0.12 : 0.09
    }

    Item {
        objectName: root.namePrefix + "HeroContent"
        anchors.fill: parent
        anchors.margins: 8

        Item {
            id: cluster
            objectName: root.namePrefix + "Cluster"
            width: 214
            height: 214
            anchors.centerIn: parent

            Rectangle {
                objectName: root.namePrefix + "Corona"
                width: 200
                height: 200
                radius: 100
                anchors.centerIn: parent
                color: root.softColor
                opacity: 0.30
            }

            Item {
                id: clusterLayer
                anchors.fill: parent
            }

            PowerButton {
                id: powerButton
                anchors.centerIn: parent
                namePrefix: root.namePrefix
                softColor: root.softColor
                onClicked: root.clicked()
                onActiveFocusChanged: {
                    if (root.page && typeof root.page.powerControlFocusChanged === "function")
                        root.page.powerControlFocusChanged(powerButton);
                }
            }
        }

        PlainText {
            objectName: root.statusObjectName
            anchors.top: cluster.bottom
            anchors.topMargin: root.statusGap
            width: parent.width
            text: root.statusText
            color: Theme.textColor
            font.pixelSize: 18
            font.weight: Theme.emphasisFontWeight
            horizontalAlignment: Text.AlignHCenter
            elide: root.statusWraps ? Text.ElideNone : Text.ElideRight
            wrapMode: root.statusWraps ? Text.WordWrap : Text.NoWrap
        }
    }
}
