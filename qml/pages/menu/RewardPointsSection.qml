pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts

import appclient

// Script imports of files in subfolders of the module are not resolved by qmllint 6.4: the lines
// that call into them are marked.
import "../../js/storeFormat.js" as StoreFormat

// The reward page's points section: the balance, the plan that points redeem with its cost, and
// the redeem button, which shows a refusal in the danger colour while `refused` holds.
ColumnLayout {
    id: pointsSection

    property bool loggedIn: false
    property real balance: 0
    // [{ label, cost }]: the option rows, drawn as the chosen option.
    property var options: []
    property bool redeemEnabled: true
    property bool refused: false
    property string redeemText: ""
    property int rowHeight: 56
    property int controlHeight: 48

    signal redeemClicked

    spacing: 12

    PlainText {
        objectName: "pointsTitle"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        heading: true
        text: Translations.t("reward_points")
        color: Theme.textColor
        font.pixelSize: Theme.emphasisFontSize
        font.weight: Theme.emphasisFontWeight
        elide: Text.ElideRight
    }

    PlainText {
        objectName: "pointsBalance"
        Layout.fillWidth: true
        // Two decimals; a balance the client could not read shows the points placeholder.
        text: !pointsSection.loggedIn ? Translations.t("reward_points_login_hint")
              : StoreFormat.isKnownAmount(pointsSection.balance) ? StoreFormat.fixed2(pointsSection.balance) // qmllint disable type
              : Translations.t("points_placeholder")
        color: pointsSection.loggedIn ? Theme.textColor : Theme.mutedTextColor
        font.pixelSize: pointsSection.loggedIn ? 26 : Theme.bodyFontSize
        font.weight: pointsSection.loggedIn ? Theme.strongFontWeight : Theme.bodyFontWeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    // A positioner, not a layout: the rows are remade whenever the options change (a language
    // switch, a new catalogue), and a layout of Qt 6.4 can keep a row it has lost.
    Column {
        id: optionList
        Layout.fillWidth: true
        spacing: 4

        Repeater {
            model: pointsSection.options

            delegate: Rectangle {
                id: optionButton

                required property var modelData
                // The one option on offer is always the chosen one.
                readonly property bool optionSelected: true

                objectName: "optionButton"
                width: optionList.width
                // Always the chosen option: a screen reader hears what it is and what it costs.
                Accessible.role: Accessible.StaticText
                Accessible.name: optionButton.modelData.label + ", " + optionButton.modelData.cost
                height: pointsSection.rowHeight
                radius: Theme.menuItemRadius
                color: Theme.activeBackgroundColor

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 16
                    spacing: 14

                    Rectangle {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 20
                        implicitHeight: 20
                        radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.accentColor

                        Rectangle {
                            objectName: "optionDot"
                            anchors.centerIn: parent
                            visible: optionButton.optionSelected
                            width: 10
                            height: 10
                            radius: 5
                            color: Theme.accentColor
                        }
                    }

                    Text {
                        objectName: "optionLabel"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: optionButton.modelData.label
                        textFormat: Text.PlainText
                        color: Theme.accentColor
                        font.pixelSize: Theme.bodyFontSize
                        font.weight: Theme.emphasisFontWeight
                        elide: Text.ElideRight
                    }

                    Text {
                        objectName: "optionCost"
                        Layout.alignment: Qt.AlignVCenter
                        text: optionButton.modelData.cost
                        textFormat: Text.PlainText
                        color: Theme.accentColor
                        font.pixelSize: Theme.bodyFontSize
                    }
                }
            }
        }
    }

    AccentButton {
        id: redeemButton
        objectName: "redeemButton"
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.preferredHeight: pointsSection.controlHeight
        enabled: pointsSection.redeemEnabled
        transientActive: pointsSection.refused
        transientColor: Theme.dangerColor
        padding: 0
        text: pointsSection.redeemText
        onClicked: pointsSection.redeemClicked()
    }
}
