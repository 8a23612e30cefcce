import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/support.js" as Support

// The ticket page over a fake `ticket`: loading its lists when shown, the two tabs, pull-to-refresh,
// the new-ticket form, the thread sheet with text and image replies, its 5 s refresh, and how
// failures read. The fake answers at once; where the real handler would emit from inside a call,
// the test raises the signal after it.
Item {
    id: root
    width: 420
    height: 720

    readonly property var sampleTickets: [
        { id: 4102, subject: "Japan routes slow", content: "Slow in the evening", status: 2 },
        { id: 4110, subject: "No SMS codes", content: "No code arrives", status: 1 },
        { id: 4087, subject: "Invoice for March", content: "Please send an invoice", status: 4 },
        { id: 4120, subject: "Odd status", content: "?", status: 3 }
    ]
    readonly property string pixel: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="

    TextMetrics {
        id: metrics
    }

    Component {
        id: pageComponent
        TicketPage {
            anchors.fill: parent
        }
    }

    // Stands in for the file dialog: opening it "chooses" `file` at once, or nothing.
    Component {
        id: chooserComponent
        QtObject {
            property var page
            property url file
            property int opened: 0
            function open() {
                opened += 1;
                if (file.toString() !== "")
                    page.imageFileChosen(file);
            }
        }
    }

    TestCase {
        id: testCase
        name: "TicketPage"
        when: windowShown

        property var page: null

        function init() {
            testSupport.reset();
            auth.isLoggedIn = true;
            auth.userEmail = "demo@brindlow.example";
            testCase.page = createTemporaryObject(pageComponent, root);
            verify(testCase.page !== null);
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        // Parts of the sheet and the form live in their pop-ups, not under the page.
        function drawer() {
            return findChild(testCase.page, "detailDrawer");
        }

        function inDrawer(name) {
            const found = findChild(drawer().contentItem, name);
            verify(found !== null, name + " in the sheet");
            return found;
        }

        function dialog() {
            return findChild(testCase.page, "createTicketDialog");
        }

        function inDialog(name) {
            const d = dialog();
            const found = findChild(d.contentItem, name) || findChild(d.footer, name);
            verify(found !== null, name + " in the form");
            return found;
        }

        function overlayShown() {
            return findChild(testCase.page, "ticketLoadingOverlay").active;
        }

        function rows() {
            const list = findChild(testCase.page, "ticketList");
            const found = [];
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const child = list.contentItem.children[i];
                if (child.objectName === "ticketRow")
                    found.push(child);
            }
            return found.sort((a, b) => a.y - b.y);
        }

        function showList(tickets) {
            ticket.tickets = tickets;
            ticket.clearCalls();
        }

        // Opens ticket `detail` through its row and delivers its thread.
        function openThread(detail, follows) {
            ticket.setResult("hasFetchedTickets", true);
            testCase.page.statusFilter = detail.status === 4 ? 4 : -2;
            showList([{ id: detail.id, subject: detail.subject, status: detail.status }]);
            testCase.page.active = true;
            ticket.clearCalls();
            mouseClick(rows()[0]);
            compare(ticket.calls, ["fetchTicketDetail(" + detail.id + ")"]);
            ticket.detailTicket = detail;
            ticket.follows = follows || [];
            ticket.ticketDetailFetched();
            tryCompare(drawer(), "opened", true);
            ticket.clearCalls();
        }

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
            showList(root.sampleTickets);
            testCase.page.active = true;
            ticket.clearCalls();
            compare(rows().map(r => r.ticketData.id), [4102, 4110, 4120]);
            const odd = findChild(rows()[2], "statusLabel");
            compare(odd.text, "Loading...");
            compare(odd.color, Theme.mutedTextColor);
            compare(findChild(rows()[0], "statusLabel").text, "Pending");

            ticket.setResult("hasFetchedTickets(4,1,50)", true);
            mouseClick(findChild(testCase.page, "closedTabButton"));
            compare(testCase.page.statusFilter, 4);
            compare(ticket.calls, ["ensureTickets(1,50,4)"], "a cached tab is applied at once");
            ticket.setResult("hasFetchedTickets(-1,1,50)", false);
            compare(rows().map(r => r.ticketData.id), [4087]);
            compare(findChild(rows()[0], "statusLabel").text, "Closed");

            ticket.clearCalls();
            wait(Qt.styleHints.mouseDoubleClickInterval + 20); // two clicks, not a double click
            mouseClick(findChild(testCase.page, "activeTabButton"));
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
            showList(root.sampleTickets);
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
            mouseClick(findChild(testCase.page, "createTicketButton"));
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
            mouseClick(ok);
            tryCompare(dialog(), "opened", false);
            compare(ticket.calls, ["createTicket(\"VPN drops\",\"Every hour\")"]);
            compare([subject.text, content.text], data.kept);
        }

        function test_cancelClearsTheForm() {
            testCase.page.active = true;
            dialog().open();
            tryCompare(dialog(), "opened", true);
            inDialog("subjectInput").text = "Draft";
            mouseClick(inDialog("cancelButton"));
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

        function test_thread() {
            openThread({ id: 4102, subject: "Japan routes slow", content: "Slow in the evening", status: 2 }, [
                { id: 1, is_admin: true, type: 1, content: "Send a screenshot?" },
                { id: 2, is_admin: false, type: 2, content: root.pixel },
                { id: 3, is_admin: true, type: 2, content: "https://tracker.example/pixel.png" }
            ]);
            compare(inDrawer("drawerTicketNumber").text, "#4102");
            compare(inDrawer("drawerTitle").text, "Japan routes slow");
            compare(findChild(inDrawer("drawerStatus"), "statusLabel").text, "Pending");

            const list = inDrawer("followsList");
            tryCompare(list, "count", 4);
            const expected = [
                { sender: "You", left: false, image: "", text: "Slow in the evening" },
                { sender: "Admin", left: true, image: "", text: "Send a screenshot?" },
                { sender: "You", left: false, image: root.pixel, text: "" },
                { sender: "Admin", left: true, image: "", text: "" }
            ];
            for (let i = 0; i < expected.length; ++i) {
                list.positionViewAtIndex(i, ListView.Contain);
                const message = list.itemAtIndex(i);
                verify(message !== null, "message " + i);
                compare(findChild(message, "senderLabel").text, expected[i].sender, "sender " + i);
                const bubble = findChild(message, "messageBubble");
                compare(bubble.x === 0, expected[i].left, "side " + i);
                compare(bubble.color, expected[i].left ? Theme.otherBubbleColor : Theme.ownBubbleColor);
                compare(String(findChild(message, "messageImage").source), expected[i].image,
                        "only inline image data loads " + i);
                compare(findChild(message, "messageText").text, expected[i].text);
                verify(bubble.width <= Support.maxBubbleWidth(list.width) + 0.5);
            }
            tryVerify(() => list.atYEnd, 5000, "the thread shows its end");
        }

        function test_refreshKeepsShownMessages() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 },
                       [{ is_admin: true, type: 2, content: root.pixel }]);
            const list = inDrawer("followsList");
            tryCompare(list, "count", 2);
            const imageMessage = list.itemAtIndex(1);
            ticket.follows = [{ is_admin: true, type: 2, content: root.pixel }, { is_admin: true, type: 1, content: "More" }];
            ticket.ticketDetailFetched();
            compare(list.count, 3);
            verify(list.itemAtIndex(1) === imageMessage, "the decoded image stays in place");
        }

        function test_lateDetailOfAnotherTicketIsIgnored() {
            openThread({ id: 7, subject: "Seven", content: "Opening", status: 1 }, []);
            ticket.detailTicket = { id: 5, subject: "Five", content: "Other", status: 1 };
            ticket.ticketDetailFetched();
            compare(inDrawer("drawerTitle").text, "Seven");
        }

        function test_failedOpenShowsNoEarlierTicket() {
            openThread({ id: 7, subject: "Seven", content: "Opening", status: 1 }, []);
            drawer().close();
            tryCompare(drawer(), "visible", false);
            showList([{ id: 9, subject: "Nine", status: 1 }]);
            mouseClick(rows()[0]);
            ticket.operationFailed("Failed to fetch ticket detail");
            tryCompare(drawer(), "opened", true);
            compare(drawer().currentTicketId, 9);
            compare(inDrawer("drawerTicketNumber").text, "");
            compare(inDrawer("drawerTitle").text, "Loading...");
            compare(inDrawer("followsList").count, 0);
        }

        function test_textReply_data() {
            return [
                { tag: "button, accepted", key: 0, result: true, left: "" },
                { tag: "button, failed: text kept", key: 0, result: false, left: "  Still slow  " },
                { tag: "Return, accepted", key: Qt.Key_Return, result: true, left: "" },
                { tag: "Return, failed: text kept", key: Qt.Key_Return, result: false, left: "  Still slow  " }
            ];
        }

        function test_textReply(data) {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            const input = inDrawer("replyInput");
            const button = inDrawer("replyButton");
            input.forceActiveFocus();
            input.text = "  Still slow  ";
            verify(button.enabled);
            ticket.setResult("createFollow", data.result);
            if (data.key === 0)
                mouseClick(button);
            else
                keyClick(data.key);
            compare(ticket.calls, ["createFollow(7,\"Still slow\")"]);
            compare(input.text, data.left);
        }

        function test_replyNeedsText() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            const input = inDrawer("replyInput");
            input.forceActiveFocus();
            input.text = "   ";
            compare(inDrawer("replyButton").enabled, false);
            keyClick(Qt.Key_Return);
            input.text = "Hello";
            keyClick(Qt.Key_Enter);
            compare(ticket.calls, [], "blanks are not sent, and the keypad's Enter does not send");
        }

        function test_acceptedReplyRefetchesTheThread() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            ticket.followCreated();
            compare(ticket.calls, ["fetchTicketDetail(7)"]);
        }

        function test_imageReply_data() {
            return [
                { tag: "open ticket", status: 1, close: false, calls: ["createImageFollow(7,\"file:///tmp/shot.png\")"] },
                { tag: "closed ticket", status: 4, close: false, calls: [] },
                { tag: "sheet closed meanwhile", status: 1, close: true, calls: [] }
            ];
        }

        function test_imageReply(data) {
            const chooser = createTemporaryObject(chooserComponent, root, { page: testCase.page });
            testCase.page.imageChooser = chooser;
            openThread({ id: 7, subject: "S", content: "Opening", status: data.status }, []);
            if (data.status !== 4) {
                mouseClick(inDrawer("uploadImageButton"));
                compare(chooser.opened, 1);
                compare(ticket.calls, [], "nothing sent before a file is chosen");
            }
            if (data.close) {
                drawer().close();
                tryCompare(drawer(), "visible", false);
            }
            testCase.page.imageFileChosen("file:///tmp/shot.png");
            compare(ticket.calls, data.calls);
        }

        function test_uploadingState() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            inDrawer("replyInput").text = "Hi";
            verify(findChild(drawer(), "refreshTimer").running);
            ticket.isUploadingImage = true;
            compare(inDrawer("uploadImageButton").enabled, false);
            verify(inDrawer("uploadBusyIndicator").visible);
            compare(inDrawer("replyInput").enabled, false);
            compare(inDrawer("replyButton").enabled, false);
            compare(findChild(drawer(), "refreshTimer").running, false);
            ticket.isUploadingImage = false;
            ticket.isLoading = true;
            compare(inDrawer("uploadImageButton").enabled, false, "no image while any request runs");
            verify(inDrawer("replyInput").enabled);
        }

        function test_periodicRefresh_data() {
            return [
                { tag: "idle handler: fetched", busy: false, calls: ["fetchTicketDetail(7)"] },
                { tag: "request running: the tick is skipped", busy: true, calls: [] }
            ];
        }

        function test_periodicRefresh(data) {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            const timer = findChild(drawer(), "refreshTimer");
            verify(timer.running);
            compare(timer.interval, 5000);
            ticket.isLoading = data.busy;
            timer.triggered();
            compare(ticket.calls, data.calls);
        }

        function test_closedTicket() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            verify(inDrawer("replyBar").visible);
            ticket.detailTicket = { id: 7, subject: "S", content: "Opening", status: 4 };
            ticket.ticketDetailFetched();
            compare(inDrawer("replyBar").visible, false, "closed during a refresh");
            verify(inDrawer("closedNote").visible);
            compare(findChild(drawer(), "refreshTimer").running, false);
        }

        function test_leavingTheSectionClosesTheSheet() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            testCase.page.active = false;
            tryCompare(drawer(), "visible", false);
            compare(drawer().currentTicketId, 0);
            testCase.page.imageFileChosen("file:///tmp/shot.png");
            compare(ticket.calls, []);
        }

        function test_logOutForgetsTheThreadAndTheDrafts() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            inDrawer("replyInput").text = "Draft";
            auth.isLoggedIn = false;
            tryCompare(drawer(), "visible", false);
            compare(drawer().currentTicketId, 0);
            compare(inDrawer("replyInput").text, "");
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

        function test_backendTextsArePlain() {
            const markup = "<img src=\"http://127.0.0.1:9/track.png\"><b>Hi</b>";
            openThread({ id: 7, subject: markup, content: markup, status: 1 }, []);
            showList([{ id: 7, subject: markup, status: 1 }]);
            const labels = [findChild(rows()[0], "ticketSubject"), inDrawer("drawerTitle")];
            const list = inDrawer("followsList");
            tryCompare(list, "count", 1);
            labels.push(findChild(list.itemAtIndex(0), "messageText"));
            for (const label of labels) {
                compare(label.textFormat, Text.PlainText, label.objectName);
                compare(label.text, markup, label.objectName);
            }
        }
    }
}
