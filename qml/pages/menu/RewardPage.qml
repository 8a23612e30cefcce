import QtQuick
import QtQuick.Controls

import appclient

// The reward page (section 3) as the shell hosts it.
Item {
    id: root

    property bool active: false

    signal loginRequested
    signal openStoreRequested

    Label {
        anchors.centerIn: parent
        text: Translations.t("rewards")
        textFormat: Text.PlainText
    }
}
