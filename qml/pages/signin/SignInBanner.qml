import QtQuick
import QtQuick.Layouts

import appclient

// A message box of the sign-in card: the error banner, the success banner and the mismatch message
// share this look. The text is shown as plain text (it can come from the server), and the box
// grows with it; an empty text hides the box.
Rectangle {
    id: banner

    required property SignInView view
    property bool success: false
    property alias text: label.text
    // The object name of the text, as tests and the views' callers know it.
    property alias textObjectName: label.objectName

    Layout.fillWidth: true
    implicitHeight: label.implicitHeight + 22
    visible: label.text.length > 0
    radius: 16
    color: success ? view.successBackgroundColor : view.errorBackgroundColor
    border.width: 1
    border.color: success ? view.successBorderColor : view.errorBorderColor

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 11
        color: banner.success ? banner.view.successTextColor : banner.view.errorTextColor
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
    }
}
