import QtQuick

import appclient

// One announcement of the page's card: its title, and a click hands it to the shell. The card's
// first and last rows round their outer corners (composed: one corner radius for all four, and a
// square half over the corners that stay square).
Item {
    id: root

    required property int index
    required property int count
    required property var item
    property real cornerRadius: 14
    property string title: ""

    signal selected(var item)

    readonly property bool isFirst: index === 0
    readonly property bool isLast: index === count - 1
    readonly property bool hovered: rowArea.containsMouse
    readonly property bool pressed: rowArea.pressed
    // The page decides the fill from the two.
    property color fill: RowFill.color(false, hovered, pressed)

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.selected(root.item)

    FocusRing {
        radius: root.isFirst || root.isLast ? root.cornerRadius : 4
    }

    Rectangle {
        anchors.fill: parent
        radius: root.isFirst || root.isLast ? root.cornerRadius : 0
        color: root.fill
    }

    // Squares the bottom corners of a first row and the top corners of a last row.
    Rectangle {
        visible: root.isFirst !== root.isLast
        anchors.left: parent.left
        anchors.right: parent.right
        y: root.isFirst ? parent.height / 2 : 0
        height: parent.height / 2
        color: root.fill
    }

    Rectangle {
        visible: !root.isFirst
        width: parent.width
        height: 1
        color: Theme.dividerColor
    }

    Text {
        objectName: "announcementTitle"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: root.title
        // Titles come from the backend: shown as written, never as markup that could load images.
        textFormat: Text.PlainText
        color: Theme.textColor
        font.pixelSize: Theme.bodyFontSize
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    MouseArea {
        id: rowArea
        objectName: "announcementMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.selected(root.item)
    }
}
