import QtQuick
import QtQuick.Layouts

import appclient

// One link of an announcement, offered after its text: its words in the link colour beside the
// external-link mark. Tab reaches it, Return, Enter and Space open it (its press action), a click
// too; a screen reader meets a link, named by its words, with its address as the description.
Item {
    id: root

    required property string address
    required property string text

    signal activated(string address)

    implicitHeight: Math.max(32, label.implicitHeight + 12)

    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Accessible.description: root.address
    Accessible.onPressAction: root.activated(root.address)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: RowFill.color(false, linkArea.containsMouse, linkArea.pressed)
    }

    FocusRing {
        radius: 8
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 16
            implicitHeight: 16
            source: "qrc:/icons/external-link.svg"
            tint: Theme.accentColor
        }

        Text {
            id: label
            objectName: "announcementLinkText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.text
            // Words from the backend: never markup.
            textFormat: Text.PlainText
            color: Theme.accentColor
            font.pixelSize: Theme.bodyFontSize
            font.underline: true
            elide: Text.ElideRight
        }
    }

    MouseArea {
        id: linkArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated(root.address)
    }
}
