import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// One line of the checkout sheet's breakdown: a label at the left, an amount at the right edge,
// and an optional busy indicator beside the amount while it is being worked out.
RowLayout {
    id: root

    property string label: ""
    property string value: ""
    property color valueColor: Theme.textColor
    // Closing lines (total, remaining points) stand larger than the breakdown above them.
    property bool closing: false
    property bool busy: false

    spacing: 8

    Accessible.role: Accessible.StaticText
    Accessible.name: root.label.trim() + " " + root.value

    Text {
        objectName: "amountLabel"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        text: root.label
        textFormat: Text.PlainText
        color: Theme.mutedTextColor
        font.pixelSize: root.closing ? Theme.bodyFontSize : Theme.metaFontSize
        elide: Text.ElideRight
    }

    BusyIndicator {
        objectName: "amountBusy"
        Layout.preferredWidth: 18
        Layout.preferredHeight: 18
        Layout.alignment: Qt.AlignVCenter
        visible: root.busy
        running: root.busy
        padding: 0
    }

    Text {
        objectName: "amountValue"
        Layout.alignment: Qt.AlignVCenter
        text: root.value
        textFormat: Text.PlainText
        color: root.valueColor
        font.pixelSize: root.closing ? Theme.emphasisFontSize : Theme.metaFontSize
        font.weight: root.closing ? Theme.strongFontWeight : Theme.bodyFontWeight
    }
}
