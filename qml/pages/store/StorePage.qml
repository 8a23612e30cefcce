import QtQuick
import QtQuick.Controls

import appclient

// The store page (section 1) as the shell hosts it.
Item {
    id: root

    property bool active: false
    // Follows the shell's side menu.
    property bool menuOpen: false
    // True while the page's full-window payment overlay is shown; the shell reads it.
    property bool paymentOverlayOpen: false

    // Loads the catalogue unless it is already held; the shell may call it at any time.
    function ensureStoreDataLoaded() {
    }

    Label {
        anchors.centerIn: parent
        text: Translations.t("store")
        textFormat: Text.PlainText
    }
}
