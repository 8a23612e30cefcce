pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

import "../../js/support.js" as Support

// The announcement section (section 5): the titles of the user's announcements in one card, pinned
// ones first; a click hands the announcement to the shell, whose dialog shows it. The list is the
// announcement handler's; the page loads it when shown unless the handler holds it for this user.
Item {
    id: root
    objectName: "announcementPage"

    // Written by the shell: the page is the section shown.
    property bool active: false
    property alias pendingPageRefresh: pageLoad.pending
    property alias manualRefreshInProgress: pageLoad.manualRefreshInProgress
    property string errorMessage: ""

    readonly property int sectionSpacing: 14
    readonly property int cardRadius: 14
    readonly property int rowHeight: 58
    readonly property int bodySize: Theme.bodyFontSize
    readonly property int metaSize: Theme.metaFontSize
    readonly property bool showingPageLoading: pageLoad.covering

    signal announcementSelected(var item)

    function announcementTitle(item, index) {
        return Support.announcementTitle(item, index, Translations.t("announcement"));
    }

    function rowBackground(isHovered, isDown) {
        return RowFill.color(false, isHovered, isDown);
    }

    // The map of row `index`, read again on every list change: a refreshed list of the same
    // length must not keep showing the old titles.
    function pageAnnouncement(index, revision) {
        return announcement.getPageAnnouncement(index);
    }

    // The shell calls this whenever the section is shown to a logged-in user.
    function ensureAnnouncementsLoaded() {
        if (!auth.isLoggedIn) {
            root.pendingPageRefresh = false;
            root.errorMessage = "";
            return;
        }
        if (announcement.hasFetchedPageAnnouncements) {
            root.pendingPageRefresh = false;
            root.errorMessage = "";
            announcement.ensurePageAnnouncements();
            return;
        }
        pageLoad.schedule();
    }

    function manualRefreshAnnouncements() {
        if (!auth.isLoggedIn || !pageLoad.requestReload())
            return;
        root.errorMessage = "";
    }

    function showAnnouncementFailure(error) {
        const key = Translations.errorKey(error);
        const message = key !== "" ? Translations.t(key) : Translations.translateError(error);
        if (key === "error_auth_expired") {
            root.errorMessage = "";
            announcementFlash.showError(Translations.t("error_auth_expired_title"), message);
        } else if (key === "error_timeout" || key === "error_connection") {
            root.errorMessage = "";
            announcementFlash.showError(Translations.t("error_connection_restart_title"),
                                        Translations.t("error_connection_restart_message"));
        } else {
            root.errorMessage = message;
        }
    }

    onActiveChanged: {
        if (root.active) {
            root.ensureAnnouncementsLoaded();
            return;
        }
        pageLoad.cancel();
        root.manualRefreshInProgress = false;
    }

    Component.onCompleted: {
        if (root.active)
            root.ensureAnnouncementsLoaded();
    }

    QtObject {
        id: internal
        property int revision: 0
    }

    PageLoad {
        id: pageLoad
        deferralTimerName: "deferredAnnouncementsTimer"
        active: root.active
        hasData: announcement.hasFetchedPageAnnouncements
        loading: announcement.isLoading
        // A busy handler without the account's list is asked again 280 ms later.
        onLoadDue: {
            if (announcement.isLoading && !announcement.hasFetchedPageAnnouncements)
                pageLoad.loadLater();
            else
                announcement.ensurePageAnnouncements();
        }
        onReloadDue: {
            if (!announcement.fetchPageAnnouncements())
                root.manualRefreshInProgress = false;
        }
    }

    // Up, Down, Home and End go from announcement to announcement.
    RowKeys {
        id: announcementKeys
        repeater: announcementRows
    }

    Flickable {
        id: announcementFlickable
        objectName: "announcementFlickable"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        contentWidth: width
        contentHeight: content.implicitHeight

        ColumnLayout {
            id: content
            width: announcementFlickable.width
            spacing: root.sectionSpacing

            PlainText {
                objectName: "announcementErrorText"
                Layout.fillWidth: true
                visible: root.errorMessage !== ""
                text: root.errorMessage
                color: Theme.dangerColor
                font.pixelSize: root.metaSize
                wrapMode: Text.WordWrap
            }

            PlainText {
                objectName: "announcementLoadingText"
                Layout.fillWidth: true
                visible: announcement.isLoading && announcement.pageAnnouncementCount === 0 && !root.showingPageLoading
                text: Translations.t("fetching")
                color: Theme.mutedTextColor
                font.pixelSize: root.bodySize
                horizontalAlignment: Text.AlignHCenter
                topPadding: 32
            }

            PlainText {
                objectName: "announcementEmptyText"
                Layout.fillWidth: true
                visible: !announcement.isLoading && announcement.pageAnnouncementCount === 0 && root.errorMessage === ""
                text: Translations.t("no_available_announcements")
                color: Theme.mutedTextColor
                font.pixelSize: root.bodySize
                horizontalAlignment: Text.AlignHCenter
                topPadding: 32
            }

            Rectangle {
                id: card
                objectName: "announcementCard"
                Layout.fillWidth: true
                Layout.preferredHeight: rows.implicitHeight
                visible: announcement.pageAnnouncementCount > 0
                radius: root.cardRadius
                color: Theme.surfaceColor

                Column {
                    id: rows
                    width: parent.width

                    Repeater {
                        id: announcementRows
                        model: announcement.pageAnnouncementCount

                        delegate: AnnouncementRow {
                            objectName: "announcementRow"
                            width: rows.width
                            height: root.rowHeight
                            count: announcement.pageAnnouncementCount
                            cornerRadius: root.cardRadius
                            fill: root.rowBackground(hovered, pressed)
                            item: root.pageAnnouncement(index, internal.revision)
                            title: root.announcementTitle(item, index)
                            onSelected: item => root.announcementSelected(item)
                            Keys.onPressed: event => announcementKeys.handle(event, index)
                        }
                    }
                }

                // The outline over the rows.
                Rectangle {
                    anchors.fill: parent
                    radius: root.cardRadius
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.dividerColor
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 8
            }
        }
    }

    PullToRefresh {
        objectName: "announcementPullToRefresh"
        targetFlickable: announcementFlickable
        enabled: root.active && auth.isLoggedIn && !root.showingPageLoading
        refreshing: root.manualRefreshInProgress && announcement.isLoading
        onRefreshRequested: root.manualRefreshAnnouncements()
    }

    PageLoadingOverlay {
        objectName: "announcementLoadingOverlay"
        active: root.showingPageLoading
    }

    FlashMessage {
        id: announcementFlash
        objectName: "announcementFlash"
        anchors.horizontalCenter: parent.horizontalCenter
        z: 80
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn)
                return;
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
            root.errorMessage = "";
        }

        function onLoginSucceeded() {
            if (root.active)
                root.ensureAnnouncementsLoaded();
        }

        function onSessionRestored() {
            if (root.active)
                root.ensureAnnouncementsLoaded();
        }
    }

    Connections {
        target: announcement

        function onOperationFailed(error) {
            if (!root.active)
                return;
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
            root.showAnnouncementFailure(error);
        }

        function onPageAnnouncementsChanged() {
            internal.revision++;
            root.errorMessage = "";
            root.pendingPageRefresh = false;
            root.manualRefreshInProgress = false;
        }
    }
}
