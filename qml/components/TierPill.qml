import QtQuick
import QtQuick.Layouts

import appclient

// The plan's tier as the plan cards show it: its name in the accent colour on a pill of the active
// fill, behind a crown for the paid tiers. The cards without a plan show "no plan" in it.
Rectangle {
    id: pill

    property alias text: label.text
    property bool crowned: false
    // The parts' object names start with it: <namePrefix>Crown, <namePrefix>Text, and the row's
    // <namePrefix>Row unless the user names it.
    property string namePrefix: "tier"
    property string rowName: pill.namePrefix + "Row"

    Layout.preferredWidth: row.implicitWidth + 18
    Layout.preferredHeight: 28
    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
    radius: height / 2
    color: Theme.activeBackgroundColor

    RowLayout {
        id: row
        objectName: pill.rowName
        anchors.centerIn: parent
        spacing: 5

        AppIcon {
            objectName: pill.namePrefix + "Crown"
            implicitWidth: 14
            implicitHeight: 14
            visible: pill.crowned
            source: "qrc:/icons/crown.svg"
            tint: Theme.accentColor
        }

        Text {
            id: label
            objectName: pill.namePrefix + "Text"
            textFormat: Text.PlainText
            color: Theme.accentColor
            font.pixelSize: Theme.bodyFontSize
            font.weight: Theme.emphasisFontWeight
            elide: Text.ElideRight
        }
    }
}
