import QtQuick

import appclient

// A ticket's status as a coloured dot and its word.
Row {
    id: root

    required property TicketLook look
    property var status

    spacing: 6

    Accessible.role: Accessible.StaticText
    Accessible.name: root.look.statusText(root.status)

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: root.look.statusColor(root.status)
    }

    Text {
        objectName: "statusLabel"
        anchors.verticalCenter: parent.verticalCenter
        text: root.look.statusText(root.status)
        textFormat: Text.PlainText
        color: root.look.statusColor(root.status)
        font.pixelSize: root.look.metaFontSize
        font.weight: Theme.emphasisFontWeight
    }
}
