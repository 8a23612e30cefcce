import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/connectionRules.js" as ConnectionRules

// The picker's first row: let the plan's automatic route set decide. Marked while the connection
// of the picker's plan runs on an automatic choice.
Rectangle {
    id: row

    required property var picker
    readonly property bool isActive: service.isConnected && service.autoRoute
                                     && service.selectedSubscription === picker.subscriptionUrl
    readonly property string title: Translations.t(ConnectionRules.autoRouteKey(picker.subscriptionTier))

    objectName: "autoRouteRow"
    height: Theme.menuItemHeight
    radius: Theme.menuItemRadius
    // No pressed look.
    color: RowFill.color(isActive, autoRouteMouseArea.containsMouse, false)

    // One route choice among the rows (the picker makes the checked one their Tab stop): checked
    // while the connection runs on it.
    Accessible.role: Accessible.RadioButton
    Accessible.name: row.title
    Accessible.description: Translations.t("auto_route_subtitle")
    Accessible.checkable: true
    Accessible.checked: row.isActive
    Accessible.onPressAction: row.picker.autoRowClicked(row.isActive)

    FocusRing {}

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 14

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 22
            implicitHeight: 22
            source: "qrc:/icons/shuffle.svg"
            tint: Theme.accentColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "autoRouteTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                color: row.isActive ? Theme.accentColor : Theme.textColor
                font.pixelSize: 15
                font.weight: Theme.emphasisFontWeight
                elide: Text.ElideRight
            }

            Text {
                Layout.fillWidth: true
                text: Translations.t("auto_route_subtitle")
                textFormat: Text.PlainText
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                elide: Text.ElideRight
            }
        }

        AppIcon {
            objectName: "autoRouteCheck"
            Layout.alignment: Qt.AlignVCenter
            visible: row.isActive
            implicitWidth: 18
            implicitHeight: 18
            source: "qrc:/icons/check.svg"
            tint: Theme.accentColor
        }

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            visible: !row.isActive
            implicitWidth: 16
            implicitHeight: 16
            source: "qrc:/icons/chevron-right.svg"
            tint: Theme.mutedTextColor
        }
    }

    MouseArea {
        id: autoRouteMouseArea
        objectName: "autoRouteMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.picker.autoRowClicked(row.isActive)
    }
}
