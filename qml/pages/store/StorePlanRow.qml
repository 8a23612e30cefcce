import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// One term of a plan in the catalogue card: its title with an optional badge, the term and its
// price per day, the price (with the list price struck out when the backend discounts it) and a
// radio circle. The first and the last row carry the card's rounded corners. One of several: a
// radio button to a screen reader, checked on the chosen term; the page decides which that is.
RadioButton {
    id: root

    property string label: ""
    property string badgeLabel: ""
    property string subLabel: ""
    property string priceText: ""
    property string originalPriceText: ""
    property bool discounted: false
    property bool selected: false
    property bool firstRow: false
    property bool lastRow: false
    property int cornerRadius: 14

    readonly property color fill: RowFill.color(root.selected, root.hovered, root.down)

    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    checkable: false
    autoExclusive: false
    checked: root.selected
    indicator: null
    contentItem: null
    text: root.label
    Accessible.role: Accessible.RadioButton
    // The struck-out list price is read as what it is.
    Accessible.name: root.label + (root.badgeLabel !== "" ? ", " + root.badgeLabel : "") + ", " + root.subLabel + ", "
                     + root.priceText
                     + (root.discounted ? ", " + Translations.t("plan_original_price").arg(root.originalPriceText) : "")
    Accessible.checkable: true
    Accessible.checked: root.selected

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        radius: root.firstRow || root.lastRow ? root.cornerRadius : 4
    }

    // Rounded corners only where the row meets the card's edge: a rounded fill with square
    // patches over the corners that stay square.
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: root.firstRow || root.lastRow ? root.cornerRadius : 0
            color: root.fill
        }
        Rectangle {
            visible: !root.firstRow && root.lastRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: parent.height / 2
            color: root.fill
        }
        Rectangle {
            visible: root.firstRow && !root.lastRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height / 2
            color: root.fill
        }
        Rectangle {
            visible: !root.firstRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: Theme.dividerColor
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

            // The title and its badge; the title gives way (elided) only when both don't fit.
            Item {
                Layout.fillWidth: true
                implicitHeight: planLabel.implicitHeight

                Text {
                    id: planLabel
                    objectName: "planLabel"
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textColor
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                }

                Rectangle {
                    id: badge
                    objectName: "planBadge"
                    x: planLabel.width + 6
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.badgeLabel !== ""
                    height: 18
                    width: badgeText.implicitWidth + 10
                    radius: 9
                    color: Theme.accentColor

                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: root.badgeLabel
                        textFormat: Text.PlainText
                        font.pixelSize: 9
                        font.weight: Theme.emphasisFontWeight
                        color: Theme.darkMode ? "#0b1322" : "white"
                    }
                }
            }

            Text {
                objectName: "planSubLabel"
                Layout.fillWidth: true
                text: root.subLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            spacing: 1

            Text {
                objectName: "planPrice"
                Layout.alignment: Qt.AlignRight
                text: root.priceText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.textColor
                font.pixelSize: Theme.bodyFontSize
                font.weight: Theme.strongFontWeight
            }

            Text {
                objectName: "planOriginalPrice"
                Layout.alignment: Qt.AlignRight
                visible: root.discounted
                text: root.originalPriceText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: Theme.mutedTextColor
                font.pixelSize: Theme.metaFontSize
                font.strikeout: true
            }
        }

        Rectangle {
            objectName: "planRadio"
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
                width: 13
                height: 13
                source: "qrc:/icons/check.svg"
                tint: "white"
            }
        }
    }
}
