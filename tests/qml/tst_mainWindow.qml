import QtQuick
import QtTest
import appclient

// The main window over fakes: the start-up gate, the window's size, closing with and without a
// tray, and the message and announcement dialogs.
AccessibleTestCase {
    id: root
    name: "MainWindow"
    when: windowShown

    property var window: null
    property var connections: []

    function createWindow() {
        const component = Qt.createComponent("qrc:/appclient/Main.qml");
        compare(component.status, Component.Ready, component.errorString());
        root.window = component.createObject(null);
        verify(root.window !== null);
        waitForRendering(root.window.contentItem);
        // The shell is made in the background after the first frame.
        tryVerify(function () { return root.window.mainContentReady; }, 10000, "the shell is made");
        return root.window;
    }

    function init() {
        testSupport.reset();
        Theme.darkMode = false;
    }

    function cleanup() {
        for (const [signal, handler] of root.connections)
            signal.disconnect(handler);
        root.connections = [];
        if (root.window)
            root.window.destroy();
        root.window = null;
        wait(0); // let the deferred delete run before the next test
    }

    function listen(signal, handler) {
        signal.connect(handler);
        root.connections.push([signal, handler]);
    }

    function child(name) {
        const found = findChild(root.window.contentItem, name) || findChild(root.window, name);
        verify(found !== null, "no " + name);
        return found;
    }

    function count(fake, call) {
        return fake.calls.filter(function (logged) {
            return logged === call;
        }).length;
    }

    // The version document allowed use.
    function openGate() {
        versionChecker.minimumVersion = "1.0.0";
        versionChecker.updateUrl = "https://brindlow.example/download";
        versionChecker.checked = true;
    }

    function blocker() {
        return child("versionBlockerLoader").item;
    }

    function blockerText(name) {
        return findChild(blocker(), name).text;
    }

    // Gate

    function test_gateOpens() {
        createWindow();
        compare(count(versionChecker, "checkMinimumSupportedVersion()"), 1);
        compare(count(auth, "initializeSession()"), 0, "no restore before the gate answers");
        verify(!child("mainContent").visible);
        verify(!child("mainContent").enabled);
        verify(root.window.startupOverlayActive);
        compare(findChild(root.window.contentItem, "subscriptionsPage"), null, "no page behind a closed gate");

        openGate();
        compare(count(auth, "initializeSession()"), 1);
        verify(child("mainContent").visible);
        verify(child("mainContent").enabled);
        verify(child("subscriptionsPage").visible, "the open gate shows the connection section");
        compare(blocker(), null);

        // Further notifications with the gate open ask for nothing more.
        versionChecker.isChecking = true;
        versionChecker.isChecking = false;
        compare(count(auth, "initializeSession()"), 1);
    }

    function test_gateStaysClosed_data() {
        return [
            { tag: "version below the minimum", error: "", minimum: "9.0.0", url: "https://brindlow.example/download",
              title: "Update Required", message: "An update is required to continue using the app.",
              details: "Current version: 1.0.0\nMinimum supported: 9.0.0", download: true },
            { tag: "check failed", error: "Unable to connect to server", minimum: "", url: "",
              title: "Version Check Failed",
              message: "Unable to verify this app version. Please check your connection and reopen the app.",
              details: "Current version: 1.0.0", download: false }
        ];
    }

    function test_gateStaysClosed(data) {
        createWindow();
        versionChecker.errorMessage = data.error;
        versionChecker.minimumVersion = data.minimum;
        versionChecker.updateUrl = data.url;
        versionChecker.updateRequired = true;
        versionChecker.checked = true;

        verify(blocker() !== null);
        verify(blocker().visible);
        compare(child("versionBlockerLoader").z, 1000);
        compare(blockerText("versionBlockerTitle"), data.title);
        compare(blockerText("versionBlockerMessage"), data.message);
        compare(blockerText("versionBlockerDetails"), data.details);
        compare(findChild(blocker(), "versionBlockerDownloadButton").visible, data.download);
        verify(!child("mainContent").visible);
        compare(findChild(root.window.contentItem, "subscriptionsPage"), null, "no page is made behind it");
        compare(count(auth, "initializeSession()"), 0, "a closed gate never restores the session");
    }

    function test_blockerOkEndsTheApplication_data() {
        return [
            { tag: "with a tray", tray: true, exits: "trayHandler.exitApplication()" },
            { tag: "without a tray", tray: false, exits: "versionChecker.exitApplication()" }
        ];
    }

    function test_blockerOkEndsTheApplication(data) {
        trayHandler.available = data.tray;
        createWindow();
        versionChecker.errorMessage = "Invalid version response";
        versionChecker.updateRequired = true;
        versionChecker.checked = true;
        const before = testSupport.allCalls.length;
        clickOn(findChild(blocker(), "versionBlockerOkButton"));
        compare(testSupport.allCalls.slice(before), [data.exits]);
    }

    // A card taller than the window scrolls inside it: its buttons stay in reach by the keyboard
    // and come into sight when they take it; the card never leaves the window.
    function test_tallBlockerScrolls() {
        createWindow();
        versionChecker.minimumVersion = "9.0.0-" + "x".repeat(20000);
        versionChecker.updateUrl = "https://brindlow.example/download";
        versionChecker.updateRequired = true;
        versionChecker.checked = true;
        const card = findChild(blocker(), "versionBlockerCard");
        const scroller = findChild(blocker(), "versionBlockerScroll");
        waitForRendering(blocker());
        const inWindow = function (item) {
            const box = item.mapToItem(root.window.contentItem, 0, 0, item.width, item.height);
            return box.y >= 0 && box.y + box.height <= root.window.height;
        };
        const inSight = function (item) {
            const box = item.mapToItem(scroller, 0, 0, item.width, item.height);
            return box.y >= 0 && box.y + box.height <= scroller.height;
        };
        verify(inWindow(card), "the card stays in the window");
        verify(scroller.interactive);
        verify(scroller.contentHeight > scroller.height);

        const ok = findChild(blocker(), "versionBlockerOkButton");
        const download = findChild(blocker(), "versionBlockerDownloadButton");
        tryVerify(() => ok.activeFocus, 5000, "the OK button takes the keyboard");
        tryVerify(() => inSight(ok), 5000, "and is scrolled into sight");
        keyClick(Qt.Key_Backtab);
        verify(download.activeFocus);
        tryVerify(() => inSight(download), 5000, "the download button comes into sight");
        keyClick(Qt.Key_Home);
        keyClick(Qt.Key_PageUp);
        keyClick(Qt.Key_PageUp);
        verify(scroller.contentY < scroller.contentHeight - scroller.height, "the keys scroll the card");
        keyClick(Qt.Key_Tab);
        verify(ok.activeFocus);
        tryVerify(() => inSight(ok), 5000);
        const before = testSupport.allCalls.length;
        keyClick(Qt.Key_Space);
        verify(testSupport.allCalls.slice(before).some(call => call.endsWith("exitApplication()")));
    }

    // The overlay stays at least 800 ms, and as long as the restore runs.
    function test_startupOverlay() {
        createWindow();
        const overlay = child("loadingOverlay");
        compare(overlay.z, 100);
        openGate();
        // Unless making the shell outlasted it on a busy machine, the minimum time still runs.
        if (!root.window.startupLoadingDelayElapsed)
            verify(overlay.active, "800 ms have not passed");
        auth.isInitializing = true;
        tryVerify(function () { return root.window.startupLoadingDelayElapsed; }, 5000);
        verify(overlay.active, "the restore still runs");
        auth.isInitializing = false;
        verify(!overlay.active);
    }

    // The shell is made after the window shows: until it is there the cover stays, and the session,
    // whose signals the shell follows, is not restored even with the gate open.
    function test_coverWaitsForTheShell() {
        const component = Qt.createComponent("qrc:/appclient/Main.qml");
        compare(component.status, Component.Ready, component.errorString());
        root.window = component.createObject(null);
        openGate();
        verify(!root.window.mainContentReady);
        verify(root.window.startupOverlayActive);
        compare(count(auth, "initializeSession()"), 0);
        tryVerify(function () { return root.window.mainContentReady; }, 10000, "the shell is made");
        compare(count(auth, "initializeSession()"), 1);
        tryVerify(function () { return root.window.startupLoadingDelayElapsed; }, 5000);
        verify(!root.window.startupOverlayActive);
        verify(child("subscriptionsPage").visible);
    }

    // Size

    function test_savedSize_data() {
        return [
            { tag: "nothing saved", width: undefined, expectedWidth: 400 },
            { tag: "saved within the limits", width: 470, expectedWidth: 470 },
            { tag: "saved too wide", width: 500, expectedWidth: 400 },
            { tag: "saved too narrow", width: 300, expectedWidth: 400 },
            { tag: "saved as text", width: "not a size", expectedWidth: 400 }
        ];
    }

    function test_savedSize(data) {
        if (data.width !== undefined)
            testSupport.setStoredValue("ini", "Window/width", data.width);
        createWindow();
        verify(root.window.availableScreenWidth >= 480, "the test screen is wide enough");
        compare(root.window.width, data.expectedWidth);
        compare(root.window.minimumWidth, 360);
        compare(root.window.maximumWidth, 480);
    }

    // The window's own size rules answer as its sizes read them.
    function test_sizeRules_data() {
        return [
            { tag: "preferred within the limits", call: w => w.fittedWindowSize(400, 360, 480), result: 400 },
            { tag: "preferred above the maximum", call: w => w.fittedWindowSize(400, 360, 380), result: 380 },
            { tag: "limits crossed: the minimum wins", call: w => w.fittedWindowSize(400, 360, 300), result: 360 },
            { tag: "a saved size within the limits", call: w => w.sanitizedWindowSize(470.5, 400, 360, 480), result: 471 },
            { tag: "a saved size too wide", call: w => w.sanitizedWindowSize(500, 400, 360, 480), result: 400 },
            { tag: "nothing saved", call: w => w.sanitizedWindowSize(0, 400, 360, 480), result: 400 },
            { tag: "not a number", call: w => w.sanitizedWindowSize("wide", 400, 360, 480), result: 400 }
        ];
    }

    function test_sizeRules(data) {
        createWindow();
        compare(data.call(root.window), data.result);
    }

    // The window fits the screen's available height, and never goes below its minimum.
    function test_heightFitsTheScreen() {
        createWindow();
        const available = root.window.availableScreenHeight;
        verify(available > 0);
        const expected = Math.max(560, Math.min(900, available));
        compare(root.window.maximumHeight, expected);
        compare(root.window.height, expected);
        compare(root.window.minimumHeight, Math.min(560, expected));
    }

    function test_sizeIsSavedAfterChanges() {
        createWindow();
        verify(root.window.windowSizeInitialized);
        root.window.width = 410;
        root.window.width = 420;
        tryVerify(function () { return testSupport.storedValue("ini", "Window/width") == 420; }, 5000);
        compare(Number(testSupport.storedValue("ini", "Window/height")), root.window.height);
    }

    // Closing

    function test_closeRequest_data() {
        return [
            { tag: "no tray", tray: false, behavior: "tray", exitRequested: false, update: false, outcome: "closed" },
            { tag: "ask", tray: true, behavior: "ask", exitRequested: false, update: false, outcome: "ask" },
            { tag: "tray", tray: true, behavior: "tray", exitRequested: false, update: false, outcome: "tray" },
            { tag: "exit", tray: true, behavior: "exit", exitRequested: false, update: false, outcome: "exit" },
            { tag: "exit already requested", tray: true, behavior: "tray", exitRequested: true, update: false,
              outcome: "exit" },
            { tag: "update required", tray: true, behavior: "tray", exitRequested: false, update: true, outcome: "exit" }
        ];
    }

    function test_closeRequest(data) {
        trayHandler.available = data.tray;
        trayHandler.closeBehavior = data.behavior;
        trayHandler.exitRequested = data.exitRequested;
        createWindow();
        openGate();
        versionChecker.updateRequired = data.update;
        trayHandler.clearCalls();

        root.window.close();
        const overlay = root.window.closeChoiceOverlay;
        compare(root.window.visible, data.outcome === "ask" || data.outcome === "exit");
        compare(count(trayHandler, "exitApplication()"), data.outcome === "exit" ? 1 : 0);
        compare(count(trayHandler, "minimizeToTray()"), data.outcome === "tray" ? 1 : 0);
        compare(overlay !== null && overlay.visible, data.outcome === "ask");
        compare(count(trayHandler, "setCloseBehavior(\"tray\")") + count(trayHandler, "setCloseBehavior(\"exit\")"), 0);
    }

    function openCloseChoice() {
        createWindow();
        openGate();
        root.window.close();
        const overlay = root.window.closeChoiceOverlay;
        tryCompare(overlay, "opened", true);
        compare(overlay.z, 100000);
        compare(overlay.width, root.window.width);
        compare(overlay.height, root.window.height);
        trayHandler.clearCalls();
        return overlay;
    }

    function test_closeChoice_data() {
        return [
            { tag: "tray, not remembered", exit: false, remember: false,
              calls: ["minimizeToTray()"], hidden: true },
            { tag: "tray, remembered", exit: false, remember: true,
              calls: ["setCloseBehavior(\"tray\")", "minimizeToTray()"], hidden: true },
            { tag: "exit, remembered", exit: true, remember: true,
              calls: ["setCloseBehavior(\"exit\")", "exitApplication()"], hidden: false },
            { tag: "exit, not remembered", exit: true, remember: false, calls: ["exitApplication()"], hidden: false }
        ];
    }

    function test_closeChoice(data) {
        const overlay = openCloseChoice();
        verify(findChild(overlay, "minimizeToTrayOption").checked, "the tray is preselected");
        verify(!findChild(overlay, "rememberCloseChoice").checked);
        if (data.exit)
            clickOn(findChild(overlay, "exitAppOption"));
        compare(findChild(overlay, "exitAppOption").checked, data.exit);
        compare(findChild(overlay, "minimizeToTrayOption").checked, !data.exit);
        if (data.remember)
            clickOn(findChild(overlay, "rememberCloseChoice"));
        compare(findChild(overlay, "rememberCloseChoice").checked, data.remember);
        clickOn(findChild(overlay, "closeChoiceOkButton"));
        compare(trayHandler.calls, data.calls);
        compare(!root.window.visible, data.hidden);
    }

    function test_closeChoiceDismissedAndReset() {
        const overlay = openCloseChoice();
        clickOn(findChild(overlay, "exitAppOption"));
        clickOn(findChild(overlay, "rememberCloseChoice"));
        clickOn(overlay.contentItem, 4, 4);
        verify(overlay.visible, "a press beside the card does not close it");
        clickOn(findChild(overlay, "closeChoiceDismissButton"));
        tryCompare(overlay, "visible", false);
        compare(trayHandler.calls, [], "dismissing stores nothing");
        verify(root.window.visible);

        // The next close asks again, with the choices reset; so does a close while it is up.
        root.window.close();
        tryCompare(overlay, "opened", true);
        verify(findChild(overlay, "minimizeToTrayOption").checked);
        verify(!findChild(overlay, "rememberCloseChoice").checked);
        clickOn(findChild(overlay, "exitAppOption"));
        root.window.close();
        verify(overlay.visible);
        verify(findChild(overlay, "minimizeToTrayOption").checked);
    }

    function test_trayBringsTheWindowBack() {
        const overlay = openCloseChoice();
        clickOn(findChild(overlay, "closeChoiceOkButton"));
        verify(!root.window.visible);
        trayHandler.requestShowWindow();
        verify(root.window.visible);
        compare(root.window.visibility, Window.Windowed);

        // Restoring while the screen is up closes it without applying its choice.
        root.window.close();
        tryCompare(overlay, "opened", true);
        trayHandler.clearCalls();
        trayHandler.requestShowWindow();
        tryCompare(overlay, "visible", false);
        compare(trayHandler.calls, ["requestShowWindow()"]);
    }

    // The heroes' ambient motion

    // The connection page's hero moves only while the window shows it: not while the window is out
    // of sight, nor while one of the window's dialogs lies over it; it moves again after.
    function test_heroRestsWhileTheWindowIsOutOfSight_data() {
        return [
            { tag: "nothing of it exposed (unmapped)",
              hide: function (w) { w.exposed = false; }, show: function (w) { w.exposed = true; } },
            { tag: "hidden to the tray",
              hide: function (w) { w.minimizeToSystemTray(); }, show: function () { trayHandler.requestShowWindow(); } },
            { tag: "minimised",
              hide: function (w) { w.showMinimized(); }, show: function (w) { w.showNormal(); } },
            { tag: "a message",
              hide: function (w) { w.showMessage("Title", "Text"); }, show: function (w) { w.messageDialog.close(); } },
            { tag: "an announcement",
              hide: function (w) { w.showAnnouncementDialog({ id: 7, title: "News", content: "Text" }); },
              show: function (w) { w.announcementDialog.close(); } },
            { tag: "the about dialog",
              hide: function (w) { findChild(w.contentItem, "menuPage").aboutRequested(); },
              show: function (w) { w.mainContent.aboutDialog.close(); } }
        ];
    }

    function test_heroRestsWhileTheWindowIsOutOfSight(data) {
        createWindow();
        openGate();
        root.window.show();
        const backdrop = child("emptyPowerBackdrop");
        const clock = findChild(backdrop, "ambientClock");
        tryCompare(clock, "running", true);

        data.hide(root.window);
        tryCompare(clock, "running", false);
        verify(!child("subscriptionsPage").shownInWindow);

        data.show(root.window);
        tryCompare(clock, "running", true);
        verify(child("subscriptionsPage").shownInWindow);
    }

    // Messages

    function test_messages() {
        createWindow();
        openGate();
        compare(root.window.messageDialog, null, "made when first needed");
        child("mainContent").showMessage("", "First");
        const dialog = root.window.messageDialog;
        tryCompare(dialog, "opened", true);
        compare(dialog.messageTitle, "Notice");
        compare(findChild(dialog.contentItem, "messageDialogText").text, "First");
        root.window.showMessage("Connection failed", "<b>not bold</b>");
        verify(dialog.visible);
        compare(findChild(dialog.contentItem, "messageDialogTitle").text, "Connection failed");
        compare(findChild(dialog.contentItem, "messageDialogText").textFormat, Text.PlainText);
        compare(findChild(dialog.contentItem, "messageDialogText").text, "<b>not bold</b>");
        root.window.showMessage("Title", undefined);
        compare(dialog.messageText, "");
        clickOn(findChild(dialog.contentItem, "messageDialogOkButton"));
        tryCompare(dialog, "visible", false);
    }

    // Announcements

    function popupList(items) {
        announcement.popupAnnouncements = items;
    }

    function announcementOpened() {
        const dialog = root.window.announcementDialog;
        return dialog !== null && dialog.opened;
    }

    function closeAnnouncement() {
        root.window.announcementDialog.close();
        tryCompare(root.window.announcementDialog, "visible", false);
    }

    function test_popupOncePerId() {
        // The start-up delay runs from the window's creation, so it is judged from there: a slow
        // first frame may use up most of it before the test goes on.
        const created = Date.now();
        createWindow();
        openGate();
        popupList([{ id: 7, title: " Maintenance ", content: "<p>Tonight</p>" }]);
        tryVerify(root.announcementOpened, 5000);
        verify(Date.now() - created >= 1000, "not before the start-up delay and the debounce");
        const dialog = root.window.announcementDialog;
        compare(findChild(dialog.contentItem, "announcementDialogTitle").text, "Maintenance");
        compare(findChild(dialog.contentItem, "announcementDialogTitle").textFormat, Text.PlainText);
        compare(root.window.lastPopupAnnouncementId, 7);
        closeAnnouncement();

        popupList([{ id: 7, title: "Maintenance", content: "" }]);
        wait(500);
        verify(!announcementOpened(), "the same id pops up once");

        popupList([{ id: 8, title: "New routes", content: "" }]);
        tryVerify(root.announcementOpened, 5000);
        compare(findChild(root.window.announcementDialog.contentItem, "announcementDialogTitle").text, "New routes");
    }

    function test_popupWaitsForTheGate_data() {
        return [
            { tag: "restore running", initializing: true, payment: false },
            { tag: "payment overlay", initializing: false, payment: true }
        ];
    }

    function test_popupWaitsForTheGate(data) {
        createWindow();
        openGate();
        auth.isInitializing = data.initializing;
        const view = child("mainContent");
        view.currentSection = 1;
        findChild(view, "storePage").paymentOverlayOpen = data.payment;
        popupList([{ id: 9, title: "Later", content: "" }]);
        tryVerify(function () { return root.window.startupLoadingDelayElapsed; }, 5000);
        wait(500);
        verify(!announcementOpened());
        auth.isInitializing = false;
        findChild(view, "storePage").paymentOverlayOpen = false;
        tryVerify(root.announcementOpened, 5000);
    }

    function test_popupSkipsItemsWithoutId_data() {
        return [
            { tag: "id 0", items: [{ id: 0, title: "Zero" }] },
            { tag: "no id", items: [{ title: "None" }, { id: 5, title: "Second" }] }
        ];
    }

    function test_popupSkipsItemsWithoutId(data) {
        createWindow();
        openGate();
        popupList(data.items);
        tryVerify(function () { return root.window.startupLoadingDelayElapsed; }, 5000);
        wait(500);
        verify(!announcementOpened());
    }

    // Picked on the announcement page: no gate and no once-per-id rule. The content comes cleaned
    // by the announcement handler; the dialog's text still answers every resource it names
    // itself, with nothing but inline pictures (what Qt then loads: test_announcementRendering).
    function test_chosenAnnouncement() {
        createWindow();
        openGate();
        const view = child("mainContent");
        auth.isLoggedIn = true;
        view.currentSection = 5;
        findChild(view, "announcementPage").announcementSelected({
            id: 7, title: "", content: "<p>See <a href=\"https://brindlow.example\">here</a>"
                                        + "<img src=\"https://tracker.example/p.gif\"></p>"
        });
        tryVerify(root.announcementOpened, 2000);
        const content = findChild(root.window.announcementDialog.contentItem, "announcementDialogContent");
        compare(findChild(root.window.announcementDialog.contentItem, "announcementDialogTitle").text, "Notice");
        verify(content.text.indexOf("href=\"https://brindlow.example\"") >= 0);
        compare(content.loadResource(2, "https://tracker.example/p.gif"), "");
        compare(content.loadResource(3, "file:///dev/zero"), "");
        // An inline bitmap is the announcement handler's to decode (through the picture gate);
        // an inline SVG is nothing, and the handler is not even asked.
        announcement.setResult("inlinePicture", "decoded");
        compare(content.loadResource(2, "data:image/png;base64,iVBORw0KGgo="), "decoded");
        compare(content.loadResource(2, "data:image/svg+xml;base64,PHN2Zz4="), "");
        compare(content.loadResource(2, "data:image/png;charset=utf-8;base64,iVBORw0KGgo="), "");
        compare(announcement.calls.filter(c => c.startsWith("inlinePicture")).length, 1);
        compare(root.window.lastPopupAnnouncementId, 0, "a chosen announcement is no pop-up");
    }

    // A long announcement scrolls inside a card of four fifths of the window; a short one does not.
    function test_announcementHeight() {
        createWindow();
        openGate();
        root.window.showAnnouncementDialog({ id: 1, title: "Short", content: "<p>One line</p>" });
        tryVerify(root.announcementOpened, 2000);
        const dialog = root.window.announcementDialog;
        const area = findChild(dialog.contentItem, "announcementScrollArea");
        tryVerify(function () { return dialog.height > 100; }, 2000, "laid out");
        verify(dialog.height < root.window.height * 0.5);
        verify(!area.interactive);

        root.window.showAnnouncementDialog({ id: 2, title: "Long", content: new Array(200).join("<p>Line</p>") });
        tryVerify(function () { return area.interactive; }, 2000);
        tryVerify(function () { return Math.abs(dialog.height - root.window.height * 0.8) <= 1; }, 2000,
                  "four fifths of the window");
    }


    function announcementPart(name) {
        const dialog = root.window.announcementDialog;
        return findChild(dialog.contentItem, name) || findChild(dialog, name);
    }

    function announcementLinks() {
        const column = announcementPart("announcementLinks");
        const found = [];
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].objectName === "announcementLink")
                found.push(column.children[i]);
        }
        return found;
    }

    // The links of an announcement stand after its text as links of their own: Tab reaches each,
    // a screen reader reads a link by its words, and Return (or Space) opens it in the browser
    // while the dialog stays; a link far below the fold scrolls into sight.
    function test_announcementLinksByKeyboard() {
        createWindow();
        openGate();
        urlRecorder.clear();
        const filler = new Array(60).join("<p>Line</p>");
        root.window.showAnnouncementDialog({
            id: 3, title: "New routes",
            content: "<p>See <a href=\"https://brindlow.example/news?a=1&amp;b=2\">the news</a>.</p>" + filler
                     + "<p><a href=\"https://brindlow.example/help\"><b>Help</b> centre</a></p>"
        });
        tryVerify(root.announcementOpened, 2000);
        const links = announcementLinks();
        compare(links.length, 2);
        compareAccessible(links[0], { tag: "first link", role: Accessible.Link, name: "the news",
                                      description: "https://brindlow.example/news?a=1&b=2", focusable: true,
                                      disabled: false });
        compareAccessible(links[1], { tag: "second link", role: Accessible.Link, name: "Help centre" });

        const close = announcementPart("announcementDialogCloseButton");
        compare(tabOrder(close, 3), ["announcementLink", "announcementLink", "announcementDialogCloseButton"]);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Tab);
        verify(links[1].activeFocus);
        verify(findChild(links[1], "focusRing").visible, "the ring shows");
        const area = announcementPart("announcementScrollArea");
        const at = links[1].mapToItem(area, 0, 0);
        verify(at.y >= -0.5 && at.y + links[1].height <= area.height + 0.5, "the link far below shows");

        keyClick(Qt.Key_Return);
        compare(urlRecorder.urls, ["https://brindlow.example/help"]);
        links[0].forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        compare(urlRecorder.urls, ["https://brindlow.example/help", "https://brindlow.example/news?a=1&b=2"]);
        verify(root.announcementOpened(), "the dialog stays");
    }

    // To the pointer the card is the text alone, its content as high as the text + 52, the links
    // in the text only. Once a control of the dialog takes the keyboard (Tab or Shift+Tab), the
    // links stand after the text as controls of their own, which Tab walks and Return opens;
    // every opening starts again with the text alone.
    function test_announcementLinksOnlyForTheKeyboard_data() {
        return [
            { tag: "Tab", modifiers: Qt.NoModifier, first: 0 },
            { tag: "Shift+Tab", modifiers: Qt.ShiftModifier, first: 1 }
        ];
    }

    function test_announcementLinksOnlyForTheKeyboard(data) {
        createWindow();
        openGate();
        urlRecorder.clear();
        const item = {
            id: 8, title: "Spring offer",
            content: "<p>Details on <a href=\"https://brindlow.example/offers\">our website</a>"
                     + " and in the <a href=\"https://brindlow.example/help\">help centre</a>.</p>"
        };
        root.window.showAnnouncementDialog(item);
        tryVerify(root.announcementOpened, 2000);
        const dialog = root.window.announcementDialog;
        const text = announcementPart("announcementDialogContent");
        const area = announcementPart("announcementScrollArea");
        const column = announcementPart("announcementLinks");
        laidOut(area);
        const textAlone = function () {
            verify(!column.visible, "no link rows after the text");
            compare(area.contentHeight, Math.ceil(text.height) + 52, "the content is the text + 52");
            compare(area.height, area.contentHeight, "a short announcement does not scroll");
            compare(dialog.height, area.mapToItem(dialog.contentItem, 0, 0).y + area.height,
                    "the card ends with the text's area");
        };
        textAlone();
        const heightAlone = dialog.height;

        keyClick(Qt.Key_Tab, data.modifiers);
        const close = announcementPart("announcementDialogCloseButton");
        tryVerify(function () { return close.activeFocus; }, 2000, "the keyboard is on the close button");
        tryVerify(function () { return column.visible; }, 2000, "the links stand after the text");
        laidOut(area);
        verify(dialog.height > heightAlone);
        const links = announcementLinks();
        compare(links.length, 2);
        keyClick(Qt.Key_Tab, data.modifiers);
        verify(links[data.first].activeFocus, "Tab reaches a link");
        keyClick(Qt.Key_Return);
        keyClick(Qt.Key_Tab, data.modifiers);
        verify(links[1 - data.first].activeFocus, "and the next");
        keyClick(Qt.Key_Return);
        const offers = "https://brindlow.example/offers";
        const help = "https://brindlow.example/help";
        compare(urlRecorder.urls, data.first === 0 ? [offers, help] : [help, offers]);
        keyClick(Qt.Key_Tab, data.modifiers);
        verify(close.activeFocus, "and round to the close button");
        verify(root.announcementOpened(), "the dialog stays");

        keyClick(Qt.Key_Escape);
        tryCompare(dialog, "visible", false);
        root.window.showAnnouncementDialog(item);
        tryVerify(root.announcementOpened, 2000);
        laidOut(area);
        textAlone();
        verify(!close.activeFocus, "nothing in the card holds the keyboard, as at the first opening");
        keyClick(Qt.Key_Tab, data.modifiers);
        tryVerify(function () { return close.activeFocus && close.visualFocus; }, 2000, "Tab reaches Close again");
        tryVerify(function () { return column.visible; }, 2000, "and the links stand after the text again");
    }

    // An announcement without links offers none; a link that would not open is not offered.
    function test_announcementWithoutOpenableLinks() {
        createWindow();
        openGate();
        root.window.showAnnouncementDialog({ id: 4, title: "Plain",
                                             content: "<p>No <a>links</a> here</p>" });
        tryVerify(root.announcementOpened, 2000);
        compare(announcementLinks().length, 0);
        verify(!announcementPart("announcementLinks").visible);
        compare(tabOrder(announcementPart("announcementDialogCloseButton"), 1), ["announcementDialogCloseButton"]);
    }


    // --- As a screen reader and the keyboard meet the window's dialogs ---------------------------

    function test_accessible_data() {
        const t = Translations.t;
        return [
            { tag: "message: a dialog named by its title", open: "message", dialog: "messageDialog",
              role: Accessible.Dialog, name: "Connection failed" },
            { tag: "message title", open: "message", popupItem: ["messageDialog", "messageDialogTitle"],
              role: Accessible.Heading, name: "Connection failed" },
            { tag: "message text", open: "message", popupItem: ["messageDialog", "messageDialogText"],
              role: Accessible.StaticText, name: "Try again later" },
            { tag: "message OK", open: "message", popupItem: ["messageDialog", "messageDialogOkButton"],
              role: Accessible.Button, name: t("ok"), focusable: true },
            { tag: "message close button", open: "message", popupItem: ["messageDialog", "messageDialogCloseButton"],
              role: Accessible.Button, name: t("close"), focusable: true },
            { tag: "announcement: a dialog named by its title", open: "announcement", dialog: "announcementDialog",
              role: Accessible.Dialog, name: "Maintenance" },
            { tag: "announcement title", open: "announcement",
              popupItem: ["announcementDialog", "announcementDialogTitle"], role: Accessible.Heading,
              name: "Maintenance" },
            { tag: "announcement words", open: "announcement",
              popupItem: ["announcementDialog", "announcementDialogContent"], role: Accessible.StaticText,
              name: "Tonight\nfrom 2 to 4" },
            { tag: "announcement close button", open: "announcement",
              popupItem: ["announcementDialog", "announcementDialogCloseButton"], role: Accessible.Button,
              name: t("close") },
            { tag: "close choice: a dialog named by its title", open: "close", dialog: "closeChoiceOverlay",
              role: Accessible.Dialog, name: t("close_behavior") },
            { tag: "tray option, chosen", open: "close", popupItem: ["closeChoiceOverlay", "minimizeToTrayOption"],
              role: Accessible.RadioButton, name: t("minimize_to_tray"), checkable: true, checked: true,
              focusable: true },
            { tag: "exit option", open: "close", popupItem: ["closeChoiceOverlay", "exitAppOption"],
              role: Accessible.RadioButton, name: t("exit_application"), checked: false },
            { tag: "remember", open: "close", popupItem: ["closeChoiceOverlay", "rememberCloseChoice"],
              role: Accessible.CheckBox, name: t("remember_close_choice"), checkable: true, checked: false }
        ];
    }

    function test_accessible(data) {
        if (data.open === "close") {
            openCloseChoice();
        } else {
            createWindow();
            openGate();
        }
        if (data.open === "message") {
            root.window.showMessage("Connection failed", "Try again later");
            tryCompare(root.window.messageDialog, "opened", true);
        }
        if (data.open === "announcement") {
            popupList([{ id: 7, title: "Maintenance", content: "<p>Tonight</p><p>from 2 to 4</p>",
                         contentText: "Tonight\nfrom 2 to 4" }]);
            tryVerify(root.announcementOpened, 5000);
        }
        const popupOf = name => name === "messageDialog" ? root.window.messageDialog
            : name === "announcementDialog" ? root.window.announcementDialog : root.window.closeChoiceOverlay;
        let target;
        if (data.dialog) {
            target = popupOf(data.dialog).contentItem.parent;
        } else {
            const popup = popupOf(data.popupItem[0]);
            target = findChild(popup.contentItem, data.popupItem[1]) || findChild(popup, data.popupItem[1]);
        }
        compareAccessible(target, data);
    }

    // A message takes the keyboard on its OK button, keeps it (Tab goes round the dialog), and
    // gives it back when Escape closes it.
    function test_keyboardInAMessage() {
        createWindow();
        openGate();
        const menuButton = child("menuButton");
        menuButton.forceActiveFocus(Qt.TabFocusReason);
        root.window.showMessage("Connection failed", "Try again later");
        const dialog = root.window.messageDialog;
        tryCompare(dialog, "opened", true);
        const ok = findChild(dialog.contentItem, "messageDialogOkButton");
        tryCompare(ok, "activeFocus", true);
        compare(tabOrder(ok, 2), ["messageDialogCloseButton", "messageDialogOkButton"]);
        keyClick(Qt.Key_Escape);
        tryCompare(dialog, "visible", false);
        tryCompare(menuButton, "activeFocus", true);
    }

    // While the payment screen shows, the window's content beneath it leaves sight and the tree.
    function test_paymentScreenHidesThePageBeneath() {
        createWindow();
        openGate();
        const content = child("mainContentLoader");
        verify(content.visible);
        auth.isLoggedIn = true;
        const view = child("mainContent");
        view.currentSection = 1;
        tryVerify(() => findChild(view, "storePage") !== null, 5000, "the store page is made");
        const storePage = findChild(view, "storePage");
        storePage.paymentOverlayOpen = true;
        verify(!content.visible);
        compare(testSupport.accessible(child("menuButton")).invisible, true);
        storePage.paymentOverlayOpen = false;
        verify(content.visible);
    }
}
