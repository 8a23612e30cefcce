import QtQuick
import QtQuick.Layouts

import appclient

// The frame of a route button under a hero: a rounded field that lightens under the pointer (no
// pressed look, no animation), a 24 x 24 slot for what leads the row, the label on one elided line
// and a chevron. The plan card's route selector and the empty state's placeholder both wear it; what
// the slot holds and what a click does are theirs.
Rectangle {
    id: frame

    // Prefix of the object names: "<prefix>Button", "<prefix>Label", "<prefix>Area".
    property string namePrefix
    property alias text: label.text
    // What leads the row, laid in the 24 x 24 slot.
    default property alias leading: slot.data

    signal activated

    objectName: namePrefix + "Button"
    radius: Theme.menuItemRadius
    color: area.containsMouse ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor
    border.width: 1
    border.color: Theme.hairlineColor

    // The keyboard reaches it; Space, Return and Enter press it through its press action.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.onPressAction: frame.activated()

    FocusRing {}

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Item {
            id: slot
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.alignment: Qt.AlignVCenter
        }

        Text {
            id: label
            objectName: frame.namePrefix + "Label"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            textFormat: Text.PlainText
            color: Theme.textColor
            font.pixelSize: 16
            font.weight: Theme.emphasisFontWeight
            elide: Text.ElideRight
        }

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 18
            implicitHeight: 18
            source: "qrc:/icons/chevron-right.svg"
            tint: Theme.mutedTextColor
        }
    }

    MouseArea {
        id: area
        objectName: frame.namePrefix + "Area"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: frame.activated()
    }
}
