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

    // Follows the interface language so the tray menu is relabelled on every switch.
    property string trayMenuLanguage: Translations.currentLanguage

    onTrayMenuLanguageChanged: root.updateTrayMenuTranslations()

    Component.onCompleted: {
        root.updateTrayMenuTranslations();
        versionChecker.checkMinimumSupportedVersion();
    }

    // The tray reads exactly these five keys; it shows its own English labels until the first push.
    function updateTrayMenuTranslations() {
        if (!trayHandler.available)
            return;
        trayHandler.setMenuTranslations({
            "open_app": Translations.t("open_app"),
            "close_behavior": Translations.t("close_behavior"),
            "ask_every_time": Translations.t("ask_every_time"),
            "minimize_to_tray": Translations.t("minimize_to_tray"),
            "exit_application": Translations.t("exit_application")
        });
    }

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
