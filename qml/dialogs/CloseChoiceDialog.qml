import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// Asks what closing the window should do: hide to the tray or exit, optionally remembered. It
// covers the whole window above everything else, and only the program closes it: Escape and
// presses beside the card do nothing.
Popup {
    id: closeChoiceOverlay
    objectName: "closeChoiceOverlay"

    // "tray" or "exit": the option shown selected; the host keeps the choice.
    property string selectedBehavior: "tray"
    property alias rememberChoice: rememberCloseChoice.checked

    signal behaviorSelected(string behavior)
    signal dismissRequested
    signal confirmRequested

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    z: 100000
    modal: true
    dim: false
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        color: Theme.appBackgroundColor
    }

    DialogTitle {
        popup: closeChoiceOverlay
        title: titleText.text
    }

    FocusReturn {
        popup: closeChoiceOverlay
        initialFocus: okButton
    }

    Item {
        anchors.fill: parent

        // Nothing beneath the screen reacts, whatever the pointer does beside the card.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
        }

        DialogCard {
            anchors.centerIn: parent
            width: Math.min(parent.width - 36, 344)
            height: column.implicitHeight + 36

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 18
                spacing: 14

                Item {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(36, titleText.implicitHeight)

                    PlainText {
                        id: titleText
                        anchors.centerIn: parent
                        width: parent.width - 80
                        heading: true
                        text: Translations.t("close_behavior")
                        color: Theme.textColor
                        font.pixelSize: Theme.emphasisFontSize
                        font.weight: Theme.emphasisFontWeight
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    DialogCloseButton {
                        objectName: "closeChoiceDismissButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 36
                        implicitHeight: 36
                        iconSize: 18
                        animated: true
                        onClicked: closeChoiceOverlay.dismissRequested()
                    }
                }

                CloseChoiceOption {
                    objectName: "minimizeToTrayOption"
                    Layout.fillWidth: true
                    text: Translations.t("minimize_to_tray")
                    checked: closeChoiceOverlay.selectedBehavior !== "exit"
                    onClicked: closeChoiceOverlay.behaviorSelected("tray")
                }
                CloseChoiceOption {
                    objectName: "exitAppOption"
                    Layout.fillWidth: true
                    text: Translations.t("exit_application")
                    checked: closeChoiceOverlay.selectedBehavior === "exit"
                    onClicked: closeChoiceOverlay.behaviorSelected("exit")
                }

                CheckBox {
                    id: rememberCloseChoice
                    objectName: "rememberCloseChoice"
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    leftPadding: 0
                    text: Translations.t("remember_close_choice")
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: rememberCloseChoice.text
                    Accessible.checkable: true
                    Accessible.checked: rememberCloseChoice.checked

                    FocusRing {
                        radius: Theme.menuItemRadius
                    }

                    indicator: Rectangle {
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 20
                        implicitHeight: 20
                        radius: 5
                        color: rememberCloseChoice.checked ? Theme.accentColor : Theme.contentBackgroundColor
                        border.width: 1
                        border.color: rememberCloseChoice.checked ? Theme.accentColor : Theme.dividerColor

                        AppIcon {
                            anchors.centerIn: parent
                            width: 14
                            height: 14
                            visible: rememberCloseChoice.checked
                            source: "qrc:/icons/check.svg"
                            tint: Theme.darkMode ? "#0b1322" : "white"
                        }
                    }
                    contentItem: Text {
                        leftPadding: 42
                        text: rememberCloseChoice.text
                        textFormat: Text.PlainText
                        color: Theme.mutedTextColor
                        font.pixelSize: Theme.bodyFontSize
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                    }
                }

                AccentButton {
                    id: okButton
                    objectName: "closeChoiceOkButton"
                    Layout.fillWidth: true
                    text: Translations.t("ok")
                    onClicked: closeChoiceOverlay.confirmRequested()
                }
            }
        }
    }
}
