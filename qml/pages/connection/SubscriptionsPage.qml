import QtQuick
import QtQuick.Controls

import appclient

// The connection page (section 0) as the shell hosts it.
Item {
    id: root

    property bool active: false
    // Set by the shell right before each background fetch: the next fetch failure is not shown.
    property bool suppressNextFetchFailure: false

    // Both texts already translated.
    signal showMessage(string title, string text)
    signal loginRequested
    signal openStoreRequested

    // Loads the subscriptions unless they are already fetched; the shell may call it at any time.
    function ensureSubscriptionsLoaded() {
    }

    Label {
        anchors.centerIn: parent
        text: Translations.t("connect")
        textFormat: Text.PlainText
    }
}
