import QtQuick
import QtQuick.Controls

import appclient

// The about dialog: modal, 360 wide, centred in the shell, which opens it with open().
Dialog {
    id: root

    modal: true
    width: 360
    anchors.centerIn: parent

    Label {
        anchors.centerIn: parent
        text: Translations.t("about_app")
        textFormat: Text.PlainText
    }
}
