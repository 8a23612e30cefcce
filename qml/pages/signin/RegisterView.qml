import QtQuick
import QtQuick.Controls

import appclient

// The registration view as the shell hosts it: active while it is shown; it asks for the log-in
// view by signal.
Item {
    id: root

    property bool active: false

    signal navigateToLogin

    Label {
        anchors.centerIn: parent
        text: Translations.t("create_account")
        textFormat: Text.PlainText
    }
}
