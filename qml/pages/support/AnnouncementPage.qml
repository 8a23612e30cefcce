import QtQuick
import QtQuick.Controls

import appclient

// The announcement page (section 5) as the shell hosts it.
Item {
    id: root

    property bool active: false

    // The announcement map of the row the user chose.
    signal announcementSelected(var item)

    // Loads the announcements unless they are already fetched; the shell may call it at any time.
    function ensureAnnouncementsLoaded() {
    }

    Label {
        anchors.centerIn: parent
        text: Translations.t("announcement")
        textFormat: Text.PlainText
    }
}
