pragma ComponentBehavior: Bound

import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/support.js" as Support

// One ticket's conversation in a sheet over the page: number, title and status, the thread of the
// user's and the staff's messages, and, while the ticket is open, the reply row. While it is shown
// for an open ticket it fetches the ticket again every 5 s.
Drawer {
    id: root

    required property TicketLook look
    // The page is the section shown; only then may the sheet be dragged closed.
    property bool pageActive: false
    property int currentTicketId: 0
    property var detail: ticket.getDetailTicket()
    readonly property bool hasDetail: !!detail && detail.id !== undefined && detail.id > 0
    readonly property bool isClosed: hasDetail && Number(detail.status) === Support.closedStatus

    // The user asked to send an image; the page picks the file and calls sendImage().
    signal imageRequested

    // Shows `ticketId`; what the sheet showed before stays only when it is that same ticket, so
    // a failed fetch never leaves another ticket (or another account's) under this number.
    function showTicket(ticketId) {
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
    // decoded images), the rest are replaced.
    function syncThread() {
        const fresh = root.hasDetail ? Support.conversation(root.detail, ticket.getFollows()) : [];
        const keep = Support.sharedPrefixLength(internal.messages, fresh);
        if (threadModel.count > keep)
            threadModel.remove(keep, threadModel.count - keep);
        for (let i = keep; i < fresh.length; ++i)
            threadModel.append(fresh[i]);
        internal.messages = fresh;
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

    function sendImage(fileUrl) {
        if (!root.visible || root.isClosed || root.currentTicketId <= 0)
            return;
        ticket.createImageFollow(root.currentTicketId, fileUrl);
    }

    edge: Qt.RightEdge
    modal: true
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    interactive: root.pageActive && root.opened
    dragMargin: 0
    // The newest message shows on every opening: the same ticket opened again keeps its thread
    // (and where it was scrolled), and a thread that came in during the slide was placed before
    // the sheet had its final size.
    onOpened: scrollToEnd.restart()

    background: Rectangle {
        color: Theme.surfaceColor
    }

    QtObject {
        id: internal
        property var messages: []
        property bool replyInFlight: false
    }

    ListModel {
        id: threadModel
    }

    Timer {
        id: refreshTimer
        objectName: "refreshTimer"
        interval: 5000
        repeat: true
        running: root.visible && !root.isClosed && !ticket.isUploadingImage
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
        interval: 0
        onTriggered: followsList.positionViewAtEnd()
    }

    ColumnLayout {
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

            Text {
                objectName: "drawerTicketNumber"
                width: parent.width
                text: root.hasDetail ? "#" + root.detail.id : ""
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: root.look.metaFontSize
            }

            Text {
                objectName: "drawerTitle"
                width: parent.width
                text: root.hasDetail && root.detail.subject ? String(root.detail.subject) : Translations.t("loading")
                textFormat: Text.PlainText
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

            delegate: TicketMessage {
                objectName: "ticketMessage"
                look: root.look
                maxBubbleWidth: Support.maxBubbleWidth(followsList.width)
            }
        }

        TicketReplyBar {
            id: replyBar
            objectName: "replyBar"
            Layout.fillWidth: true
            visible: !root.isClosed
            look: root.look
            replyInFlight: internal.replyInFlight
            onReplyRequested: root.sendReply()
            onImageRequested: root.imageRequested()
        }

        Text {
            objectName: "closedNote"
            Layout.fillWidth: true
            visible: root.isClosed
            text: Translations.t("status_closed")
            textFormat: Text.PlainText
            color: root.look.statusClosedColor
            font.pixelSize: root.look.bodyFontSize
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
