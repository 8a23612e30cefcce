pragma ComponentBehavior: Bound

import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/keyboardRules.js" as KeyboardRules
import "../../js/support.js" as Support

// One ticket's conversation in a sheet over the page: number, title and status, the thread of the
// user's and the staff's messages, and, while the ticket is open, the reply row. While it is shown
// for an open ticket it fetches the ticket again every 5 s, unless the handler refused the thread
// as past what the window reads: that answer would only come again, so the sheet stops asking until
// the ticket is opened anew.
//
// The sheet is an item of the page, not a window pop-up: it slides in from the right over the
// page alone, so the shell's header and menu button stay in sight and in reach, and the page's own
// flash message shows above it. Like a modal drawer it dims what it covers, takes every press and
// the wheel while it is there, closes on Escape and on a press beside it, and can be pulled back
// to the right while it is fully open.
FocusScope {
    id: root

    required property TicketLook look
    // The page is the section shown; only then may the sheet be dragged closed.
    property bool pageActive: false
    property int currentTicketId: 0
    property var detail: ticket.getDetailTicket()
    readonly property bool hasDetail: !!detail && detail.id !== undefined && detail.id > 0
    readonly property bool isClosed: hasDetail && Number(detail.status) === Support.closedStatus
    // The handler refused this ticket's thread (ticket.ticketDetailRefused).
    readonly property bool threadRefused: root.currentTicketId > 0 && internal.refusedTicketId === root.currentTicketId

    // How far the sheet has slid in: 0 out of sight, 1 covering the page.
    property real position: 0
    // Fully in and not on its way out.
    readonly property bool opened: internal.shown && root.position === 1
    // Pulled back with the pointer: only while the page is shown and the sheet is fully in.
    readonly property bool interactive: root.pageActive && root.opened
    // The sheet's own column (what a Drawer calls its content item).
    readonly property Item contentItem: sheetContent

    // The user asked to send an image; the page picks the file and calls sendImage().
    signal imageRequested

    function open() {
        focusReturn.remember(root);
        internal.shown = true;
        root.position = 1;
        // Escape reaches the sheet, and Tab starts in it: from the sheet itself on every opening,
        // whatever the keyboard last held inside it, for this ticket or another.
        focusReturn.forgetSheetInside();
        root.forceActiveFocus(focusReturn.focusReason());
    }

    function close() {
        const hadFocus = root.activeFocus;
        internal.shown = false;
        internal.waitingImage = "";
        root.position = 0;
        root.focus = false;
        // The keyboard goes back to what opened the sheet (the page beneath shows again).
        if (hadFocus)
            focusReturn.giveBack();
    }

    // Shows `ticketId`; what the sheet showed before stays only when it is that same ticket, so
    // a failed fetch never leaves another ticket (or another account's) under this number, and a
    // reply typed for one ticket is never sent to another.
    function showTicket(ticketId) {
        if (ticketId !== root.currentTicketId)
            root.clearReply();
        // Opened anew, a refused thread is asked for once more.
        internal.refusedTicketId = 0;
        root.currentTicketId = ticketId;
        if (!root.hasDetail || root.detail.id !== ticketId) {
            root.detail = ({});
            root.syncThread();
        }
    }

    // A fetched ticket replaces the shown one when it is the ticket this sheet names: a detail
    // request of an earlier ticket that ends late changes nothing.
    function applyDetail(fetched) {
        if (root.currentTicketId <= 0 || !fetched || fetched.id !== root.currentTicketId)
            return;
        root.detail = fetched;
        root.syncThread();
    }

    function forget() {
        root.close();
        root.currentTicketId = 0;
    }

    function clearReply() {
        replyBar.input.clear();
    }

    // The thread follows `detail`: messages that stay the same stay in place (and keep their
    // decoded images), the rest are replaced. The message the keyboard lands on stays where it
    // was, or on the newest while it was there.
    function syncThread() {
        const fresh = root.hasDetail ? Support.conversation(root.detail, ticket.getFollows()) : [];
        const keep = Support.sharedPrefixLength(internal.messages, fresh);
        const current = followsList.currentIndex;
        const onNewest = current < 0 || current >= threadModel.count - 1 || current >= keep;
        if (threadModel.count > keep)
            threadModel.remove(keep, threadModel.count - keep);
        for (let i = keep; i < fresh.length; ++i)
            threadModel.append(fresh[i]);
        internal.messages = fresh;
        followsList.currentIndex = onNewest ? threadModel.count - 1 : current;
    }

    // Up and Down move the keyboard from message to message of the thread, Home and End to the
    // first and the newest; the message reached comes into sight and a screen reader reads it.
    function moveInThread(event) {
        const to = KeyboardRules.rowTarget(event.key, event.modifiers, Math.max(0, followsList.currentIndex), 0,
                                           followsList.count);
        if (to === null)
            return;
        event.accepted = true;
        const forward = to >= followsList.currentIndex;
        followsList.currentIndex = to;
        followsList.positionViewAtIndex(to, ListView.Contain);
        if (followsList.currentItem)
            followsList.currentItem.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    // The typed text goes out trimmed and is cleared once the backend took it; a failed reply
    // keeps it for another try. The field is read-only while the reply is under way.
    function sendReply() {
        const text = replyBar.input.text.trim();
        if (text === "" || ticket.isUploadingImage || internal.replyInFlight || root.currentTicketId <= 0)
            return;
        internal.replyInFlight = true;
        const accepted = ticket.createFollow(root.currentTicketId, text);
        internal.replyInFlight = false;
        if (accepted)
            replyBar.input.clear();
    }

    // The file dialog stays open for as long as the user likes while the thread refreshes; a file
    // chosen while a request of the handler runs (which refuses an image meanwhile) waits for it
    // and goes out once the handler is free, unless the thread was left in between.
    function sendImage(fileUrl) {
        if (!root.visible || root.isClosed || root.currentTicketId <= 0)
            return;
        internal.waitingImage = fileUrl;
        internal.waitingImageTicketId = root.currentTicketId;
        root.sendWaitingImage();
    }

    function sendWaitingImage() {
        if (internal.waitingImage === "" || ticket.isLoading || ticket.isUploadingImage)
            return;
        const fileUrl = internal.waitingImage;
        const ticketId = internal.waitingImageTicketId;
        internal.waitingImage = "";
        if (!root.visible || root.isClosed || ticketId !== root.currentTicketId)
            return;
        ticket.createImageFollow(ticketId, fileUrl);
    }

    // Scrolls the thread for `event`: the page keys, wherever the keyboard is in the sheet. Other
    // keys go on.
    function scrollThread(event) {
        const origin = followsList.originY;
        const to = KeyboardRules.scrollTarget(event.key, event.modifiers, followsList.contentY - origin,
                                              followsList.height, followsList.contentHeight, 40, false);
        if (to === null)
            return;
        event.accepted = true;
        followsList.contentY = origin + to;
    }

    visible: root.position > 0
    Keys.onEscapePressed: root.close()
    Keys.onPressed: event => root.scrollThread(event)
    // Modal for the keyboard: Tab and Shift+Tab go round the sheet's own controls.
    readonly property bool keyboardFence: root.visible

    // A dialog to a screen reader, named by the ticket's subject; the list beneath leaves the
    // tree while the sheet covers it.
    Accessible.role: Accessible.Dialog
    Accessible.name: drawerTitle.text
    // The newest message shows on every opening: the same ticket opened again keeps its thread
    // (and where it was scrolled), and a thread that came in during the slide was placed before
    // the sheet had its final size.
    onOpenedChanged: {
        if (root.opened)
            scrollToEnd.restart();
    }

    // The slide of the toolkit's drawer; a pull with the pointer moves the sheet directly.
    Behavior on position {
        enabled: !pull.active
        SmoothedAnimation {
            velocity: 5
        }
    }

    FocusReturn {
        id: focusReturn
        sheet: root
    }

    QtObject {
        id: internal
        property var messages: []
        property bool replyInFlight: false
        // Asked to be open (the slide may still run).
        property bool shown: false
        // An image chosen while the handler was busy, and the ticket it was chosen for.
        property string waitingImage: ""
        property int waitingImageTicketId: 0
        property int refusedTicketId: 0
    }

    // The handler's running request ended: a waiting image goes out on the next turn, outside
    // the signal of the request that just ended.
    Connections {
        target: ticket

        function onIsLoadingChanged() {
            if (internal.waitingImage !== "" && !ticket.isLoading)
                Qt.callLater(root.sendWaitingImage);
        }

        function onIsUploadingImageChanged() {
            if (internal.waitingImage !== "" && !ticket.isUploadingImage)
                Qt.callLater(root.sendWaitingImage);
        }

        function onTicketDetailRefused(ticketId) {
            if (ticketId === root.currentTicketId)
                internal.refusedTicketId = ticketId;
        }
    }

    ListModel {
        id: threadModel
    }

    Timer {
        id: refreshTimer
        objectName: "refreshTimer"
        interval: 5000
        repeat: true
        running: root.visible && !root.isClosed && !ticket.isUploadingImage && !root.threadRefused
        // A tick that falls inside a running request of the handler waits for the next one, so
        // detail requests never pile up in nested waits.
        onTriggered: {
            if (root.currentTicketId > 0 && !ticket.isLoading)
                ticket.fetchTicketDetail(root.currentTicketId);
        }
    }

    // The end of the thread once the new messages are laid out.
    Timer {
        id: scrollToEnd
        objectName: "scrollToEndTimer"
        interval: 0
        onTriggered: followsList.positionViewAtEnd()
    }

    // The part of the page not yet covered during the slide: dimmed, and a press there closes the
    // sheet. It also keeps presses and the wheel from the page beneath.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.5 * root.position)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: root.close()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: panel
        objectName: "detailSheet"
        x: root.width * (1 - root.position)
        width: root.width
        height: root.height
        color: Theme.surfaceColor

        // Presses and the wheel between the sheet's controls stay on the sheet.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }

        // Pulled to the right it follows the pointer; let go past half way it closes, else it
        // slides back.
        DragHandler {
            id: pull
            target: null
            enabled: root.interactive || active
            xAxis.enabled: true
            yAxis.enabled: false
            onTranslationChanged: {
                if (active && root.width > 0)
                    root.position = Math.max(0, Math.min(1, 1 - translation.x / root.width));
            }
            onActiveChanged: {
                if (active)
                    return;
                if (root.position < 0.5)
                    root.close();
                else
                    root.position = 1;
            }
        }

        ColumnLayout {
            id: sheetContent
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                TicketQuietButton {
                    id: drawerBackButton
                    objectName: "drawerBackButton"
                    look: root.look
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    Accessible.name: Translations.t("close")
                    onClicked: root.close()

                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            source: "qrc:/icons/arrow-left.svg"
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                TicketStatusLabel {
                    objectName: "drawerStatus"
                    // Without a status to tell, a refused thread shows none rather than "Loading".
                    visible: root.hasDetail || !root.threadRefused
                    Layout.alignment: Qt.AlignVCenter
                    look: root.look
                    status: root.detail ? root.detail.status : undefined
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                spacing: 4

                PlainText {
                    objectName: "drawerTicketNumber"
                    width: parent.width
                    text: root.hasDetail ? "#" + root.detail.id : root.threadRefused ? "#" + root.currentTicketId : ""
                    color: Theme.mutedTextColor
                    font.pixelSize: root.look.metaFontSize
                }

                PlainText {
                    id: drawerTitle
                    objectName: "drawerTitle"
                    width: parent.width
                    heading: true
                    text: root.hasDetail && root.detail.subject ? String(root.detail.subject)
                          : Translations.t(root.threadRefused ? "error_fetch_failed" : "loading")
                    color: Theme.textColor
                    font.pixelSize: root.look.heroFontSize
                    font.weight: Theme.emphasisFontWeight
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.dividerColor
            }

            ListView {
                id: followsList
                objectName: "followsList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 12
                model: threadModel
                onCountChanged: scrollToEnd.restart()
                // One Tab stop, read message by message: Tab lands on the current message (the
                // newest, until Up and Down move it; see moveInThread), which the list holds as
                // the focus scope it is. The view follows the keyboard by itself only when asked.
                activeFocusOnTab: true
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: false
                Keys.onPressed: event => root.moveInThread(event)
                Accessible.role: Accessible.List
                Accessible.name: Translations.t("ticket_messages")

                // Over the list's own frame, not among its scrolling content: while the list has
                // no message to hand the keyboard to.
                FocusRing {
                    parent: followsList
                    control: followsList.count > 0 ? null : followsList
                    radius: root.look.rowRadius
                }

                delegate: TicketMessage {
                    objectName: "ticketMessage"
                    look: root.look
                    maxBubbleWidth: Support.maxBubbleWidth(followsList.width)
                    focus: ListView.isCurrentItem
                }
            }

            TicketReplyBar {
                id: replyBar
                objectName: "replyBar"
                Layout.fillWidth: true
                visible: !root.isClosed
                look: root.look
                replyInFlight: internal.replyInFlight
                imageWaiting: internal.waitingImage !== ""
                onReplyRequested: root.sendReply()
                onImageRequested: root.imageRequested()
            }

            PlainText {
                objectName: "closedNote"
                Layout.fillWidth: true
                visible: root.isClosed
                text: Translations.t("status_closed")
                color: root.look.statusClosedColor
                font.pixelSize: root.look.bodyFontSize
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
