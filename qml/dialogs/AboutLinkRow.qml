import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// A link of the About dialog: its label and a chevron, a hover fill, the pointing hand. What it
// opens is the dialog's business: a click only emits clicked(). A button to a screen reader, which
// can press it (an item delegate offers it no press), with an item delegate's paddings.
Button {
    id: linkRow

    implicitHeight: 44
    hoverEnabled: true
    padding: 12
    horizontalPadding: 12
    Accessible.role: Accessible.Button
    Accessible.name: linkRow.text

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        radius: 8
    }

    background: Rectangle {
        radius: 8
        // A pressed row has no colour of its own.
        color: RowFill.color(false, linkRow.hovered, false)
    }

    contentItem: RowLayout {
        spacing: 0

        Text {
            objectName: "linkLabel"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.alignment: Qt.AlignVCenter
            text: linkRow.text
            textFormat: Text.PlainText
            color: Theme.textColor
            font.pixelSize: Theme.bodyFontSize
            elide: Text.ElideRight
        }

        AppIcon {
            Layout.rightMargin: 8
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 16
            implicitHeight: 16
            source: "qrc:/icons/chevron-right.svg"
            tint: Theme.mutedTextColor
        }
    }
}
