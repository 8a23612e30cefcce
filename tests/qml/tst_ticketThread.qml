import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/support.js" as Support

// The ticket page's thread sheet over a fake `ticket`: the conversation with text and image replies,
// replies by text and by a chosen image, the 5 s refresh, a ticket that closes, and what the sheet
// keeps or forgets.
Item {
    id: root
    width: 420
    height: 720

    TicketPageTestCase {
        id: testCase
        name: "TicketThread"

        function test_thread() {
            openThread({ id: 4102, subject: "Japan routes slow", content: "Slow in the evening", status: 2 }, [
                { id: 1, is_admin: true, type: 1, content: "Send a screenshot?" },
                { id: 2, is_admin: false, type: 2, content: testCase.pixel },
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
                { sender: "You", left: false, image: testCase.pixel, text: "" },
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

        // An image reply shows its picture, or the word "Image" where there is none to show: not
        // a picture, or one the picture gate refuses on its way to the decoder.
        function test_imagePlaceholder_data() {
            // An SVG that names a file, labelled as PNG.
            const svg = "data:image/png;base64," + Qt.btoa("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                                                          + "<image width=\"8\" height=\"8\" href=\"/etc/hostname\"/></svg>");
            return [
                { tag: "a picture", content: testCase.pixel, shown: true },
                { tag: "an SVG labelled PNG", content: svg, shown: false },
                { tag: "an inline SVG", content: "data:image/svg+xml;base64," + Qt.btoa("<svg/>"), shown: false },
                { tag: "a web address", content: "https://tracker.example/pixel.png", shown: false },
                { tag: "nothing (refused by the handler)", content: "", shown: false }
            ];
        }

        function test_imagePlaceholder(data) {
            openThread({ id: 7, subject: "S", content: "", status: 1 }, [{ is_admin: true, type: 2, content: data.content }]);
            const list = inDrawer("followsList");
            tryCompare(list, "count", 1);
            const message = list.itemAtIndex(0);
            const image = findChild(message, "messageImage");
            const placeholder = findChild(message, "imagePlaceholder");
            tryVerify(() => image.status !== Image.Loading, 5000);
            compare(image.status === Image.Ready, data.shown);
            compare(placeholder.visible, !data.shown);
            compare(placeholder.text, "Image");
        }

        function test_refreshKeepsShownMessages() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 },
                       [{ is_admin: true, type: 2, content: testCase.pixel }]);
            const list = inDrawer("followsList");
            tryCompare(list, "count", 2);
            const imageMessage = list.itemAtIndex(1);
            ticket.follows = [{ is_admin: true, type: 2, content: testCase.pixel }, { is_admin: true, type: 1, content: "More" }];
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
            clickOn(rows()[0]);
            ticket.operationFailed("Failed to fetch ticket detail");
            tryCompare(drawer(), "opened", true);
            compare(drawer().currentTicketId, 9);
            compare(inDrawer("drawerTicketNumber").text, "");
            compare(inDrawer("drawerTitle").text, "Loading...");
            compare(inDrawer("followsList").count, 0);
        }

        // A thread refused as past what the window reads would be refused again every 5 s: the
        // sheet stops asking until the ticket is opened anew, and says the data did not load
        // instead of loading for ever.
        function test_refusedThreadStopsAsking_data() {
            return [
                { tag: "refused on opening", shown: false, title: "Failed to load data. Please try again.",
                  number: "#9", status: false },
                { tag: "refused on a refresh", shown: true, title: "Nine", number: "#9", status: true }
            ];
        }

        function test_refusedThreadStopsAsking(data) {
            if (data.shown) {
                openThread({ id: 9, subject: "Nine", content: "Opening", status: 1 }, []);
            } else {
                ticket.setResult("hasFetchedTickets", true);
                testCase.page.statusFilter = -2;
                showList([{ id: 9, subject: "Nine", status: 1 }]);
                testCase.page.active = true;
                mouseClick(rows()[0]);
                tryCompare(drawer(), "opened", true);
            }
            const timer = findChild(drawer(), "refreshTimer");
            verify(timer.running);
            ticket.ticketDetailRefused(5);
            verify(timer.running, "another ticket's refusal changes nothing");
            ticket.ticketDetailRefused(9);
            ticket.operationFailed("Failed to fetch ticket detail");
            compare(timer.running, false);
            compare(inDrawer("drawerTitle").text, data.title);
            compare(inDrawer("drawerTicketNumber").text, data.number);
            compare(inDrawer("drawerStatus").visible, data.status);
            const flash = findChild(testCase.page, "ticketFlash");
            compare(flash.message, "Failed to load data. Please try again.");

            drawer().close();
            tryCompare(drawer(), "visible", false);
            ticket.clearCalls();
            mouseClick(rows()[0]);
            compare(ticket.calls, ["fetchTicketDetail(9)"]);
            tryCompare(drawer(), "opened", true);
            verify(timer.running, "opened anew, the thread is asked for again");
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
                clickOn(button);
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
            const chooser = testCase.createChooser();
            testCase.page.imageChooser = chooser;
            openThread({ id: 7, subject: "S", content: "Opening", status: data.status }, []);
            if (data.status !== 4) {
                clickOn(inDrawer("uploadImageButton"));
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

        // The thread refreshes while the file dialog is open: a file chosen during a request waits
        // for it, shown as an upload, and goes out once the handler is free; leaving the thread
        // meanwhile drops it.
        function test_imageChosenDuringARequest_data() {
            return [
                { tag: "sent once the request ends", leave: false, calls: ["createImageFollow(7,\"file:///tmp/shot.png\")"] },
                { tag: "thread left meanwhile", leave: true, calls: [] }
            ];
        }

        function test_imageChosenDuringARequest(data) {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            ticket.isLoading = true;
            testCase.page.imageFileChosen("file:///tmp/shot.png");
            compare(ticket.calls, [], "the handler would refuse it now");
            verify(inDrawer("uploadBusyIndicator").visible);
            compare(inDrawer("uploadImageButton").enabled, false);
            if (data.leave)
                drawer().close();
            ticket.isLoading = false;
            wait(0);
            tryCompare(ticket, "calls", data.calls);
            wait(50);
            compare(ticket.calls, data.calls, "sent once at most");
            compare(inDrawer("uploadBusyIndicator").visible, false);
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

        function test_reopeningTheSameTicketShowsItsEnd() {
            const follows = [];
            for (let i = 0; i < 12; ++i)
                follows.push({ is_admin: i % 2 === 0, type: 1, content: "Message " + i + " with a few more words" });
            const detail = { id: 7, subject: "S", content: "Opening", status: 1 };
            openThread(detail, follows);
            const list = inDrawer("followsList");
            tryVerify(() => list.atYEnd, 5000);
            clickOn(inDrawer("drawerBackButton"));
            tryCompare(drawer(), "visible", false);
            list.positionViewAtBeginning();
            verify(!list.atYEnd);

            // The same ticket again: its thread stays (no count change), the view goes to the end.
            clickOn(rows()[0]);
            ticket.ticketDetailFetched();
            tryCompare(drawer(), "opened", true);
            tryVerify(() => list.atYEnd, 5000, "the newest message shows");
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

        // The sheet lies in the page under its flash: a failure of the thread's own requests is
        // told while the thread stays open.
        function test_failuresShowOverTheOpenThread_data() {
            return [
                { tag: "refresh", error: "Failed to fetch ticket detail", message: "Failed to load data. Please try again." },
                { tag: "text reply", error: "Failed to create reply", message: "Request failed. Please try again." },
                { tag: "image reply", error: "Unsupported ticket image format", message: "This image format is not supported." }
            ];
        }

        function test_failuresShowOverTheOpenThread(data) {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            ticket.operationFailed(data.error);
            const flash = findChild(testCase.page, "ticketFlash");
            verify(flash.active);
            compare([flash.title, flash.message], ["Request failed", data.message]);
            verify(drawer().opened);
            compare(flash.parent, drawer().parent);
            verify(flash.z > drawer().z, "the flash lies over the sheet");
        }

        function test_escapeCloses() {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            inDrawer("replyInput").forceActiveFocus();
            keyClick(Qt.Key_Escape);
            tryCompare(drawer(), "visible", false);
            compare(findChild(testCase.page, "ticketList").visible, true);
        }

        function test_pullToTheRight_data() {
            return [
                { tag: "past half way: closes", distance: 0.7, closes: true },
                { tag: "a short pull slides back", distance: 0.2, closes: false }
            ];
        }

        function test_pullToTheRight(data) {
            openThread({ id: 7, subject: "S", content: "Opening", status: 1 }, []);
            const sheet = findChild(drawer(), "detailSheet");
            const title = inDrawer("drawerTitle");
            mouseDrag(laidOut(title), 10, title.height / 2, sheet.width * data.distance, 0);
            if (data.closes) {
                tryCompare(drawer(), "visible", false);
            } else {
                tryCompare(drawer(), "opened", true);
                compare(sheet.x, 0);
            }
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

        // ---- As a screen reader and the keyboard meet the thread ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "the sheet: a dialog named by the subject", sheet: true, role: Accessible.Dialog,
                  name: "Japan routes slow" },
                { tag: "ticket number", item: "drawerTicketNumber", role: Accessible.StaticText, name: "#4102" },
                { tag: "subject", item: "drawerTitle", role: Accessible.Heading, name: "Japan routes slow" },
                { tag: "status", item: "drawerStatus", role: Accessible.StaticText, name: "Pending" },
                { tag: "back button", item: "drawerBackButton", role: Accessible.Button, name: t("close") },
                { tag: "opening message: sender, text and time", message: 0, role: Accessible.StaticText,
                  name: "You: Slow in the evening, 2025-03-07 09:05 UTC+8" },
                { tag: "an answer", message: 1, name: "Admin: Send a screenshot?, 2025-03-07 10:30 UTC+8" },
                { tag: "an image message without a time", message: 2, name: "You: " + t("ticket_image_message") },
                { tag: "reply field", item: "replyInput", role: Accessible.EditableText, name: t("type_reply") },
                { tag: "reply field says its name once", listening: true, item: "replyInput", name: t("type_reply"),
                  description: "" },
                { tag: "reply greyed without text", item: "replyButton", role: Accessible.Button, name: t("reply"),
                  disabled: true },
                { tag: "reply with text", reply: "Hello", item: "replyButton", disabled: false },
                { tag: "image button", item: "uploadImageButton", role: Accessible.Button,
                  name: t("ticket_upload_image"), disabled: false },
                { tag: "closed note", closed: true, item: "closedNote", role: Accessible.StaticText,
                  name: t("status_closed"), invisible: false },
                { tag: "the list beneath: not showing", beneath: "closedTabButton", role: Accessible.PageTab,
                  invisible: true }
            ];
        }

        function test_accessible(data) {
            openThread({ id: 4102, subject: "Japan routes slow", content: "Slow in the evening",
                         created_at: 1741309500000, status: data.closed ? 4 : 2 }, [
                { id: 1, is_admin: true, type: 1, content: "Send a screenshot?", created_at: 1741314600000 },
                { id: 2, is_admin: false, type: 2, content: testCase.pixel }
            ]);
            if (data.reply)
                inDrawer("replyInput").text = data.reply;
            if (data.listening)
                testSupport.setScreenReaderListening(true);
            let target;
            if (data.sheet) {
                target = drawer();
            } else if (data.beneath) {
                target = findChild(testCase.page, data.beneath);
            } else if (data.message !== undefined) {
                const list = inDrawer("followsList");
                tryCompare(list, "count", 3);
                list.positionViewAtIndex(data.message, ListView.Contain);
                target = list.itemAtIndex(data.message);
            } else {
                target = inDrawer(data.item);
            }
            compareAccessible(target, data);
        }

        // The keyboard is in the sheet while it is open; Escape closes it and gives the keyboard
        // back to the ticket it came from.
        function test_keyboardInTheSheet() {
            ticket.setResult("hasFetchedTickets", true);
            showList([{ id: 7, subject: "S", status: 1 }]);
            testCase.page.active = true;
            const row = rows()[0];
            row.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            ticket.detailTicket = { id: 7, subject: "S", content: "Opening", status: 1 };
            ticket.follows = [];
            ticket.ticketDetailFetched();
            tryCompare(drawer(), "opened", true);
            const order = tabOrder(inDrawer("drawerBackButton"), 6);
            for (const name of order)
                verify(findChild(drawer().contentItem, name) !== null, name + " is in the sheet");
            keyClick(Qt.Key_Escape);
            tryCompare(drawer(), "visible", false);
            tryCompare(row, "activeFocus", true);
        }

        // Every opening of the sheet starts where the first one does, on the sheet itself: whatever
        // the keyboard last used inside it (Close, Upload image, the reply field, a message), for
        // the same ticket, another one or another account's, no control of the sheet holds the
        // keyboard or shows its ring, Return picks no file, and Tab goes on to Close, then to the
        // thread's newest message.
        function test_everyOpeningStartsAtTheSheet_data() {
            return [
                { tag: "Close, the same ticket again", last: "drawerBackButton", next: 0 },
                { tag: "Upload image, another ticket", last: "uploadImageButton", next: 1 },
                { tag: "the reply field, another ticket", last: "replyInput", next: 1 },
                { tag: "a message, the same ticket again", last: "ticketMessage", next: 0 },
                { tag: "Upload image, after a log-out and a log-in", last: "uploadImageButton", next: 0,
                  newSession: true }
            ];
        }

        function test_everyOpeningStartsAtTheSheet(data) {
            const chooser = testCase.createChooser();
            testCase.page.imageChooser = chooser;
            const tickets = [{ id: 7, subject: "Routes", status: 1 }, { id: 8, subject: "Codes", status: 1 }];
            ticket.setResult("hasFetchedTickets", true);
            showList(tickets);
            testCase.page.active = true;
            const sheet = drawer();
            // Opens the ticket of list row `index` by the keyboard, as a user does.
            const openByKeyboard = index => {
                const row = rows()[index];
                row.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Return);
                ticket.detailTicket = { id: tickets[index].id, subject: tickets[index].subject, content: "Opening",
                                        status: 1 };
                ticket.follows = [];
                ticket.ticketDetailFetched();
                tryCompare(sheet, "opened", true);
            };
            // Where the keyboard is as the sheet opens, whether any ring of the sheet shows, and
            // where Tab takes it from there.
            const start = () => {
                const at = [sheet.Window.activeFocusItem === sheet ? "sheet" : String(sheet.Window.activeFocusItem),
                            ringsShownIn(sheet)];
                keyClick(Qt.Key_Return);
                for (let step = 0; step < 2; ++step) {
                    keyClick(Qt.Key_Tab);
                    at.push(sheet.Window.activeFocusItem.objectName);
                }
                at.push(ringsShownIn(sheet));
                return at;
            };

            openByKeyboard(0);
            const first = start();
            compare(first, ["sheet", 0, "drawerBackButton", "ticketMessage", 1], "the first opening");
            const last = data.last === "ticketMessage" ? inDrawer("followsList").itemAtIndex(0) : inDrawer(data.last);
            verify(tabTo(last), "Tab reaches " + data.last);
            if (data.last === "drawerBackButton")
                keyClick(Qt.Key_Space);
            else
                keyClick(Qt.Key_Escape);
            tryCompare(sheet, "visible", false);
            if (data.newSession) {
                auth.isLoggedIn = false;
                auth.isLoggedIn = true;
                showList(tickets);
            }

            openByKeyboard(data.next);
            compare(start(), first, "the next opening starts as the first did");
            compare(chooser.opened, 0, "Return picked no file");
        }

        // How many focus rings show inside `item`.
        function ringsShownIn(item) {
            let shown = 0;
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                shown += (child.objectName === "focusRing" && child.visible ? 1 : 0) + ringsShownIn(child);
            }
            return shown;
        }

        function openLongThread() {
            const follows = [];
            for (let i = 1; i <= 30; ++i)
                follows.push({ id: i, is_admin: i % 2 === 0, type: 1, content: "Message " + i + " about the routes" });
            openThread({ id: 4102, subject: "Japan routes slow", content: "Slow in the evening", status: 2 }, follows);
            const list = inDrawer("followsList");
            tryCompare(list, "count", 31);
            // The sheet places its thread at the end on the turn after it has opened; once it has,
            // keys sent move the thread from there.
            const placing = findChild(drawer(), "scrollToEndTimer");
            tryVerify(() => !placing.running, 2000, "the thread is placed");
            tryVerify(() => list.atYEnd, 2000, "the thread opens at its newest message");
            return list;
        }

        // The thread is one Tab stop between the back button and the reply row, and reads as a list
        // to a screen reader: Tab lands on its newest message, Tab and Shift+Tab leave it.
        function test_threadIsOneTabStop() {
            const list = openLongThread();
            const back = inDrawer("drawerBackButton");
            compare(tabOrder(back, 3), ["ticketMessage", "uploadImageButton", "replyInput"]);
            back.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            compare(back.Window.activeFocusItem, list.itemAtIndex(30), "the newest message holds the keyboard");
            verify(findChild(list.itemAtIndex(30), "focusRing").visible, "its ring shows");
            const listRing = Array.from(list.children).find(child => child.objectName === "focusRing");
            verify(listRing && !listRing.visible, "the list's own ring does not");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(back.Window.activeFocusItem, back, "Shift+Tab leaves the thread");
            compareAccessible(list, { tag: "messages", role: Accessible.List, name: Translations.t("ticket_messages") });
        }

        // Up and Down move the keyboard from message to message in the thread's order, Home and End
        // to the first and the newest, and at either end it stays; each message reached is in
        // sight, shows the ring and reads whole to a screen reader (sender, text, time).
        function test_arrowsReadTheThreadMessageByMessage() {
            openThread({ id: 4102, subject: "Japan routes slow", content: "Slow in the evening",
                         created_at: 1741309500000, status: 2 }, [
                { id: 1, is_admin: true, type: 1, content: "Send a screenshot?", created_at: 1741314600000 },
                { id: 2, is_admin: false, type: 1, content: "Here it is", created_at: 1741314660000 }
            ]);
            const list = inDrawer("followsList");
            tryCompare(list, "count", 3);
            const names = ["You: Slow in the evening, 2025-03-07 09:05 UTC+8",
                           "Admin: Send a screenshot?, 2025-03-07 10:30 UTC+8",
                           "You: Here it is, 2025-03-07 10:31 UTC+8"];
            const back = inDrawer("drawerBackButton");
            const reached = function (index) {
                const focused = back.Window.activeFocusItem;
                compare(focused, list.itemAtIndex(index), "the keyboard is on message " + index);
                const read = testSupport.accessible(focused);
                compare(read.name, names[index]);
                verify(read.focused, "a screen reader learns it has the focus");
                verify(findChild(focused, "focusRing").visible, "the ring shows on message " + index);
                const at = focused.mapToItem(list, 0, 0);
                verify(at.y >= -0.5 && at.y + focused.height <= list.height + 0.5, "message " + index + " shows");
            };
            back.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            reached(2);
            const steps = [[Qt.Key_Up, 1], [Qt.Key_Up, 0], [Qt.Key_Up, 0], [Qt.Key_Down, 1], [Qt.Key_End, 2],
                           [Qt.Key_Down, 2], [Qt.Key_Home, 0]];
            for (const [key, index] of steps) {
                keyClick(key);
                reached(index);
            }
            keyClick(Qt.Key_Tab);
            compare(back.Window.activeFocusItem, inDrawer("uploadImageButton"), "Tab leaves the thread");
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            reached(0);
        }

        // In a long thread the arrows bring each message they reach into sight, and a screen reader
        // reads the thread's messages in the thread's order, whichever the list made first.
        function test_longThreadByTheArrows() {
            const list = openLongThread();
            compare(testSupport.accessibleChildNames(list).slice().sort((a, b) => order(a) - order(b)),
                    testSupport.accessibleChildNames(list), "the messages read in the thread's order");
            list.forceActiveFocus(Qt.TabFocusReason);
            compare(list.Window.activeFocusItem, list.itemAtIndex(30));
            for (let i = 29; i >= 0; --i) {
                keyClick(Qt.Key_Up);
                const focused = list.Window.activeFocusItem;
                compare(focused, list.itemAtIndex(i));
                const at = focused.mapToItem(list, 0, 0);
                verify(at.y >= -0.5 && at.y + focused.height <= list.height + 0.5, "message " + i + " shows");
            }
            verify(list.atYBeginning, "the opening message at the top");
            const names = testSupport.accessibleChildNames(list);
            compare(names.slice().sort((a, b) => order(a) - order(b)), names, "still in the thread's order");
        }

        // The place of a message of openLongThread() in its thread, by its words.
        function order(name) {
            const found = /Message (\d+) /.exec(name);
            return found ? Number(found[1]) : 0;
        }

        // The page keys scroll the thread a page from anywhere in the sheet; the arrows and Home
        // of the reply field stay its own.
        function test_keysScrollTheThread_data() {
            return [
                { tag: "page up", key: Qt.Key_PageUp, moves: "up" },
                { tag: "page up from the reply field", key: Qt.Key_PageUp, fromField: true, moves: "up" },
                { tag: "up in the reply field stays its own", key: Qt.Key_Up, fromField: true, moves: "none" },
                { tag: "home in the reply field stays its own", key: Qt.Key_Home, fromField: true, moves: "none" }
            ];
        }

        function test_keysScrollTheThread(data) {
            const list = openLongThread();
            if (data.fromField)
                inDrawer("replyInput").forceActiveFocus(Qt.TabFocusReason);
            else
                list.forceActiveFocus(Qt.TabFocusReason);
            const before = list.contentY;
            keyClick(data.key);
            if (data.moves === "none") {
                compare(list.contentY, before);
                verify(inDrawer("replyInput").activeFocus);
            } else {
                verify(before - list.contentY > 40, "scrolled up more than a line");
            }
        }

        // Page by page, the keyboard reaches the first message, then back down to the last.
        function test_everyMessageIsReachable() {
            const list = openLongThread();
            list.forceActiveFocus(Qt.TabFocusReason);
            for (let i = 0; i < 100 && !list.atYBeginning; ++i)
                keyClick(Qt.Key_PageUp);
            verify(list.atYBeginning, "the top is reached");
            const first = list.itemAtIndex(0);
            verify(first !== null && first.y - list.contentY >= -0.5, "the opening message shows");
            keyClick(Qt.Key_End);
            tryVerify(() => list.atYEnd, 2000, "the newest message shows again");
        }
    }
}
