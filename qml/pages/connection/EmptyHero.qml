import QtQuick
import QtQuick.Layouts

import appclient

// The hero of the empty state: the plan card's drifting decoration and power button, always in
// the blue family, with a route placeholder beneath. Nothing here connects: both lead to the one
// step the user lacks, the log-in page while signed out and the store while signed in.
Rectangle {
    id: root

    required property var page
    readonly property int topGap: Math.max(0, page.summaryToHeroSpacing - 12)

    color: "transparent"
    implicitHeight: emptyHeroLayout.implicitHeight + topGap

    ColumnLayout {
        id: emptyHeroLayout
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: root.topGap
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: root.page.heroPanelHeight

            HeroBackdrop {
                anchors.centerIn: parent
                strongColor: Theme.accentColor
                softColor: root.page.accentSoftColor
                shadowColor: root.page.accentShadowColor
            }

            Item {
                anchors.fill: parent
                anchors.margins: 8

                Item {
                    id: emptyPowerCluster
                    objectName: "emptyPowerCluster"
                    width: 214
                    height: 214
                    anchors.centerIn: parent

                    Rectangle {
                        objectName: "emptyPowerCorona"
                        width: 200
                        height: 200
                        radius: 100
                        anchors.centerIn: parent
                        color: root.page.accentSoftColor
                        opacity: 0.30
                    }

                    PowerButton {
                        id: emptyPowerButton
                        anchors.centerIn: parent
                        namePrefix: "emptyPower"
                        softColor: root.page.accentSoftColor
                        accessibleName: Translations.t(auth.isLoggedIn ? "purchase_plan" : "sign_in_account")
                        onClicked: {
                            emptyPowerButton.pulse();
                            root.page.handleEmptyStateAction();
                        }
                    }
                }

                Text {
                    objectName: "emptyStatusText"
                    anchors.top: emptyPowerCluster.bottom
                    anchors.topMargin: 22
                    width: parent.width
                    text: Translations.t(auth.isLoggedIn ? "no_purchased_subscription" : "not_logged_in")
                    textFormat: Text.PlainText
                    color: Theme.textColor
                    font.pixelSize: 18
                    font.weight: Theme.emphasisFontWeight
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
            }
        }

        Rectangle {
            id: emptyNodeSelectorButton
            objectName: "emptyNodeSelectorButton"

            readonly property bool shouldPromptLogin: !auth.isLoggedIn

            Layout.preferredWidth: 208
            Layout.preferredHeight: 56
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            radius: Theme.menuItemRadius
            color: emptyNodeSelectorArea.containsMouse ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor
            border.width: 1
            border.color: Theme.hairlineColor

            Accessible.role: Accessible.Button
            Accessible.name: emptyNodeSelectorLabel.text
            Accessible.onPressAction: root.page.handleEmptyStateAction()

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                AppIcon {
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 24
                    implicitHeight: 24
                    source: emptyNodeSelectorButton.shouldPromptLogin ? "qrc:/icons/lock.svg" : "qrc:/icons/store.svg"
                    tint: Theme.accentColor
                }

                Text {
                    id: emptyNodeSelectorLabel
                    objectName: "emptyNodeSelectorLabel"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: Translations.t(emptyNodeSelectorButton.shouldPromptLogin ? "sign_in_account" : "purchase_plan")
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
                id: emptyNodeSelectorArea
                objectName: "emptyNodeSelectorArea"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.page.handleEmptyStateAction()
            }
        }
    }
}
