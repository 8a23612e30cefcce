import QtQuick
import QtQuick.Window
import Qt.labs.settings

import "js/windowSize.js" as WindowSize
import "js/announcementContent.js" as AnnouncementContent

// The application window. It opens at its saved size within the screen's limits, holds the
// interface back until the version gate has answered, the saved session is restored and 800 ms have
// passed, and blocks use with the update screen when the gate stays closed. It hosts the navigation
// shell, the message and announcement dialogs, and decides what closing the window does.
Window {
    id: mainWindow

    readonly property bool isMobile: Qt.platform.os === "android" || Qt.platform.os === "ios"

    // Size rules, per axis. The window never grows past the screen's available room (a 768 px
    // laptop screen cannot show a 900 px window), nor shrinks below its minimum.
    readonly property int desktopPreferredWidth: 400
    readonly property int desktopPreferredHeight: 900
    readonly property int desktopMinimumWidth: 360
    readonly property int desktopMinimumHeight: 560
    readonly property int desktopMaximumWidth: 480
    readonly property int desktopMaximumHeight: 900
    readonly property int availableScreenWidth: WindowSize.availableSize(Screen.desktopAvailableWidth, Screen.width,
                                                                         desktopPreferredWidth)
    readonly property int availableScreenHeight: WindowSize.availableSize(Screen.desktopAvailableHeight, Screen.height,
                                                                          desktopPreferredHeight)
    readonly property int desktopMaxWidth: WindowSize.maximumWindowSize(availableScreenWidth, desktopMinimumWidth,
                                                                        desktopMaximumWidth)
    readonly property int desktopMaxHeight: WindowSize.maximumWindowSize(availableScreenHeight, desktopMinimumHeight,
                                                                         desktopMaximumHeight)
    readonly property int desktopMinWidth: Math.min(desktopMinimumWidth, desktopMaxWidth)
    readonly property int desktopMinHeight: Math.min(desktopMinimumHeight, desktopMaxHeight)
    readonly property int desktopWidth: mainWindow.fittedWindowSize(desktopPreferredWidth, desktopMinWidth,
                                                                    desktopMaxWidth)
    readonly property int desktopHeight: mainWindow.fittedWindowSize(desktopPreferredHeight, desktopMinHeight,
                                                                     desktopMaxHeight)
    readonly property int savedDesktopWidth: mainWindow.sanitizedWindowSize(windowSettings.width, desktopWidth,
                                                                            desktopMinWidth, desktopMaxWidth)
    readonly property int savedDesktopHeight: mainWindow.sanitizedWindowSize(windowSettings.height, desktopHeight,
                                                                             desktopMinHeight, desktopMaxHeight)

    // Start-up state. The two request flags only ever go from false to true.
    readonly property int minimumStartupLoadingMs: 800
    property bool startupLoadingDelayElapsed: false
    property bool sessionInitializationRequested: false
    property bool windowSizeInitialized: false
    readonly property bool startupOverlayActive: versionChecker.isChecking
                                                 || (!versionChecker.checked && !versionChecker.updateRequired)
                                                 || auth.isInitializing || !startupLoadingDelayElapsed
                                                 || !mainContentReady
    // The shell is made in the background once the window is up, under the start-up cover, so the
    // window shows without waiting for it; null until it is ready.
    readonly property var mainContent: mainContentLoader.item
    readonly property bool mainContentReady: mainContent !== null

    // Close behaviour: the option selected on the close-choice screen ("tray" or "exit").
    property string selectedCloseBehavior: "tray"
    // Follows the interface language so the tray menu is relabelled on every switch.
    property string trayMenuLanguage: Translations.currentLanguage

    // Announcements: the one the dialog shows, and the id of the last start-up pop-up of this run.
    property var activeAnnouncement: ({})
    property int lastPopupAnnouncementId: 0
    readonly property bool canShowStartupAnnouncement: startupLoadingDelayElapsed && versionChecker.canUseApp
                                                       && !auth.isInitializing
                                                       && mainContentReady
                                                       && mainContent.canShowStartupAnnouncement
    // A build without the announcement object shows no announcements.
    readonly property var announcementSource: typeof announcement === "undefined" ? null : announcement

    // The hidden layers, made when first needed and kept for the run (null until then), and whether
    // one of them shows over the shell.
    property var messageDialog: null
    property var announcementDialog: null
    property var closeChoiceOverlay: null
    readonly property bool layerShown: (messageDialog !== null && messageDialog.visible)
                                       || (announcementDialog !== null && announcementDialog.visible)
                                       || (closeChoiceOverlay !== null && closeChoiceOverlay.visible)

    // Written by start-up from the window's expose events (src/app/windowExposure.cpp): false while
    // nothing of the window can be seen, as when it is hidden to the tray, minimised or unmapped.
    property bool exposed: true
    // The shell is on screen with none of the window's layers over it: what moves only for the eye
    // (the heroes' ambient motion) runs only then.
    readonly property bool shellInView: exposed && visibility !== Window.Hidden && visibility !== Window.Minimized
                                        && !layerShown

    width: savedDesktopWidth
    height: savedDesktopHeight
    minimumWidth: desktopMinWidth
    minimumHeight: desktopMinHeight
    maximumWidth: desktopMaxWidth
    maximumHeight: desktopMaxHeight
    visible: true
    title: appInfo.name
    color: Theme.appBackgroundColor

    onWidthChanged: mainWindow.scheduleWindowSizeSave()
    onHeightChanged: mainWindow.scheduleWindowSizeSave()
    onTrayMenuLanguageChanged: mainWindow.updateTrayMenuTranslations()
    onCanShowStartupAnnouncementChanged: mainWindow.maybeOpenAnnouncementDialog()

    Component.onCompleted: {
        mainWindow.updateTrayMenuTranslations();
        versionChecker.checkMinimumSupportedVersion();
        mainWindow.initializeSessionWhenAllowed();
        mainWindow.windowSizeInitialized = true;
    }

    // Start-up gate and size

    // The session restore is asked for once, and only once the version gate allows use and the
    // shell, which follows the session's signals, is there.
    function initializeSessionWhenAllowed() {
        if (mainWindow.sessionInitializationRequested || !versionChecker.canUseApp || !mainWindow.mainContentReady)
            return;
        mainWindow.sessionInitializationRequested = true;
        auth.initializeSession();
    }

    function scheduleWindowSizeSave() {
        if (mainWindow.windowSizeInitialized)
            windowSizeSaveTimer.restart();
    }

    // The larger of `minimum` and the smaller of `preferred` and `maximum`: the minimum wins when
    // the limits cross.
    function fittedWindowSize(preferred, minimum, maximum) {
        return WindowSize.fittedWindowSize(preferred, minimum, maximum);
    }

    // A saved size as a whole number within [minimum, maximum]; `fallback` for anything else.
    function sanitizedWindowSize(value, fallback, minimum, maximum) {
        return WindowSize.sanitizedWindowSize(value, fallback, minimum, maximum);
    }

    function saveWindowSize() {
        if (mainWindow.isMobile || !mainWindow.windowSizeInitialized)
            return;
        windowSettings.width = Math.floor(mainWindow.width + 0.5);
        windowSettings.height = Math.floor(mainWindow.height + 0.5);
        windowSettings.sync();
    }

    // Messages and announcements

    // The hidden layers are read by address when first needed, so that neither they nor their types
    // are loaded with the window.
    function createLayer(file, properties) {
        const component = Qt.createComponent(Qt.resolvedUrl(file));
        if (component.status !== Component.Ready) {
            console.warn("cannot make", file, component.errorString());
            return null;
        }
        return component.createObject(mainWindow.contentItem, properties);
    }

    function ensureMessageDialog() {
        if (!mainWindow.messageDialog) {
            mainWindow.messageDialog = mainWindow.createLayer("dialogs/MessageDialog.qml", {});
            mainWindow.messageDialog.closed.connect(mainWindow.keyboardToShellIfLost);
        }
        return mainWindow.messageDialog;
    }

    function ensureAnnouncementDialog() {
        if (!mainWindow.announcementDialog) {
            mainWindow.announcementDialog = mainWindow.createLayer("dialogs/AnnouncementDialog.qml", {});
            mainWindow.announcementDialog.closed.connect(mainWindow.keyboardToShellIfLost);
        }
        return mainWindow.announcementDialog;
    }

    // A dialog that opened while nothing held the keyboard (a start-up with a saved session, a
    // log-in while the window was in the background) has nothing to give it back to as it closes:
    // the page shown takes it, as after a log-in, instead of the window's frame.
    function keyboardToShellIfLost() {
        // A dialog also closes as the window is torn down, when there is no window left to ask.
        if (!mainWindow)
            return;
        const focused = mainWindow.activeFocusItem;
        if (mainWindow.mainContentReady && mainWindow.mainContent.visible
                && (!focused || !focused.visible || focused === mainWindow.contentItem
                    || focused === mainWindow.mainContent))
            mainWindow.mainContent.focusShownPage(Qt.OtherFocusReason);
    }

    // Shows `item` in the announcement dialog, replacing what it showed.
    function openAnnouncement(item) {
        mainWindow.activeAnnouncement = item;
        const dialog = mainWindow.ensureAnnouncementDialog();
        dialog.shownAnnouncement = item;
        dialog.open();
    }

    function ensureCloseChoiceOverlay() {
        if (!mainWindow.closeChoiceOverlay) {
            const overlay = mainWindow.createLayer("dialogs/CloseChoiceDialog.qml", {
                "selectedBehavior": Qt.binding(function () {
                    return mainWindow.selectedCloseBehavior;
                })
            });
            overlay.behaviorSelected.connect(function (behavior) {
                mainWindow.selectedCloseBehavior = behavior;
            });
            overlay.dismissRequested.connect(mainWindow.dismissCloseChoiceOverlay);
            overlay.confirmRequested.connect(mainWindow.applyCloseChoice);
            mainWindow.closeChoiceOverlay = overlay;
        }
        return mainWindow.closeChoiceOverlay;
    }

    function showMessage(title, text) {
        const dialog = mainWindow.ensureMessageDialog();
        dialog.messageTitle = title ? title : Translations.t("notice");
        dialog.messageText = text ? text : "";
        dialog.open();
    }

    function showAnnouncementDialog(item) {
        if (item === null || item === undefined)
            return;
        mainWindow.openAnnouncement(item);
    }

    function announcementTitle(item, fallback) {
        return AnnouncementContent.title(item, fallback);
    }

    function announcementDialogVisible() {
        return mainWindow.announcementDialog !== null && mainWindow.announcementDialog.visible;
    }

    // A burst of re-tries opens the pop-up once, 300 ms after the last.
    function maybeOpenAnnouncementDialog() {
        const source = mainWindow.announcementSource;
        if (!mainWindow.canShowStartupAnnouncement || !source || source.popupAnnouncementCount <= 0
                || mainWindow.announcementDialogVisible())
            return;
        announcementOpenTimer.restart();
    }

    function openAnnouncementDialog() {
        const source = mainWindow.announcementSource;
        if (!mainWindow.canShowStartupAnnouncement || !source || source.popupAnnouncementCount <= 0)
            return;
        const item = source.getPopupAnnouncement(0);
        if (item === null || item === undefined || item.id === undefined || item.id === null
                || item.id === mainWindow.lastPopupAnnouncementId)
            return;
        mainWindow.lastPopupAnnouncementId = item.id;
        mainWindow.openAnnouncement(item);
    }

    // Closing and the tray

    function openCloseChoiceOverlay() {
        mainWindow.selectedCloseBehavior = "tray";
        const overlay = mainWindow.ensureCloseChoiceOverlay();
        overlay.rememberChoice = false;
        overlay.open();
    }

    function dismissCloseChoiceOverlay() {
        if (mainWindow.closeChoiceOverlay)
            mainWindow.closeChoiceOverlay.close();
    }

    // The screen never stores "ask": only the tray's own menu goes back to asking.
    function applyCloseChoice() {
        const behavior = mainWindow.selectedCloseBehavior === "exit" ? "exit" : "tray";
        if (mainWindow.closeChoiceOverlay && mainWindow.closeChoiceOverlay.rememberChoice)
            trayHandler.closeBehavior = behavior;
        if (behavior === "exit")
            trayHandler.exitApplication();
        else
            mainWindow.minimizeToSystemTray();
    }

    function minimizeToSystemTray() {
        mainWindow.dismissCloseChoiceOverlay();
        // Without a tray this ends the application rather than leave a window nobody can bring back.
        trayHandler.minimizeToTray();
        mainWindow.hide();
    }

    function restoreFromSystemTray() {
        mainWindow.dismissCloseChoiceOverlay();
        mainWindow.show();
        mainWindow.visibility = Window.Windowed;
        mainWindow.raise();
        mainWindow.requestActivate();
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

    // Without a tray the close goes through and the application ends with its last window.
    onClosing: function (close) {
        if (!trayHandler.available)
            return;
        close.accepted = false;
        if (trayHandler.exitRequested || versionChecker.updateRequired || trayHandler.closeBehavior === "exit")
            trayHandler.exitApplication();
        else if (trayHandler.closeBehavior === "tray")
            mainWindow.minimizeToSystemTray();
        else
            mainWindow.openCloseChoiceOverlay();
    }

    Settings {
        id: windowSettings
        category: "Window"
        // Empty without a published settings file: the platform's default store.
        fileName: typeof appInfo !== "undefined" && appInfo && appInfo.settingsFilePath ? appInfo.settingsFilePath : ""
        property int width: 0
        property int height: 0
    }

    Timer {
        id: windowSizeSaveTimer
        interval: 250
        onTriggered: mainWindow.saveWindowSize()
    }

    Timer {
        id: startupLoadingTimer
        interval: mainWindow.minimumStartupLoadingMs
        running: true
        onTriggered: {
            mainWindow.startupLoadingDelayElapsed = true;
            mainWindow.maybeOpenAnnouncementDialog();
        }
    }

    Timer {
        id: announcementOpenTimer
        interval: 300
        onTriggered: mainWindow.openAnnouncementDialog()
    }

    Connections {
        target: versionChecker
        function onCanUseAppChanged() {
            mainWindow.initializeSessionWhenAllowed();
        }
    }

    Connections {
        target: auth
        function onIsInitializingChanged() {
            mainWindow.maybeOpenAnnouncementDialog();
        }
    }

    Connections {
        target: mainWindow.announcementSource
        ignoreUnknownSignals: true
        function onPopupAnnouncementsChanged() {
            mainWindow.maybeOpenAnnouncementDialog();
        }
    }

    Connections {
        target: trayHandler
        function onShowWindowRequested() {
            mainWindow.restoreFromSystemTray();
        }
    }

    // Loaded by address, so that even its types are read in the background, not with this window.
    Loader {
        id: mainContentLoader
        objectName: "mainContentLoader"
        anchors.fill: parent
        z: 0
        asynchronous: true
        // The store's payment screen covers the whole window: the shell beneath leaves sight, the
        // accessibility tree and the Tab chain while it shows.
        visible: versionChecker.canUseApp && !(mainContentReady && mainContent.paymentScreenShown)
        enabled: versionChecker.canUseApp
        source: "shell/MainView.qml"
        onLoaded: mainWindow.initializeSessionWhenAllowed()
    }

    Binding {
        target: mainWindow.mainContent
        property: "shownInWindow"
        value: mainWindow.shellInView
        when: mainWindow.mainContentReady
    }

    Connections {
        target: mainWindow.mainContent
        ignoreUnknownSignals: true

        function onShowMessage(title, text) {
            mainWindow.showMessage(title, text);
        }
        function onAnnouncementSelected(item) {
            mainWindow.showAnnouncementDialog(item);
        }
    }

    PageLoadingOverlay {
        id: loadingOverlay
        objectName: "loadingOverlay"
        z: 100
        active: mainWindow.startupOverlayActive
        backgroundColor: Theme.appBackgroundColor
    }

    // Made only when the gate stays closed; once shown it stays until the application ends.
    Loader {
        id: versionBlockerLoader
        objectName: "versionBlockerLoader"
        anchors.fill: parent
        z: 1000
        active: versionChecker.updateRequired
        source: "shell/VersionBlocker.qml"
    }
}
