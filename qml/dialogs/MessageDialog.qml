import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The window's modal notice: a title, a text and OK. A new notice replaces the one on screen.
Popup {
    id: messageDialog
    objectName: "messageDialog"

    property string messageTitle: Translations.t("notice")
    property string messageText: ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 0) - 36, 340)
    modal: true
    focus: true
    padding: 0
    implicitHeight: content.implicitHeight
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: DialogCard {}

    DialogTitle {
        popup: messageDialog
        title: messageDialog.messageTitle
    }

    FocusReturn {
        popup: messageDialog
        initialFocus: okButton
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            Layout.topMargin: 16
            Layout.bottomMargin: 14
            spacing: 10

            PlainText {
                objectName: "messageDialogTitle"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                heading: true
                text: messageDialog.messageTitle
                color: Theme.textColor
                font.pixelSize: Theme.emphasisFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DialogCloseButton {
                objectName: "messageDialogCloseButton"
                onClicked: messageDialog.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.dividerColor
        }

        PlainText {
            objectName: "messageDialogText"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 18
            Layout.bottomMargin: 18
            text: messageDialog.messageText
            color: Theme.mutedTextColor
            font.pixelSize: Theme.bodyFontSize
            lineHeight: 1.25
            wrapMode: Text.Wrap
        }

        AccentButton {
            id: okButton
            objectName: "messageDialogOkButton"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 18
            text: Translations.t("ok")
            onClicked: messageDialog.close()
        }
    }
}
