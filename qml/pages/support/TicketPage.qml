import QtQuick
import QtQuick.Controls

import appclient

// The support ticket page (section 2) as the shell hosts it.
Item {
    id: root

    property bool active: false

    // Loads the ticket list unless it is already fetched; the shell may call it at any time.
    function ensureTicketsLoaded() {
    }

    Label {
        anchors.centerIn: parent
        text: Translations.t("tickets")
        textFormat: Text.PlainText
    }
}
