import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Qt.labs.settings

import "js/windowSize.js" as WindowSize

// The application window: the start-up gate (version check, session restore, at least 800 ms),
// the version blocker, closing to the tray, and the signed-out or signed-in view.
ApplicationWindow {
    id: root

    readonly property int desktopPreferredWidth: 400
    readonly property int desktopPreferredHeight: 900
    readonly property int desktopMaxWidth: Math.max(1, Math.min(480, WindowSize.availableSize(
                                                                     Screen.desktopAvailableWidth, Screen.width,
                                                                     desktopPreferredWidth)))
    readonly property int desktopMaxHeight: Math.max(1, Math.min(900, WindowSize.availableSize(
                                                                      Screen.desktopAvailableHeight, Screen.height,
                                                                      desktopPreferredHeight)))
    readonly property int desktopMinWidth: Math.min(360, desktopMaxWidth)
    readonly property int desktopMinHeight: Math.min(560, desktopMaxHeight)

    // Follows the interface language so the tray menu is relabelled on every switch.
    property string trayMenuLanguage: Translations.currentLanguage

    width: WindowSize.sanitizedWindowSize(windowSettings.width,
                                          WindowSize.fittedWindowSize(desktopPreferredWidth, desktopMinWidth,
                                                                      desktopMaxWidth),
                                          desktopMinWidth, desktopMaxWidth)
    height: WindowSize.sanitizedWindowSize(windowSettings.height,
                                           WindowSize.fittedWindowSize(desktopPreferredHeight, desktopMinHeight,
                                                                       desktopMaxHeight),
                                           desktopMinHeight, desktopMaxHeight)
    minimumWidth: desktopMinWidth
    minimumHeight: desktopMinHeight
    maximumWidth: desktopMaxWidth
    maximumHeight: desktopMaxHeight
    visible: true
    title: appInfo.name

    onTrayMenuLanguageChanged: root.updateTrayMenuTranslations()
    onWidthChanged: internal.scheduleSizeSave()
    onHeightChanged: internal.scheduleSizeSave()

    Component.onCompleted: {
        root.updateTrayMenuTranslations();
        versionChecker.checkMinimumSupportedVersion();
        root.initializeSessionWhenAllowed();
        internal.windowSizeInitialized = true;
    }

    QtObject {
        id: internal

        property bool startupDelayElapsed: false
        property bool sessionInitializationRequested: false
        property bool windowSizeInitialized: false

        readonly property bool startupOverlayActive: versionChecker.isChecking
                                                     || (!versionChecker.checked && !versionChecker.updateRequired)
                                                     || auth.isInitializing || !startupDelayElapsed
        readonly property bool signedIn: auth.isLoggedIn && !auth.isInitializing

        function scheduleSizeSave() {
            if (windowSizeInitialized)
                sizeSaveTimer.restart();
        }
    }

    Settings {
        id: windowSettings
        category: "Window"
        fileName: appInfo.settingsFilePath
        property int width: 0
        property int height: 0
    }

    Timer {
        id: sizeSaveTimer
        interval: 250
        onTriggered: {
            windowSettings.width = Math.round(root.width);
            windowSettings.height = Math.round(root.height);
            windowSettings.sync();
        }
    }

    Timer {
        interval: 800
        running: true
        onTriggered: internal.startupDelayElapsed = true
    }

    // Keeps the plan list fresh while signed in: every minute while connected, every five otherwise.
    Timer {
        interval: service.isConnected ? 60000 : 300000
        repeat: true
        running: internal.signedIn
        onTriggered: root.refreshSubscriptions()
    }

    Timer {
        id: deferredRefresh
        interval: 0
        onTriggered: root.refreshSubscriptions()
    }

    // The session restore is asked for once, and only once the version gate allows use.
    function initializeSessionWhenAllowed() {
        if (internal.sessionInitializationRequested || !versionChecker.canUseApp)
            return;
        internal.sessionInitializationRequested = true;
        auth.initializeSession();
    }

    function refreshSubscriptions() {
        if (internal.signedIn && !subscribeHandler.isLoading)
            subscribeHandler.fetchNodes();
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

    function showMessage(title, text) {
        messageDialog.title = title;
        messageText.text = text;
        messageDialog.open();
    }

    Connections {
        target: versionChecker
        function onCanUseAppChanged() {
            root.initializeSessionWhenAllowed();
        }
    }

    Connections {
        target: auth
        // Deferred: QML handlers run before the subscription handler's own reaction to the same
        // signal, which clears its list and would drop a fetch started here.
        function onIsLoggedInChanged() {
            deferredRefresh.restart();
        }
    }

    Connections {
        target: service
        function onConnectionFailed(error) {
            root.showMessage(Translations.t("vpn_connection_failed_title"),
                             Translations.t("vpn_connection_failed_message"));
        }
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
        if (trayHandler.exitRequested || versionChecker.updateRequired || trayHandler.closeBehavior === "exit") {
            trayHandler.exitApplication();
        } else if (trayHandler.closeBehavior === "tray") {
            trayHandler.minimizeToTray();
            root.hide();
        } else {
            closeChoice.open();
        }
    }

    Loader {
        anchors.fill: parent
        visible: versionChecker.canUseApp
        enabled: versionChecker.canUseApp
        active: versionChecker.canUseApp
        sourceComponent: internal.signedIn ? connectionPanel : signInPanel
    }

    Component {
        id: signInPanel
        SignInPanel {}
    }

    Component {
        id: connectionPanel
        ConnectionPanel {
            onShowMessage: function (title, text) {
                root.showMessage(title, text);
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        z: 100
        visible: internal.startupOverlayActive
        color: palette.window

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    VersionBlocker {
        anchors.fill: parent
        z: 1000
        visible: versionChecker.updateRequired
        checkFailed: versionChecker.errorMessage.length > 0
        currentVersion: versionChecker.currentVersion
        minimumVersion: versionChecker.minimumVersion
        downloadUrl: versionChecker.updateUrl
        onExitRequested: {
            if (trayHandler.available)
                trayHandler.exitApplication();
            else
                versionChecker.exitApplication();
        }
    }

    CloseChoiceDialog {
        id: closeChoice
        onChosen: function (behavior, remember) {
            if (remember)
                trayHandler.closeBehavior = behavior;
            if (behavior === "exit") {
                trayHandler.exitApplication();
            } else {
                trayHandler.minimizeToTray();
                root.hide();
            }
        }
    }

    Dialog {
        id: messageDialog
        modal: true
        anchors.centerIn: parent
        width: Math.min(root.width - 36, 340)
        standardButtons: Dialog.Ok
        Label {
            id: messageText
            width: parent.width
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
}
