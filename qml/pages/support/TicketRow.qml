import QtQuick
import QtQuick.Layouts

import appclient

// One ticket of the list: its title and number, and its status at the right. A click opens it.
Item {
    id: root

    required property TicketLook look
    required property var ticketData

    signal openRequested(int ticketId)

    function open() {
        root.openRequested(Number(root.ticketData.id));
    }

    implicitHeight: look.rowHeight

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: subjectLabel.text + ", #" + root.ticketData.id + ", " + root.look.statusText(root.ticketData.status)
    Accessible.onPressAction: root.open()

    FocusRing {
        radius: root.look.rowRadius
    }

    Rectangle {
        objectName: "rowBg"
        anchors.fill: parent
        radius: root.look.rowRadius
        color: root.look.rowBackground(false, ticketMouseArea.containsMouse, ticketMouseArea.pressed)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                id: subjectLabel
                objectName: "ticketSubject"
                width: parent.width
                text: root.ticketData.subject === undefined ? "" : String(root.ticketData.subject)
                textFormat: Text.PlainText
                color: Theme.textColor
                font.pixelSize: root.look.bodyFontSize
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Text {
                objectName: "ticketNumber"
                width: parent.width
                text: "#" + root.ticketData.id
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: root.look.metaFontSize
            }
        }

        TicketStatusLabel {
            Layout.alignment: Qt.AlignVCenter
            look: root.look
            status: root.ticketData.status
            // The row's name says it already.
            Accessible.ignored: true
        }
    }

    MouseArea {
        id: ticketMouseArea
        objectName: "ticketMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open()
    }
}
