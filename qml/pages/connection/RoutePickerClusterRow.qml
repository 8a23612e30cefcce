import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/connectionRules.js" as ConnectionRules
import "../../js/language.js" as Language

// One country cluster of one tier in the route picker: its flag (or a globe) and name, a check
// while the connection of the picker's plan runs on it, and a lock when the plan may not use it.
Rectangle {
    id: row

    required property var picker
    // A cluster map of subscribeHandler.getNodes(): `name` (the route key), `section`, `enabled`.
    required property var node

    readonly property string routeKey: node.name || ""
    readonly property bool pickerSubscriptionActive: picker.subscriptionActive
    readonly property string activeCluster: picker.activeCluster
    readonly property string nodeFlagIcon: subscribeHandler.clusterFlagIconPath(routeKey)
    readonly property bool hasNodeFlag: nodeFlagIcon !== ""
    // Only an explicit false locks a route.
    readonly property bool routeEnabled: node.enabled !== false
    readonly property bool isActiveNode: pickerSubscriptionActive && !service.autoRoute && activeCluster === routeKey
    readonly property string displayName: subscribeHandler.clusterDisplayName(routeKey, Translations.currentLanguage)
                                          || Translations.t("node")
    // The title of the row's section, as its header shows it: rows of two sections may bear one name.
    readonly property string sectionTitle: Translations.t(ConnectionRules.routeSectionKey(node.section))

    objectName: "nodePickerRow_" + routeKey
    height: Theme.menuItemHeight
    radius: Theme.menuItemRadius
    // No pressed look.
    color: RowFill.color(isActiveNode, nodePickerMouseArea.containsMouse, false)

    // One route choice among the rows (the picker makes the checked one their Tab stop): checked
    // while the connection runs on it, described by its section, as Japan is both a VIP
    // High-Speed and a Standard route; a locked one says so too (a click on it offers the upgrade),
    // the two joined as sentences of the language shown.
    Accessible.role: Accessible.RadioButton
    Accessible.name: row.displayName
    Accessible.description: row.routeEnabled ? row.sectionTitle
                                             : Language.joinSentences(row.sectionTitle,
                                                                      Translations.t("vip_route_locked_title"),
                                                                      Translations.currentLanguage)
    Accessible.checkable: true
    Accessible.checked: row.isActiveNode
    Accessible.onPressAction: row.picker.clusterRowClicked(row.routeKey, row.routeEnabled, row.isActiveNode)

    FocusRing {}

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 14
        opacity: row.routeEnabled ? 1.0 : 0.46

        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            Layout.alignment: Qt.AlignVCenter

            AppIcon {
                objectName: "nodePickerGlobe"
                anchors.fill: parent
                visible: !row.hasNodeFlag
                source: "qrc:/icons/globe.svg"
                tint: !row.routeEnabled ? Theme.iconDisabledColor
                                        : (row.isActiveNode ? Theme.accentColor : Theme.iconColor)
            }

            Image {
                objectName: "nodePickerFlagImage"
                width: 22
                height: 16
                anchors.centerIn: parent
                visible: row.hasNodeFlag
                source: row.nodeFlagIcon
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 88
                sourceSize.height: 66
                smooth: true

                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.hairlineColor
                }
            }
        }

        Text {
            objectName: "nodePickerName"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: row.displayName
            textFormat: Text.PlainText
            color: !row.routeEnabled ? Theme.subtleTextColor : (row.isActiveNode ? Theme.accentColor : Theme.textColor)
            font.pixelSize: 15
            font.weight: row.isActiveNode ? Theme.emphasisFontWeight : Theme.bodyFontWeight
            elide: Text.ElideRight
        }

        AppIcon {
            objectName: "nodePickerCheck"
            Layout.alignment: Qt.AlignVCenter
            visible: row.isActiveNode
            implicitWidth: 18
            implicitHeight: 18
            source: "qrc:/icons/check.svg"
            tint: Theme.accentColor
        }

        AppIcon {
            objectName: "nodePickerTrailingMark"
            Layout.alignment: Qt.AlignVCenter
            visible: !row.isActiveNode
            implicitWidth: 16
            implicitHeight: 16
            source: row.routeEnabled ? "qrc:/icons/chevron-right.svg" : "qrc:/icons/lock.svg"
            tint: row.routeEnabled ? Theme.mutedTextColor : Theme.iconDisabledColor
        }
    }

    MouseArea {
        id: nodePickerMouseArea
        objectName: "nodePickerMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.picker.clusterRowClicked(row.routeKey, row.routeEnabled, row.isActiveNode)
    }
}
