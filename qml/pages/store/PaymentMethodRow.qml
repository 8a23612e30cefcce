import QtQuick
import QtQuick.Controls

import appclient

// One payment method in the checkout sheet: its icon (or a glyph while there is none), its title
// and, on the chosen row, a check mark. A click only asks for the method; the host decides. One of
// several: a radio button to a screen reader, checked on the chosen method.
RadioButton {
    id: root

    property bool selected: false
    property string title: ""
    property string glyph: ""
    property string iconUrl: ""
    property int radius: Theme.menuItemRadius

    leftPadding: 12
    rightPadding: 16
    hoverEnabled: true
    checkable: false
    autoExclusive: false
    checked: root.selected
    indicator: null
    contentItem: null
    text: root.title

    Accessible.role: Accessible.RadioButton
    Accessible.name: root.title
    Accessible.checkable: true
    Accessible.checked: root.selected

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        radius: root.radius
    }

    background: Rectangle {
        radius: root.radius
        color: RowFill.color(root.selected, root.hovered, root.down)
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        spacing: 14

        Item {
            width: 36
            height: 36
            anchors.verticalCenter: parent.verticalCenter

            Image {
                id: methodIcon
                objectName: "paymentIcon"
                anchors.fill: parent
                anchors.margins: 2
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                cache: true
                source: root.iconUrl
                sourceSize.width: 64
                sourceSize.height: 64
                visible: root.iconUrl !== "" && status === Image.Ready
            }

            Text {
                objectName: "paymentGlyph"
                anchors.centerIn: parent
                visible: !methodIcon.visible
                text: root.glyph
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Theme.emphasisFontWeight
                color: root.selected ? Theme.accentColor : Theme.mutedTextColor
            }
        }

        Text {
            objectName: "paymentMethodTitle"
            width: parent.width - 36 - parent.spacing - (checkMark.visible ? checkMark.width + parent.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.bodyFontSize
            font.weight: root.selected ? Theme.emphasisFontWeight : Theme.bodyFontWeight
            color: root.selected ? Theme.accentColor : Theme.textColor
        }

        AppIcon {
            id: checkMark
            objectName: "paymentCheck"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.selected
            width: 18
            height: 18
            source: "qrc:/icons/check.svg"
            tint: Theme.accentColor
        }
    }
}
