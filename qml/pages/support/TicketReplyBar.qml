import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The reply row of an open ticket: the image button, the text field and the send button. Return
// in the field sends like the button (the keypad's Enter does not). While an image is prepared
// and sent the row waits; while a text reply is under way the field is read-only.
RowLayout {
    id: root

    required property TicketLook look
    property bool replyInFlight: false
    // A chosen image waits for the handler to be free; it shows as an upload under way.
    property bool imageWaiting: false
    readonly property bool imageBusy: ticket.isUploadingImage || root.imageWaiting
    readonly property alias input: replyInput
    readonly property bool canReply: replyInput.text.trim() !== "" && !ticket.isUploadingImage && !root.replyInFlight

    signal replyRequested
    signal imageRequested

    spacing: 10

    TicketQuietButton {
        id: uploadImageButton
        objectName: "uploadImageButton"
        look: root.look
        Layout.preferredWidth: root.look.controlHeight
        Layout.preferredHeight: root.look.controlHeight
        enabled: !root.imageBusy && !ticket.isLoading
        Accessible.name: Translations.t("ticket_upload_image")
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: Translations.t("ticket_upload_image")
        onClicked: root.imageRequested()

        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                visible: !root.imageBusy
                source: "qrc:/icons/image-up.svg"
            }

            BusyIndicator {
                objectName: "uploadBusyIndicator"
                anchors.centerIn: parent
                width: 22
                height: 22
                padding: 0
                visible: root.imageBusy
                running: root.imageBusy
            }
        }
    }

    TextField {
        id: replyInput
        objectName: "replyInput"
        Layout.fillWidth: true
        Layout.preferredHeight: root.look.controlHeight
        enabled: !ticket.isUploadingImage
        readOnly: root.replyInFlight
        placeholderText: Translations.t("type_reply")
        placeholderTextColor: Theme.mutedTextColor
        color: Theme.textColor
        font.pixelSize: root.look.bodyFontSize
        selectByMouse: true
        leftPadding: 14
        rightPadding: 14
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        Accessible.name: Translations.t("type_reply")
        Keys.onReturnPressed: root.replyRequested()

        FieldDescription {
            field: replyInput
        }

        // Its fill alone hardly changes with the focus.
        FocusRing {
            radius: root.look.rowRadius
        }

        background: Rectangle {
            radius: root.look.rowRadius
            color: replyInput.activeFocus ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor

            Behavior on color {
                ColorAnimation {
                    duration: 120
                }
            }
        }
    }

    AccentButton {
        id: replyButton
        objectName: "replyButton"
        Layout.preferredWidth: 96
        Layout.preferredHeight: root.look.controlHeight
        text: Translations.t("reply")
        enabled: root.canReply
        // The button greys out as the reply leaves (and stays so once the field is emptied): the
        // keyboard goes on to the field, where the next reply is typed.
        onClicked: {
            if (replyButton.activeFocus)
                replyInput.forceActiveFocus(focusOrigin.keyboard ? Qt.TabFocusReason : Qt.OtherFocusReason);
            root.replyRequested();
        }
    }
}
