import QtQuick
import QtQuick.Layouts

import appclient

// The label above a sign-in field; it shows the same text as the field's placeholder.
Text {
    required property SignInView view

    Layout.fillWidth: true
    horizontalAlignment: Text.AlignLeft
    color: view.textColor
    font.pixelSize: view.labelFontSize
    font.weight: Theme.bodyFontWeight
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
}
