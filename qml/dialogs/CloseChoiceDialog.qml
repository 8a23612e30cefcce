import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// Asks what closing the window should do: hide to the tray (preselected) or exit, optionally
// remembering the answer as the close behaviour.
Dialog {
    id: root

    // "tray" or "exit", with whether to remember it.
    signal chosen(string behavior, bool remember)

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 36 : 320, 320)
    title: Translations.t("close_behavior")
    standardButtons: Dialog.Ok | Dialog.Cancel

    onAboutToShow: {
        trayChoice.checked = true;
        rememberChoice.checked = false;
    }
    onAccepted: root.chosen(trayChoice.checked ? "tray" : "exit", rememberChoice.checked)

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        RadioButton {
            id: trayChoice
            text: Translations.t("minimize_to_tray")
        }
        RadioButton {
            text: Translations.t("exit_application")
        }
        CheckBox {
            id: rememberChoice
            text: Translations.t("remember_close_choice")
        }
    }
}
