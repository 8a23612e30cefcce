import QtQuick
import QtQuick.Controls

import appclient

// The website page (section 6) as the shell hosts it.
Item {
    id: root

    property bool active: false

    Label {
        anchors.centerIn: parent
        text: Translations.t("official_site_nav")
        textFormat: Text.PlainText
    }
}
