import QtQuick
import QtQuick.Controls
import QtQuick.Window

import appclient

// A busy layer a page (or the window) raises while it loads: it dims what lies beneath, spins, and
// takes every mouse press and hover. By default the layer lives in the window's content item, so it
// covers the whole window wherever the page that declares it sits. It follows `active` alone: a
// page that is hidden while still loading keeps covering the window.
Item {
    id: loadingOverlay

    property bool active: false
    property color backgroundColor: Theme.contentBackgroundColor
    property bool coverWindow: true
    readonly property Item overlayParent: coverWindow && Window.window ? Window.window.contentItem : parent

    z: 95

    Item {
        id: overlayLayer
        objectName: "overlayLayer"
        // The visual parent moves; the layer still belongs to the overlay and dies with it.
        parent: loadingOverlay.overlayParent
        anchors.fill: parent
        z: loadingOverlay.z
        visible: loadingOverlay.active

        Rectangle {
            objectName: "overlayVeil"
            anchors.fill: parent
            color: loadingOverlay.backgroundColor
            opacity: Theme.darkMode ? 0.56 : 0.62
        }

        // Swallows presses, clicks and hover; the wheel and the keyboard still reach the page.
        MouseArea {
            objectName: "overlayInputCatcher"
            anchors.fill: parent
            enabled: overlayLayer.visible
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
        }

        BusyIndicator {
            objectName: "overlaySpinner"
            anchors.centerIn: parent
            implicitWidth: 72
            implicitHeight: 72
            running: overlayLayer.visible
            Accessible.name: Translations.t("loading")
        }
    }
}
