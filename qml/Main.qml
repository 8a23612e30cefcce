import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root

    width: 420
    height: 760
    minimumWidth: 360
    minimumHeight: 600
    visible: true
    title: appInfo.name

    function showFromTray() {
        root.showNormal();
        root.raise();
        root.requestActivate();
    }

    Connections {
        target: trayHandler
        function onShowWindowRequested() {
            root.showFromTray();
        }
    }

    onClosing: function (close) {
        if (!trayHandler.available)
            return;
        close.accepted = false;
        if (trayHandler.exitRequested || trayHandler.closeBehavior === "exit") {
            trayHandler.exitApplication();
        } else {
            trayHandler.minimizeToTray();
            root.hide();
        }
    }

    Label {
        anchors.centerIn: parent
        text: appInfo.name + " " + appInfo.version
        textFormat: Text.PlainText
    }
}
