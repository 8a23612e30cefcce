import QtQuick
import QtTest
import appclient

// The announcement page over a fake `announcement`: loading when shown, the rows and what a click
// hands on, the empty and loading texts, pull-to-refresh, and how failures read.
Item {
    id: root
    width: 420
    height: 720

    readonly property var sample: [
        { id: 61, title: "Evening capacity added", content: "<p>More capacity</p>", pinned: true },
        { id: 64, title: "   ", content: "<p>Offer</p>", pinned: false },
        { id: 63, title: "Maintenance on Sunday", content: "<p>Restarts</p>", pinned: false }
    ]

    Component {
        id: pageComponent
        AnnouncementPage {
            anchors.fill: parent
        }
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "announcementSelected"
        }
    }

    AccessibleTestCase {
        id: testCase
        name: "AnnouncementPage"
        when: windowShown

        property var page: null

        function init() {
            testSupport.reset();
            auth.isLoggedIn = true;
            testCase.page = createTemporaryObject(pageComponent, root);
            verify(testCase.page !== null);
        }

        function overlayShown() {
            return findChild(testCase.page, "announcementLoadingOverlay").active;
        }

        function rows() {
            const card = findChild(testCase.page, "announcementCard");
            const found = [];
            const column = card.children[0];
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].objectName === "announcementRow")
                    found.push(column.children[i]);
            }
            return found;
        }

        function showList(items) {
            announcement.pageAnnouncements = items;
            announcement.hasFetchedPageAnnouncements = true;
            announcement.clearCalls();
        }

        function test_loadsWhenShown_data() {
            return [
                { tag: "logged out: nothing", loggedIn: false, fetched: false, now: [], later: [], overlay: false },
                { tag: "held for this user: no request, no cover", loggedIn: true, fetched: true,
                  now: ["ensurePageAnnouncements(1,50)"], later: ["ensurePageAnnouncements(1,50)"], overlay: false },
                { tag: "first visit: covered, fetched 280 ms later", loggedIn: true, fetched: false, now: [],
                  later: ["ensurePageAnnouncements(1,50)"], overlay: true }
            ];
        }

        function test_loadsWhenShown(data) {
            auth.isLoggedIn = data.loggedIn;
            announcement.hasFetchedPageAnnouncements = data.fetched;
            testCase.page.errorMessage = "left over";
            testCase.page.active = true;
            compare(announcement.calls, data.now);
            compare(overlayShown(), data.overlay);
            if (data.now.length > 0 || !data.loggedIn)
                compare(testCase.page.errorMessage, "");
            if (data.later.length === data.now.length) {
                wait(400);
                compare(announcement.calls, data.later, "nothing more");
            } else {
                tryCompare(announcement, "calls", data.later);
            }
            announcement.pageAnnouncementsChanged();
            compare(overlayShown(), false);
        }

        function test_deferredLoadWaitsForABusyHandler() {
            announcement.isLoading = true;
            testCase.page.active = true;
            wait(700);
            compare(announcement.calls, []);
            announcement.isLoading = false;
            tryCompare(announcement, "calls", ["ensurePageAnnouncements(1,50)"]);
        }

        function test_rows() {
            showList(root.sample);
            testCase.page.active = true;
            const shown = rows();
            compare(shown.length, 3);
            compare(shown.map(r => findChild(r, "announcementTitle").text),
                    ["Evening capacity added", "Announcement 2", "Maintenance on Sunday"]);
            compare(shown[0].height, 58);

            const spy = createTemporaryObject(spyComponent, root, { target: testCase.page });
            tryCompare(shown[2], "y", 2 * 58, 5000, "laid out in order");
            clickOn(shown[2]);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0].id, 63);
            compare(spy.signalArguments[0][0].content, "<p>Restarts</p>", "the content goes to the shell unchanged");

            Translations.currentLanguage = "zh";
            compare(findChild(rows()[1], "announcementTitle").text, "公告 2");
        }

        // A row's fill: the hover fill while hovered or pressed, none at rest; the pointer over a
        // row shows it.
        function test_rowBackground_data() {
            return [
                { tag: "at rest", hovered: false, down: false, fill: "transparent" },
                { tag: "hovered", hovered: true, down: false, fill: Theme.hoverBackgroundColor },
                { tag: "pressed", hovered: false, down: true, fill: Theme.hoverBackgroundColor },
                { tag: "both", hovered: true, down: true, fill: Theme.hoverBackgroundColor },
                { tag: "under the pointer", pointer: true, fill: Theme.hoverBackgroundColor }
            ];
        }

        function test_rowBackground(data) {
            if (!data.pointer) {
                verify(Qt.colorEqual(testCase.page.rowBackground(data.hovered, data.down), data.fill));
                return;
            }
            showList(root.sample);
            testCase.page.active = true;
            const row = rows()[1];
            verify(Qt.colorEqual(row.fill, "transparent"));
            mouseMove(laidOut(row));
            tryVerify(() => Qt.colorEqual(row.fill, data.fill));
        }

        function test_refreshedListOfTheSameLengthIsShown() {
            showList(root.sample);
            testCase.page.active = true;
            announcement.pageAnnouncements = [{ id: 70, title: "New one" }, root.sample[0], root.sample[2]];
            compare(findChild(rows()[0], "announcementTitle").text, "New one");
        }

        function test_emptyAndLoadingTexts_data() {
            return [
                { tag: "empty list", loading: false, error: "", empty: true, fetching: false },
                { tag: "fetching over a held empty list", loading: true, error: "", empty: false, fetching: true },
                { tag: "failure shown instead of the empty text", loading: false, error: "Failed to fetch announcements",
                  empty: false, fetching: false }
            ];
        }

        function test_emptyAndLoadingTexts(data) {
            showList([]);
            testCase.page.active = true;
            announcement.isLoading = data.loading;
            testCase.page.errorMessage = data.error;
            compare(findChild(testCase.page, "announcementEmptyText").visible, data.empty);
            compare(findChild(testCase.page, "announcementLoadingText").visible, data.fetching);
            compare(findChild(testCase.page, "announcementCard").visible, false);
        }

        function test_pullToRefresh_data() {
            return [
                { tag: "fetched", result: true, ends: "pageAnnouncementsChanged" },
                { tag: "refused by a busy handler", result: false, ends: "" }
            ];
        }

        function test_pullToRefresh(data) {
            showList(root.sample);
            testCase.page.active = true;
            testCase.page.errorMessage = "old";
            announcement.clearCalls();
            announcement.setResult("fetchPageAnnouncements", data.result);
            testCase.page.manualRefreshAnnouncements();
            verify(overlayShown());
            compare(testCase.page.errorMessage, "");
            testCase.page.manualRefreshAnnouncements();
            tryCompare(announcement, "calls", ["fetchPageAnnouncements(1,50)"]);
            if (data.ends !== "")
                announcement[data.ends]();
            compare(testCase.page.manualRefreshInProgress, false);
            compare(overlayShown(), false);
        }

        function test_pullNeedsALoggedInUser() {
            auth.isLoggedIn = false;
            testCase.page.manualRefreshAnnouncements();
            wait(50);
            compare(announcement.calls, []);
            compare(findChild(testCase.page, "announcementPullToRefresh").enabled, false);
        }

        function test_failures_data() {
            return [
                { tag: "no row: inline, as it came", error: "Failed to fetch announcements", language: "en",
                  inline: "Failed to fetch announcements", flash: null },
                { tag: "no row in Chinese too", error: "Failed to fetch announcements", language: "zh",
                  inline: "Failed to fetch announcements", flash: null },
                { tag: "not logged in", error: "Not logged in", language: "en", inline: "Please log in to continue",
                  flash: null },
                { tag: "server error in Chinese", error: "Server error, please try again later", language: "zh",
                  inline: Translations.zh.error_server, flash: null },
                { tag: "time-out", error: "Connection timed out", language: "en", inline: "",
                  flash: ["Connection error", "Please restart the app and try again."] },
                { tag: "expired session", error: "Authentication expired, please log in again", language: "en",
                  inline: "", flash: ["Something went wrong", "Please refresh this page and try again."] }
            ];
        }

        function test_failures(data) {
            Translations.currentLanguage = data.language;
            testCase.page.active = true;
            testCase.page.errorMessage = "old";
            testCase.page.manualRefreshInProgress = true;
            announcement.operationFailed(data.error);
            compare(testCase.page.errorMessage, data.inline);
            compare(findChild(testCase.page, "announcementErrorText").visible, data.inline !== "");
            compare(testCase.page.manualRefreshInProgress, false);
            const flash = findChild(testCase.page, "announcementFlash");
            compare(flash.active, data.flash !== null);
            if (data.flash)
                compare([flash.title, flash.message], data.flash);

            announcement.pageAnnouncementsChanged();
            compare(testCase.page.errorMessage, "", "a successful load clears it");
        }

        function test_failureWhileHiddenIsNotShown() {
            announcement.operationFailed("Failed to fetch announcements");
            compare(testCase.page.errorMessage, "");
        }

        function test_logInWhileShownLoads_data() {
            return [{ tag: "log-in", signal: "loginSucceeded" }, { tag: "session restored", signal: "sessionRestored" }];
        }

        function test_logInWhileShownLoads(data) {
            announcement.hasFetchedPageAnnouncements = true;
            testCase.page.active = true;
            announcement.clearCalls();
            auth[data.signal]();
            compare(announcement.calls, ["ensurePageAnnouncements(1,50)"]);
            auth.isLoggedIn = false;
            compare(testCase.page.errorMessage, "");
        }

        function test_titlesArePlain() {
            const markup = "<img src=\"http://127.0.0.1:9/track.png\">Hello";
            showList([{ id: 1, title: markup }]);
            const title = findChild(rows()[0], "announcementTitle");
            compare(title.textFormat, Text.PlainText);
            compare(title.text, markup);
        }
    

        // ---- As a screen reader and the keyboard meet the page ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "a row: its title", row: 0, role: Accessible.Button, name: "Evening capacity added",
                  focusable: true },
                { tag: "a row without a title", row: 1, name: "Announcement 2" },
                { tag: "nothing to read", list: [], item: "announcementEmptyText", role: Accessible.StaticText,
                  name: t("no_available_announcements"), invisible: false },
                { tag: "fetching", list: [], loading: true, item: "announcementLoadingText", role: Accessible.StaticText,
                  name: t("fetching"), invisible: false },
                { tag: "failure read", list: [], error: "Failed to fetch announcements", item: "announcementErrorText",
                  role: Accessible.StaticText, name: "Failed to fetch announcements", invisible: false }
            ];
        }

        function test_accessible(data) {
            showList(data.list || root.sample);
            testCase.page.active = true;
            announcement.isLoading = data.loading === true;
            if (data.error)
                testCase.page.errorMessage = data.error;
            compareAccessible(data.row !== undefined ? rows()[data.row] : findChild(testCase.page, data.item), data);
        }

        // Tab walks the rows; Return opens one.
        function test_keyboardOpensAnAnnouncement() {
            showList(root.sample);
            testCase.page.active = true;
            const spy = createTemporaryObject(spyComponent, root, { target: testCase.page });
            const shown = rows();
            compare(tabOrder(shown[0], 2), ["announcementRow", "announcementRow"]);
            verify(shown[2].activeFocus);
            keyClick(Qt.Key_Return);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0].id, 63);
        }

        // Up and Down go from announcement to announcement, Home and End to the first and the
        // last, at either end the keyboard stays; the row reached comes into sight.
        function test_arrowKeysMoveBetweenRows_data() {
            return [
                { tag: "down", from: 0, key: Qt.Key_Down, to: 1 },
                { tag: "up", from: 2, key: Qt.Key_Up, to: 1 },
                { tag: "up at the first stays", from: 0, key: Qt.Key_Up, to: 0 },
                { tag: "down at the last stays", from: 29, key: Qt.Key_Down, to: 29 },
                { tag: "end, far below", from: 0, key: Qt.Key_End, to: 29 },
                { tag: "home, far above", from: 29, key: Qt.Key_Home, to: 0 }
            ];
        }

        function test_arrowKeysMoveBetweenRows(data) {
            const many = [];
            for (let i = 0; i < 30; ++i)
                many.push({ id: 100 + i, title: "Notice " + i, content: "<p>" + i + "</p>", pinned: false });
            showList(many);
            testCase.page.active = true;
            verify(testSupport.waitForPolish(testCase.page), "the rows laid out");
            const shown = rows();
            compare(shown.length, 30);
            const flickable = findChild(testCase.page, "announcementFlickable");
            shown[data.from].forceActiveFocus(Qt.TabFocusReason);
            flickable.contentY = data.from === 0 ? 0 : flickable.contentHeight - flickable.height;
            keyClick(data.key);
            const focused = testCase.page.Window.activeFocusItem;
            compare(shown.indexOf(focused), data.to, "the announcement that holds the keyboard");
            verify(findChild(focused, "focusRing").visible, "the ring shows");
            const at = focused.mapToItem(flickable, 0, 0);
            verify(at.y >= -0.5 && at.y + focused.height <= flickable.height + 0.5, "row " + data.to + " in sight");
        }
    }
}
