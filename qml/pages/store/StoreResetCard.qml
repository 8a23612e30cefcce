import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The offer above the catalogue to reset the traffic of the user's current plan, with its price
// and a radio circle that fills while the reset is the chosen checkout.
AbstractButton {
    id: root

    property string priceText: ""
    property bool selected: false
    property int cornerRadius: 14

    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    implicitHeight: 76
    text: Translations.t("reset_traffic_title")

    Accessible.role: Accessible.Button
    Accessible.name: Translations.t("reset_traffic_title") + ", " + root.priceText
    Accessible.description: Translations.t("reset_traffic_subtitle")

    HoverHandler {
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    FocusRing {
        radius: root.cornerRadius
    }

    background: Rectangle {
        radius: root.cornerRadius
        color: Theme.surfaceColor
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: RowFill.color(false, root.hovered, root.down)
        }

        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: Theme.dividerColor
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: Translations.t("reset_traffic_title")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.emphasisFontWeight
            }

            Text {
                Layout.fillWidth: true
                text: Translations.t("reset_traffic_subtitle")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
            }
        }

        Text {
            objectName: "resetTrafficPrice"
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            text: root.priceText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            color: Theme.textColor
            font.pixelSize: Theme.bodyFontSize
            font.weight: Theme.strongFontWeight
        }

        Rectangle {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Layout.alignment: Qt.AlignVCenter
            radius: 12
            border.width: 1.5
            border.color: root.selected ? Theme.accentColor : Theme.dividerColor
            color: root.selected ? Theme.accentColor : "transparent"

            AppIcon {
                anchors.centerIn: parent
                visible: root.selected
                width: 14
                height: 14
                source: "qrc:/icons/check.svg"
                tint: "white"
            }
        }
    }
}
