import QtQuick
import QtQuick.Controls
import QtTest
import appclient

// The ticket page's lists over a fake `ticket`: loading when shown, the two tabs, the empty state,
// pull-to-refresh, the new-ticket form, and how failures read.
Item {
    id: root
    width: 420
    height: 720

    TextMetrics {
        id: metrics
    }

    // Something to Tab from into the page.
    Component {
        id: buttonComponent
        Button {
            text: "Before"
        }
    }

    TicketPageTestCase {
        id: testCase
        name: "TicketPage"

        function test_loadsWhenShown_data() {
            return [
                { tag: "logged out: nothing", loggedIn: false, cached: false, now: [], later: [], overlay: false },
                { tag: "cached: applied at once, no cover", loggedIn: true, cached: true,
                  now: ["ensureTickets(1,50,-1)"], later: ["ensureTickets(1,50,-1)"], overlay: false },
                { tag: "first visit: covered, fetched 280 ms later", loggedIn: true, cached: false, now: [],
                  later: ["ensureTickets(1,50,-1)"], overlay: true }
            ];
        }

        function test_loadsWhenShown(data) {
            auth.isLoggedIn = data.loggedIn;
            ticket.setResult("hasFetchedTickets(-1,1,50)", data.cached);
            testCase.page.active = true;
            compare(ticket.calls, data.now);
            compare(overlayShown(), data.overlay);
            if (data.later.length === data.now.length) {
                wait(400);
                compare(ticket.calls, data.later, "nothing more");
            } else {
                tryCompare(ticket, "calls", data.later);
            }
            ticket.ticketsChanged();
            compare(testCase.page.pendingPageRefresh, false);
            compare(overlayShown(), false);
        }

        function test_deferredLoadWaitsForABusyHandler() {
            ticket.isLoading = true;
            testCase.page.active = true;
            wait(700);
            compare(ticket.calls, [], "re-armed while the handler is busy and nothing is cached");
            verify(overlayShown());
            ticket.isLoading = false;
            tryCompare(ticket, "calls", ["ensureTickets(1,50,-1)"]);
        }

        function test_deactivationStopsThePendingLoad() {
            testCase.page.active = true;
            testCase.page.active = false;
            wait(400);
            compare(ticket.calls, []);
            compare(testCase.page.pendingPageRefresh, false);
        }

        function test_tabs() {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            showList(testCase.sampleTickets);
            testCase.page.active = true;
            ticket.clearCalls();
            compare(rows().map(r => r.ticketData.id), [4102, 4110, 4120]);
            const odd = findChild(rows()[2], "statusLabel");
            compare(odd.text, "Loading...");
            compare(odd.color, Theme.mutedTextColor);
            compare(findChild(rows()[0], "statusLabel").text, "Pending");

            ticket.setResult("hasFetchedTickets(4,1,50)", true);
            clickOn(findChild(testCase.page, "closedTabButton"));
            compare(testCase.page.statusFilter, 4);
            compare(ticket.calls, ["ensureTickets(1,50,4)"], "a cached tab is applied at once");
            ticket.setResult("hasFetchedTickets(-1,1,50)", false);
            compare(rows().map(r => r.ticketData.id), [4087]);
            compare(findChild(rows()[0], "statusLabel").text, "Closed");

            ticket.clearCalls();
            wait(Qt.styleHints.mouseDoubleClickInterval + 20); // two clicks, not a double click
            clickOn(findChild(testCase.page, "activeTabButton"));
            compare(testCase.page.statusFilter, -2);
            compare(ticket.calls, [], "a tab never fetched waits for the timer");
            verify(overlayShown());
            tryCompare(ticket, "calls", ["ensureTickets(1,50,-1)"]);
        }

        function test_createButtonShowsItsWholeLabel_data() {
            return [{ tag: "English", language: "en" }, { tag: "Chinese", language: "zh" }];
        }

        function test_createButtonShowsItsWholeLabel(data) {
            Translations.currentLanguage = data.language;
            const button = findChild(testCase.page, "createTicketButton");
            metrics.font = button.font;
            metrics.text = button.text;
            verify(button.width >= button.leftPadding + button.rightPadding + 16 + 8 + metrics.advanceWidth - 1,
                   "icon, gap and the label fit: " + button.width);
        }

        function test_emptyState() {
            testCase.page.active = true;
            const footer = findChild(testCase.page, "ticketEmptyState");
            verify(findChild(footer, "noTicketsText").visible);
            const list = findChild(testCase.page, "ticketList");
            compare(footer.height, Math.max(160, list.height - testCase.page.ticketHeaderHeight + 1));
            ticket.isLoading = true;
            compare(findChild(footer, "noTicketsText").visible, false, "not while a request runs");
            compare(footer.height, 0);
        }

        function test_pullToRefresh_data() {
            return [
                { tag: "fetched, ends with the new list", busy: false, result: true, end: "ticketsChanged",
                  calls: ["fetchTickets(1,50,-1)"] },
                { tag: "refused, ends at once", busy: false, result: false, end: "", calls: ["fetchTickets(1,50,-1)"] },
                { tag: "handler busy with a detail: ends when it is idle", busy: true, result: true, end: "idle",
                  calls: ["fetchTickets(1,50,-1)"] }
            ];
        }

        function test_pullToRefresh(data) {
            showList(testCase.sampleTickets);
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            testCase.page.active = true;
            ticket.clearCalls();
            ticket.isLoading = data.busy;
            ticket.setResult("fetchTickets", data.result);

            testCase.page.manualRefreshTickets();
            verify(testCase.page.manualRefreshInProgress);
            verify(overlayShown());
            testCase.page.manualRefreshTickets();
            tryCompare(ticket, "calls", data.calls, 5000, "one fetch however often pulled");
            if (data.end === "ticketsChanged") {
                verify(testCase.page.manualRefreshInProgress);
                ticket.ticketsChanged();
            } else if (data.end === "idle") {
                verify(testCase.page.manualRefreshInProgress, "still refreshing while the handler works");
                ticket.isLoading = false;
            }
            compare(testCase.page.manualRefreshInProgress, false);
            compare(overlayShown(), false);
        }

        function test_pullNeedsALoggedInUser() {
            auth.isLoggedIn = false;
            testCase.page.manualRefreshTickets();
            wait(50);
            compare(testCase.page.manualRefreshInProgress, false);
            compare(ticket.calls, []);
            compare(findChild(testCase.page, "ticketPullToRefresh").enabled, false);
        }

        function test_newTicket_data() {
            return [
                { tag: "accepted: fields cleared", result: true, kept: ["", ""] },
                { tag: "failed: what was typed stays", result: false, kept: ["  VPN drops ", " Every hour "] }
            ];
        }

        function test_newTicket(data) {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            testCase.page.active = true;
            ticket.clearCalls();
            clickOn(findChild(testCase.page, "createTicketButton"));
            tryCompare(dialog(), "opened", true);
            const subject = inDialog("subjectInput");
            const content = inDialog("contentInput");
            const ok = inDialog("okButton");
            compare(ok.enabled, false);
            subject.text = "  VPN drops ";
            content.text = "   ";
            compare(ok.enabled, false, "blanks only are not content");
            content.text = " Every hour ";
            verify(ok.enabled);

            ticket.setResult("createTicket", data.result);
            clickOn(ok);
            tryCompare(dialog(), "opened", false);
            compare(ticket.calls, ["createTicket(\"VPN drops\",\"Every hour\")"]);
            compare([subject.text, content.text], data.kept);
        }

        function test_cancelClearsTheForm() {
            testCase.page.active = true;
            dialog().open();
            tryCompare(dialog(), "opened", true);
            inDialog("subjectInput").text = "Draft";
            clickOn(inDialog("cancelButton"));
            tryCompare(dialog(), "opened", false);
            compare(inDialog("subjectInput").text, "");
            compare(ticket.calls, []);
        }

        function test_createdTicketRefetchesTheTab() {
            ticket.setResult("hasFetchedTickets(4,1,50)", true);
            testCase.page.active = true;
            testCase.page.statusFilter = 4;
            ticket.clearCalls();
            ticket.ticketCreated(4200);
            compare(ticket.calls, ["fetchTickets(1,50,4)"], "a server fetch of the tab shown");
            // The handler dropped every cached list with the creation: the other tab loads again.
            ticket.setResult("hasFetchedTickets(4,1,50)", false);
            ticket.clearCalls();
            testCase.page.statusFilter = -2;
            compare(ticket.calls, []);
            tryCompare(ticket, "calls", ["ensureTickets(1,50,-1)"]);
        }

        function test_failureFlash_data() {
            return [
                { tag: "expired session", error: "Authentication expired, please log in again", language: "en",
                  title: "Something went wrong", message: "Please refresh this page and try again.", closes: true },
                { tag: "server's log-in text", error: "请先登录", language: "en", title: "Something went wrong",
                  message: "Please refresh this page and try again.", closes: true },
                { tag: "time-out", error: "Connection timed out", language: "en", title: "Connection error",
                  message: "Please restart the app and try again.", closes: false },
                { tag: "reply refused", error: "Failed to create reply", language: "en", title: "Request failed",
                  message: "Request failed. Please try again.", closes: false },
                { tag: "image too large", error: "Ticket image exceeds maximum size", language: "en",
                  title: "Request failed",
                  message: "The image is still larger than 1 MB after conversion. Choose a smaller image.", closes: false },
                { tag: "list failure has no row", error: "Failed to fetch tickets", language: "en",
                  title: "Request failed", message: "Failed to fetch tickets", closes: false },
                { tag: "Chinese: image unreadable", error: "Failed to read ticket image", language: "zh",
                  title: "请求失败", message: "无法读取所选图片。", closes: false },
                { tag: "Chinese: unknown text as it came", error: "Failed to fetch tickets", language: "zh",
                  title: "请求失败", message: "Failed to fetch tickets", closes: false }
            ];
        }

        function test_failureFlash(data) {
            Translations.currentLanguage = data.language;
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            testCase.page.manualRefreshInProgress = true;
            ticket.operationFailed(data.error);
            const flash = findChild(testCase.page, "ticketFlash");
            verify(flash.active);
            compare(flash.title, data.title);
            compare(flash.message, data.message);
            compare(testCase.page.manualRefreshInProgress, false);
            if (data.closes)
                tryCompare(drawer(), "visible", false);
            else
                verify(drawer().opened);
        }

        function test_expiredSessionClosesTheForm() {
            testCase.page.active = true;
            dialog().open();
            tryCompare(dialog(), "opened", true);
            ticket.operationFailed("Authentication expired, please log in again");
            tryCompare(dialog(), "visible", false);
        }
    

        // ---- The page's own members ----

        // The sizes, colours and status presentation the page and its parts draw with.
        function test_pageMembers_data() {
            return [
                { tag: "row radius", member: "rowRadius", expected: Theme.menuItemRadius },
                { tag: "row height", member: "rowHeight", expected: 64 },
                { tag: "control height", member: "controlHeight", expected: 44 },
                { tag: "title size", member: "titleFontSize", expected: Theme.emphasisFontSize },
                { tag: "body size", member: "bodyFontSize", expected: Theme.bodyFontSize },
                { tag: "meta size", member: "metaFontSize", expected: Theme.metaFontSize },
                { tag: "hero size", member: "heroFontSize", expected: 19 },
                { tag: "open colour", member: "statusActiveColor", color: Theme.accentColor },
                { tag: "closed colour", member: "statusClosedColor", color: Theme.subtleTextColor },
                { tag: "status 1 reads pending", call: "statusText", args: [1], expected: "Pending" },
                { tag: "status 2 reads pending", call: "statusText", args: [2], expected: "Pending" },
                { tag: "status 4 reads closed", call: "statusText", args: [4], expected: "Closed" },
                { tag: "another status reads loading", call: "statusText", args: [3], expected: "Loading..." },
                { tag: "a missing status reads loading", call: "statusText", args: [undefined], expected: "Loading..." },
                { tag: "status 2 in the open colour", call: "statusColor", args: [2], color: Theme.accentColor },
                { tag: "status 4 in the closed colour", call: "statusColor", args: [4], color: Theme.subtleTextColor },
                { tag: "another status muted", call: "statusColor", args: [0], color: Theme.mutedTextColor },
                { tag: "current row", call: "rowBackground", args: [true, true, true], color: Theme.activeBackgroundColor },
                { tag: "hovered row", call: "rowBackground", args: [false, true, false], color: Theme.hoverBackgroundColor },
                { tag: "pressed row", call: "rowBackground", args: [false, false, true], color: Theme.hoverBackgroundColor },
                { tag: "resting row", call: "rowBackground", args: [false, false, false],
                  color: Theme.hoverBackgroundTransparentColor },
                { tag: "pending tab asks for no status", call: "backendTicketStatus", args: [], expected: -1 },
                { tag: "closed tab asks for status 4", filter: 4, call: "backendTicketStatus", args: [], expected: 4 }
            ];
        }

        function test_pageMembers(data) {
            const page = testCase.page;
            if (data.filter !== undefined)
                page.statusFilter = data.filter;
            const value = data.call ? page[data.call].apply(page, data.args) : page[data.member];
            if (data.color !== undefined)
                verify(Qt.colorEqual(value, data.color), String(value) + " is " + String(data.color));
            else
                compare(value, data.expected);
        }

        // ---- As a screen reader and the keyboard meet the lists and the form ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "tab shown", item: "activeTabButton", role: Accessible.PageTab, checked: true, focusable: true },
                { tag: "other tab: reached by the arrows, not by Tab", item: "closedTabButton",
                  role: Accessible.PageTab, name: t("status_closed"), checked: false, focusable: false },
                { tag: "new ticket", item: "createTicketButton", role: Accessible.Button, name: t("create_ticket") },
                { tag: "a ticket: subject, number, status", row: 0, role: Accessible.Button,
                  name: "Japan routes slow, #4102, Pending", focusable: true, childCount: 0 },
                { tag: "a ticket of an unknown status", row: 2, name: "Odd status, #4120, Loading..." },
                { tag: "no tickets", empty: true, item: "noTicketsText", role: Accessible.StaticText, name: t("no_tickets") },
                { tag: "form: a dialog named by its title", form: true, dialog: true, role: Accessible.Dialog,
                  name: t("create_ticket") },
                { tag: "subject field", form: true, formItem: "subjectInput", role: Accessible.EditableText,
                  name: t("ticket_subject") },
                { tag: "content field", form: true, formItem: "contentInput", role: Accessible.EditableText,
                  name: t("ticket_content") },
                { tag: "subject field says its name once", listening: true, form: true, formItem: "subjectInput",
                  name: t("ticket_subject"), description: "" },
                { tag: "content field says its name once", listening: true, form: true, formItem: "contentInput",
                  name: t("ticket_content"), description: "" },
                { tag: "content's scroll bar, named by its field", form: true, formItem: "contentScrollBar",
                  role: Accessible.ScrollBar, name: t("ticket_content") },
                { tag: "submit greyed on an empty form", form: true, formItem: "okButton", role: Accessible.Button,
                  name: t("submit"), disabled: true },
                { tag: "cancel", form: true, formItem: "cancelButton", role: Accessible.Button, name: t("cancel"),
                  disabled: false }
            ];
        }

        function test_accessible(data) {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            if (!data.empty)
                showList(testCase.sampleTickets);
            testCase.page.active = true;
            if (data.form) {
                clickOn(findChild(testCase.page, "createTicketButton"));
                tryCompare(dialog(), "opened", true);
            }
            if (data.listening)
                testSupport.setScreenReaderListening(true);
            const target = data.dialog ? dialog().contentItem.parent
                : data.formItem ? inDialog(data.formItem)
                : data.row !== undefined ? rows()[data.row]
                : findChild(testCase.page, data.item);
            compareAccessible(target, data);
        }

        // With the keyboard in the form, everything a screen reader finds focused says what it
        // is: the form, the field, and no unnamed panel beside the field.
        function test_focusedNodesHaveNames_data() {
            return [
                { tag: "title field", field: "subjectInput", names: ["create_ticket", "ticket_subject"] },
                { tag: "content field", field: "contentInput", names: ["create_ticket", "ticket_content"] }
            ];
        }

        function test_focusedNodesHaveNames(data) {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            testCase.page.active = true;
            testSupport.setScreenReaderListening(true);
            clickOn(findChild(testCase.page, "createTicketButton"));
            tryCompare(dialog(), "opened", true);
            inDialog(data.field).forceActiveFocus(Qt.TabFocusReason);
            const focused = testSupport.accessibleTree(testCase.page.Window.window).filter(node => node.focused);
            compare(focused.map(node => node.name), data.names.map(key => Translations.t(key)));
        }

        // Tab walks the tab shown, the new-ticket button and the tickets; Return opens a ticket.
        function test_keyboardOpensATicket() {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            showList(testCase.sampleTickets);
            testCase.page.active = true;
            compare(tabOrder(findChild(testCase.page, "activeTabButton"), 2), ["createTicketButton", "ticketRow"]);
            ticket.clearCalls();
            keyClick(Qt.Key_Return);
            compare(ticket.calls, ["fetchTicketDetail(4102)"]);
        }

        // The form by keys alone: the title, Tab, the content, Tab on to the form's buttons (a tab
        // character is no content; Shift+Tab goes back), and Return on Submit sends it.
        function test_keyboardFillsTheForm() {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            testCase.page.active = true;
            findChild(testCase.page, "createTicketButton").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            tryCompare(dialog(), "opened", true);
            tryVerify(() => inDialog("subjectInput").activeFocus, 2000, "the keyboard starts on the title");
            for (const c of "Drops")
                keyClick(c);
            keyClick(Qt.Key_Tab);
            verify(inDialog("contentInput").activeFocus, "Tab goes on to the content");
            for (const c of "Hourly")
                keyClick(c);
            keyClick(Qt.Key_Tab);
            compare(inDialog("contentInput").text, "Hourly");
            verify(inDialog("cancelButton").activeFocus, "Tab leaves the content for the next control");
            verify(inDialog("cancelButton").visualFocus);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(inDialog("contentInput").activeFocus, "Shift+Tab comes back");
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            verify(inDialog("okButton").activeFocus);
            ticket.clearCalls();
            ticket.setResult("createTicket", true);
            keyClick(Qt.Key_Return);
            tryCompare(dialog(), "opened", false);
            compare(ticket.calls[0], "createTicket(\"Drops\",\"Hourly\")");
        }

        // The tabs are one Tab stop, as the languages are: Tab lands on the tab shown, whichever it
        // is, and the next Tab leaves them; Shift+Tab comes back to it and leaves them backwards.
        function test_tabLandsOnTheTabShown_data() {
            return [
                { tag: "pending shown", filter: -2, shown: "activeTabButton" },
                { tag: "closed shown", filter: 4, shown: "closedTabButton" }
            ];
        }

        function test_tabLandsOnTheTabShown(data) {
            ticket.setResult("hasFetchedTickets", true);
            testCase.page.statusFilter = data.filter;
            testCase.page.active = true;
            const before = createTemporaryObject(buttonComponent, root, { objectName: "beforeList" });
            const shown = findChild(testCase.page, data.shown);
            const create = findChild(testCase.page, "createTicketButton");
            before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            compare(testCase.page.Window.activeFocusItem, shown, "Tab lands on the tab shown");
            verify(ringShown(shown));
            keyClick(Qt.Key_Tab);
            compare(testCase.page.Window.activeFocusItem, create, "and the next Tab leaves the tabs");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(testCase.page.Window.activeFocusItem, shown, "Shift+Tab comes back to it");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(testCase.page.Window.activeFocusItem, before, "and leaves the tabs backwards");
            // From the tab the arrows reached (not shown), Tab and Shift+Tab leave the tabs too, and
            // Tab stops at the button beside them.
            const other = findChild(testCase.page, data.filter === 4 ? "activeTabButton" : "closedTabButton");
            shown.forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.filter === 4 ? Qt.Key_Left : Qt.Key_Right);
            compare(testCase.page.Window.activeFocusItem, other);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(testCase.page.Window.activeFocusItem, before, "Shift+Tab from the tab reached leaves");
            other.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            compare(testCase.page.Window.activeFocusItem, create, "and Tab from it reaches the button");
        }

        // The keyboard stays on the tab chosen by Space or Return while its list is applied or
        // loaded, whether or not the handler held it: never on nothing, never on a ticket row.
        function test_chosenTabKeepsTheKeyboard_data() {
            return [
                { tag: "closed, loaded later", from: "activeTabButton", key: Qt.Key_Right, choose: Qt.Key_Space,
                  to: "closedTabButton", filter: 4, cached: false },
                { tag: "closed, held", from: "activeTabButton", key: Qt.Key_End, choose: Qt.Key_Return,
                  to: "closedTabButton", filter: 4, cached: true },
                { tag: "pending, loaded later", start: 4, from: "closedTabButton", key: Qt.Key_Left,
                  choose: Qt.Key_Space, to: "activeTabButton", filter: -2, cached: false }
            ];
        }

        function test_chosenTabKeepsTheKeyboard(data) {
            const startFilter = data.start || -2;
            ticket.setResult("hasFetchedTickets(" + (startFilter === 4 ? 4 : -1) + ",1,50)", true);
            ticket.setResult("hasFetchedTickets(" + (data.filter === 4 ? 4 : -1) + ",1,50)", data.cached);
            testCase.page.statusFilter = startFilter;
            showList(testCase.sampleTickets);
            testCase.page.active = true;
            laidOut(testCase.page);
            const chosen = findChild(testCase.page, data.to);
            verify(tabTo(findChild(testCase.page, data.from)), "Tab reaches the tab shown");
            keyClick(data.key);
            compare(testCase.page.Window.activeFocusItem, chosen);
            keyClick(data.choose);
            compare(testCase.page.statusFilter, data.filter);
            compare(testCase.page.Window.activeFocusItem, chosen, "at once");
            if (!data.cached)
                tryVerify(() => ticket.calls.indexOf("ensureTickets(1,50," + (data.filter === 4 ? 4 : -1) + ")") >= 0,
                          2000, "the list is asked for");
            // The tab's list arrives.
            showList(data.filter === 4 ? [testCase.sampleTickets[2]]
                                       : testCase.sampleTickets.filter(t => t.status !== 4));
            ticket.ticketsChanged();
            laidOut(testCase.page);
            verify(rows().length > 0);
            compare(testCase.page.Window.activeFocusItem, chosen, "once its list is shown");
            verify(ringShown(chosen), "its ring shows");
            keyClick(Qt.Key_Tab);
            compare(testCase.page.Window.activeFocusItem, findChild(testCase.page, "createTicketButton"),
                    "Tab goes on from it");
        }

        // Left and Right go from tab to tab, Home and End to the first and the last, without showing
        // it; Space shows the tab reached.
        function test_arrowsMoveBetweenTheTabs_data() {
            return [
                { tag: "right", from: "activeTabButton", key: Qt.Key_Right, to: "closedTabButton" },
                { tag: "left", from: "closedTabButton", key: Qt.Key_Left, to: "activeTabButton" },
                { tag: "right at the last stays", from: "closedTabButton", key: Qt.Key_Right, to: "closedTabButton" },
                { tag: "left at the first stays", from: "activeTabButton", key: Qt.Key_Left, to: "activeTabButton" },
                { tag: "end", from: "activeTabButton", key: Qt.Key_End, to: "closedTabButton" },
                { tag: "home", from: "closedTabButton", key: Qt.Key_Home, to: "activeTabButton" }
            ];
        }

        function test_arrowsMoveBetweenTheTabs(data) {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            ticket.setResult("hasFetchedTickets(4,1,50)", true);
            testCase.page.active = true;
            findChild(testCase.page, data.from).forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
            const focused = testCase.page.Window.activeFocusItem;
            compare(focused ? focused.objectName : "", data.to);
            verify(focused.visualFocus, "the ring shows");
            compare(testCase.page.statusFilter, -2, "the tab shown stays");
            keyClick(Qt.Key_Space);
            compare(testCase.page.statusFilter, data.to === "closedTabButton" ? 4 : -2);
        }

        // Up and Down go on from the ticket that holds the keyboard, wherever Tab left it; Home
        // and End to the first and the last; at either end the keyboard stays.
        function test_arrowKeysMoveBetweenTickets_data() {
            return [
                { tag: "down from the second", from: 1, key: Qt.Key_Down, to: 2 },
                { tag: "up from the second", from: 1, key: Qt.Key_Up, to: 0 },
                { tag: "up at the first stays", from: 0, key: Qt.Key_Up, to: 0 },
                { tag: "down at the last stays", from: 2, key: Qt.Key_Down, to: 2 },
                { tag: "end", from: 0, key: Qt.Key_End, to: 2 },
                { tag: "home", from: 2, key: Qt.Key_Home, to: 0 }
            ];
        }

        function test_arrowKeysMoveBetweenTickets(data) {
            ticket.setResult("hasFetchedTickets(-1,1,50)", true);
            showList(testCase.sampleTickets);
            testCase.page.active = true;
            laidOut(testCase.page);
            const shown = rows();
            compare(shown.length, 3);
            shown[data.from].forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
            compare(shown.indexOf(testCase.page.Window.activeFocusItem), data.to, "the ticket that holds the keyboard");
            verify(findChild(shown[data.to], "focusRing").visible, "the ring shows");
        }
    }
}
