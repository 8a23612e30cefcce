import QtQuick
import QtQuick.Controls

import appclient

// The password-reset view as the shell hosts it: active while it is shown, in the mode the shell
// sets ("email" or "phone"); it asks for the other mode and for the log-in view by signal.
Item {
    id: root

    property bool active: false
    property string resetMode: "email"

    signal resetModeChangeRequested(string mode)
    signal navigateToLogin

    Label {
        anchors.centerIn: parent
        text: Translations.t("reset_password")
        textFormat: Text.PlainText
    }
}
