import QtQuick
import QtQuick.Controls

import appclient

// The language page (section 4) as the shell hosts it.
Item {
    id: root

    property bool active: false

    Label {
        anchors.centerIn: parent
        text: Translations.t("language")
        textFormat: Text.PlainText
    }
}
