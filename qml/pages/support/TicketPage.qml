import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs

import appclient

import "../../js/support.js" as Support

// The support section (section 2): the user's tickets in two tabs, the open ones and the closed
// ones, the form of a new ticket, and one ticket's conversation in a sheet. Every request and all
// ticket data belong to `ticket`; the page keeps only what it shows.
Item {
    id: root
    objectName: "ticketPage"

    // Written by the shell: the page is the section shown.
    property bool active: false
    property alias pendingPageRefresh: pageLoad.pending
    property alias manualRefreshInProgress: pageLoad.manualRefreshInProgress
    // -2 the tab of the tickets that are not closed, 4 the closed ones.
    property int statusFilter: -2
    readonly property var visibleTickets: Support.visibleTickets(root.ticketMaps(ticket.ticketCount), root.statusFilter)

    // The page's sizes, colours and status presentation, which its parts share through `look`.
    readonly property TicketLook look: TicketLook {}
    readonly property int rowRadius: look.rowRadius
    readonly property int rowHeight: look.rowHeight
    readonly property int controlHeight: look.controlHeight
    readonly property int titleFontSize: look.titleFontSize
    readonly property int bodyFontSize: look.bodyFontSize
    readonly property int metaFontSize: look.metaFontSize
    readonly property int heroFontSize: look.heroFontSize
    readonly property color statusActiveColor: look.statusActiveColor
    readonly property color statusClosedColor: look.statusClosedColor
    property real ticketHeaderHeight: controlHeight + 13

    // A method call carries no change signal: this is evaluated when the page is made and on every
    // tab change, not when a list arrives.
    readonly property bool currentTicketFilterFetched: ticket.hasFetchedTickets(root.backendTicketStatus(), 1, 50)
    readonly property bool showingPageLoading: pageLoad.covering

    readonly property bool showingEmptyState: visibleTickets.length === 0 && !ticket.isLoading

    // What picks the file of an image reply: anything with open() that hands the chosen file's
    // address to imageFileChosen(). The platform's file dialog unless a test puts another here.
    property var imageChooser: ticketImageDialog

    function ticketMaps(count) {
        const maps = [];
        for (let i = 0; i < count; ++i)
            maps.push(ticket.getTicket(i));
        return maps;
    }

    function statusText(status) {
        return root.look.statusText(status);
    }

    function statusColor(status) {
        return root.look.statusColor(status);
    }

    function rowBackground(isActive, isHovered, isDown) {
        return root.look.rowBackground(isActive, isHovered, isDown);
    }

    function backendTicketStatus() {
        return Support.backendStatus(root.statusFilter);
    }

    // A server fetch of the selected tab that bypasses the handler's cache.
    function refreshTickets() {
        root.pendingPageRefresh = false;
        ticket.fetchTickets(1, 50, root.backendTicketStatus());
    }

    // The shell calls this whenever the section is shown to a logged-in user.
    function ensureTicketsLoaded() {
        if (!auth.isLoggedIn) {
            root.pendingPageRefresh = false;
            return;
        }
        const status = root.backendTicketStatus();
        if (ticket.hasFetchedTickets(status, 1, 50)) {
            root.pendingPageRefresh = false;
            ticket.ensureTickets(1, 50, status);
            return;
        }
        pageLoad.schedule();
    }

    function manualRefreshTickets() {
        if (!auth.isLoggedIn || !pageLoad.requestReload())
            return;
        internal.manualFetchSent = false;
    }

    function showTicketFailure(error) {
        const key = Translations.errorKey(error);
        if (key === "error_auth_expired") {
            createTicketDialog.close();
            detailDrawer.close();
            ticketFlash.showError(Translations.t("error_auth_expired_title"), Translations.t("error_auth_expired"));
        } else if (key === "error_timeout" || key === "error_connection") {
            ticketFlash.showError(Translations.t("error_connection_restart_title"),
                                  Translations.t("error_connection_restart_message"));
        } else {
            ticketFlash.showError(Translations.t("ticket_operation_failed_title"), Translations.translateError(error));
        }
    }

    function openTicket(ticketId) {
        detailDrawer.showTicket(ticketId);
        ticket.fetchTicketDetail(ticketId);
        detailDrawer.open();
    }

    // The fields keep their text until the backend took the ticket.
    function submitNewTicket() {
        const title = createTicketDialog.subject;
        const content = createTicketDialog.content;
        if (title === "" || content === "")
            return;
        if (ticket.createTicket(title, content))
            createTicketDialog.clearFields();
    }

    function imageFileChosen(fileUrl) {
        detailDrawer.sendImage(fileUrl);
    }

    function chooseImage() {
        chooserFocus.rememberFrom(root);
        root.imageChooser.open();
    }

    onActiveChanged: {
        if (root.active) {
            root.ensureTicketsLoaded();
            return;
        }
        pageLoad.cancel();
        root.manualRefreshInProgress = false;
        detailDrawer.forget();
    }

    onStatusFilterChanged: {
        if (root.active)
            root.ensureTicketsLoaded();
    }

    onVisibleTicketsChanged: root.syncRowSlots()

    Component.onCompleted: {
        root.syncRowSlots();
        if (root.active)
            root.ensureTicketsLoaded();
    }

    // One slot per visible ticket; each row reads its ticket from visibleTickets by its index.
    function syncRowSlots() {
        const wanted = root.visibleTickets.length;
        if (rowSlots.count > wanted)
            rowSlots.remove(wanted, rowSlots.count - wanted);
        while (rowSlots.count < wanted)
            rowSlots.append({ slot: rowSlots.count });
        // The rows stand at once, as those of a replaced model would.
        ticketList.forceLayout();
    }

    ListModel {
        id: rowSlots
    }

    QtObject {
        id: internal
        // The pull's fetch went out (or found the handler busy): the end of the handler's running
        // request ends the pull too, whichever request that was.
        property bool manualFetchSent: false
    }

    PageLoad {
        id: pageLoad
        deferralTimerName: "deferredTicketsRefreshTimer"
        active: root.active
        hasData: root.currentTicketFilterFetched
        // The sheet's own requests (its detail, replies) keep the overlay down.
        loading: ticket.isLoading && !detailDrawer.visible
        // A busy handler without a list for the tab is asked again 280 ms later.
        onLoadDue: {
            const status = root.backendTicketStatus();
            if (ticket.isLoading && !ticket.hasFetchedTickets(status, 1, 50))
                pageLoad.loadLater();
            else
                ticket.ensureTickets(1, 50, status);
        }
        onReloadDue: {
            internal.manualFetchSent = true;
            if (!ticket.fetchTickets(1, 50, root.backendTicketStatus()))
                root.manualRefreshInProgress = false;
        }
    }

    FileDialog {
        id: ticketImageDialog
        objectName: "ticketImageDialog"
        title: Translations.t("ticket_upload_image")
        fileMode: FileDialog.OpenFile
        nameFilters: [Translations.t("ticket_image_files") + " (*.png *.jpg *.jpeg *.webp *.gif *.bmp *.tif *.tiff *.ico)"]
        onAccepted: {
            chooserFocus.giveBack();
            root.imageFileChosen(ticketImageDialog.selectedFile);
        }
        onRejected: chooserFocus.giveBack()
    }

    // The file dialog takes the keyboard while it is open; the control that opened it (the
    // image button) takes it back when it closes, whichever way.
    FocusReturn {
        id: chooserFocus
    }

    RowKeys {
        id: ticketKeys
        view: ticketList
    }

    ListView {
        id: ticketList
        objectName: "ticketList"
        anchors.fill: parent
        // Out of sight, and out of the keyboard's way, while the thread covers it.
        visible: !detailDrawer.opened
        clip: true
        spacing: 4
        boundsBehavior: Flickable.DragOverBounds
        model: rowSlots
        // Up, Down, Home and End go from the row that holds the keyboard (ticketKeys), not from
        // the list's current item.
        keyNavigationEnabled: false
        // No current row: a current row takes the keyboard from the tab that asked for its list.
        // A model replaced as a whole would make its first row current again, so the rows are
        // grown and shrunk one by one (rowSlots).
        currentIndex: -1

        // The header, rows and footer reach the page by id: a Bound file would say so, but Qt 6.4
        // creates neither the header nor the footer of a ListView in a Bound file.
        // qmllint disable unqualified
        header: TicketToolbar {
            objectName: "ticketToolbarHeader"
            width: ticketList.width
            look: root.look
            statusFilter: root.statusFilter
            onTabSelected: value => root.statusFilter = value
            onCreateRequested: createTicketDialog.open()
            onHeightChanged: root.ticketHeaderHeight = height
            Component.onCompleted: root.ticketHeaderHeight = height
        }

        delegate: TicketRow {
            id: ticketRow

            required property int index

            objectName: "ticketRow"
            width: ticketList.width
            look: root.look
            ticketData: root.visibleTickets[index] || ({})
            onOpenRequested: ticketId => root.openTicket(ticketId)
            Keys.onPressed: event => ticketKeys.handle(event, ticketRow.index)
            // A row the keyboard reaches scrolls into sight.
            onActiveFocusChanged: {
                if (ticketRow.activeFocus)
                    ticketList.positionViewAtIndex(ticketRow.index, ListView.Contain);
            }
        }

        footer: Item {
            objectName: "ticketEmptyState"
            width: ticketList.width
            height: root.showingEmptyState ? Math.max(160, ticketList.height - root.ticketHeaderHeight + 1) : 0

            PlainText {
                objectName: "noTicketsText"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 28
                visible: root.showingEmptyState
                text: Translations.t("no_tickets")
                color: Theme.mutedTextColor
                font.pixelSize: root.bodyFontSize
            }
        }
    }

    // qmllint enable unqualified
    PageLoadingOverlay {
        objectName: "ticketLoadingOverlay"
        active: root.showingPageLoading
    }

    PullToRefresh {
        id: ticketPullToRefresh
        objectName: "ticketPullToRefresh"
        targetFlickable: ticketList
        enabled: root.active && auth.isLoggedIn && !detailDrawer.visible && !createTicketDialog.opened
                 && !root.showingPageLoading
        refreshing: root.manualRefreshInProgress && ticket.isLoading
        onRefreshRequested: root.manualRefreshTickets()
    }

    FlashMessage {
        id: ticketFlash
        objectName: "ticketFlash"
        anchors.horizontalCenter: parent.horizontalCenter
        z: 80
    }

    CreateTicketDialog {
        id: createTicketDialog
        objectName: "createTicketDialog"
        look: root.look
        onAccepted: root.submitNewTicket()
        onRejected: createTicketDialog.clearFields()
    }

    // Over the list and its pull indicator, under the flash, so that a failure inside the open
    // thread is seen.
    TicketDetailDrawer {
        id: detailDrawer
        objectName: "detailDrawer"
        anchors.fill: parent
        z: 75
        look: root.look
        pageActive: root.active
        onImageRequested: root.chooseImage()
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn) {
                if (root.active)
                    root.ensureTicketsLoaded();
                return;
            }
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
            // What the previous account had open or typed is not left for the next one.
            createTicketDialog.close();
            createTicketDialog.clearFields();
            detailDrawer.forget();
            detailDrawer.clearReply();
        }
    }

    Connections {
        target: ticket

        function onTicketsChanged() {
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
        }

        function onIsLoadingChanged() {
            if (!ticket.isLoading && internal.manualFetchSent) {
                internal.manualFetchSent = false;
                root.manualRefreshInProgress = false;
            }
        }

        function onOperationFailed(error) {
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
            root.showTicketFailure(error);
        }

        function onTicketCreated(ticketId) {
            root.refreshTickets();
        }

        function onTicketDetailFetched() {
            detailDrawer.applyDetail(ticket.getDetailTicket());
        }

        function onFollowCreated() {
            if (detailDrawer.currentTicketId > 0)
                ticket.fetchTicketDetail(detailDrawer.currentTicketId);
        }
    }
}
