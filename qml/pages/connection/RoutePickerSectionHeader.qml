import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/connectionRules.js" as ConnectionRules

// The header of a section of the route picker: the VIP routes under a crown in the accent colour,
// every other section as the standard routes under a globe.
Item {
    id: header

    property string section
    readonly property bool vip: section === "vip"

    objectName: "nodePickerSection_" + section
    height: visible ? 54 : 0

    Accessible.role: Accessible.Heading
    Accessible.name: sectionTitle.text

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 12
        anchors.bottomMargin: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            spacing: 10

            AppIcon {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 18
                implicitHeight: 18
                source: header.vip ? "qrc:/icons/crown.svg" : "qrc:/icons/globe.svg"
                tint: header.vip ? Theme.accentColor : Theme.mutedTextColor
            }

            Text {
                id: sectionTitle
                objectName: "nodePickerSectionTitle"
                Layout.alignment: Qt.AlignVCenter
                text: Translations.t(ConnectionRules.routeSectionKey(header.section))
                textFormat: Text.PlainText
                color: header.vip ? Theme.accentColor : Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize + 1
                font.weight: Theme.emphasisFontWeight
            }

            Item {
                Layout.fillWidth: true
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: header.vip ? Theme.accentColor : Theme.dividerColor
            opacity: header.vip ? 0.85 : 1
        }
    }

    // Hover over a header shows the arrow, not the hand of the rows around it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ArrowCursor
    }
}
