import QtQuick
import QtQuick.Controls

import appclient

// The log-in view as the shell hosts it: no active flag (it learns from its own visibility that
// it is shown); it asks for the registration and password-reset views by signal.
Item {
    id: root

    signal navigateToRegister
    // "phone" while the view is in telephone log-in mode, else "email".
    signal navigateToResetPassword(string mode)

    Label {
        anchors.centerIn: parent
        text: Translations.t("login")
        textFormat: Text.PlainText
    }
}
