import QtQuick
import QtQuick.Controls

import appclient

// One option row of the close-choice screen: a ring that fills when the row is selected, and its
// label. The host decides which row is selected.
RadioButton {
    id: option

    implicitHeight: 44
    leftPadding: 12
    hoverEnabled: true
    // The host sets `checked` from its own choice; a click only reports the row.
    autoExclusive: false
    checkable: false

    Accessible.role: Accessible.RadioButton
    Accessible.name: option.text
    Accessible.checkable: true
    Accessible.checked: option.checked

    indicator: null

    FocusRing {}

    background: Rectangle {
        radius: Theme.menuItemRadius
        color: RowFill.color(false, option.hovered, option.down)

        Behavior on color {
            ColorAnimation {
                duration: 120
            }
        }
    }

    contentItem: Row {
        spacing: 10

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: Theme.contentBackgroundColor
            border.width: 2
            border.color: option.checked ? Theme.accentColor : Theme.dividerColor

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: option.checked
                color: Theme.accentColor
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: option.text
            textFormat: Text.PlainText
            color: option.checked ? Theme.accentColor : Theme.textColor
            font.pixelSize: Theme.bodyFontSize
            font.weight: option.checked ? Theme.emphasisFontWeight : Theme.bodyFontWeight
        }
    }
}
