import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// A refusal that offers the store instead of a plain message: a title, a message, "Cancel" and
// "Go to Store". Centred on the page it is declared in; modal, so nothing beneath reacts while it
// shows. Only its buttons and Escape close it.
Dialog {
    id: root

    property string titleText
    property string messageText
    // Prefix of the buttons' object names: "<prefix>CancelButton", "<prefix>StoreButton".
    property string namePrefix

    // "Go to Store" was chosen; the dialog has closed itself already.
    signal storeChosen

    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 420) - 48, 420)
    modal: true
    // Takes the keyboard when it opens, so that Escape closes it and Tab stays inside.
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: DialogCard {}

    DialogTitle {
        popup: root
        title: root.titleText
    }

    FocusReturn {
        popup: root
        initialFocus: cancelButton
    }

    // A child rather than the contentItem: the dialog takes its height from it, and the ids in it
    // are not deferred.
    ColumnLayout {
        width: parent.width
        spacing: 16

        PlainText {
            objectName: root.namePrefix + "Title"
            heading: true
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: root.titleText
            color: Theme.textColor
            font.pixelSize: Theme.emphasisFontSize
            font.weight: Theme.strongFontWeight
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        PlainText {
            objectName: root.namePrefix + "Message"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: root.messageText
            color: Theme.mutedTextColor
            font.pixelSize: Theme.bodyFontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            spacing: 12

            Button {
                id: cancelButton
                objectName: root.namePrefix + "CancelButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                hoverEnabled: true
                text: Translations.t("cancel")
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.close()

                FocusRing {}

                background: Rectangle {
                    radius: Theme.menuItemRadius
                    color: RowFill.color(false, cancelButton.hovered, cancelButton.down, Theme.surfaceColor)
                    border.width: 1
                    border.color: Theme.hairlineColor
                }
                contentItem: Text {
                    text: cancelButton.text
                    textFormat: Text.PlainText
                    color: Theme.textColor
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }

            AccentButton {
                id: storeButton
                objectName: root.namePrefix + "StoreButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                text: Translations.t("go_to_store")
                // White in both themes; the fills switch at once and the arrow stays.
                labelColor: "white"
                colorDuration: 0
                handCursor: false
                onClicked: {
                    root.close();
                    root.storeChosen();
                }
            }
        }
    }
}
