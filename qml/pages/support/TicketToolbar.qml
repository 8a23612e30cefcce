pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

import appclient

// The head of the ticket list: the two tabs (the open tickets and the closed ones) and the button
// that starts a new ticket, wrapping onto a second line where the width runs out, over a divider.
Item {
    id: root

    required property TicketLook look
    property int statusFilter: -2

    signal tabSelected(int statusFilter)
    signal createRequested

    implicitHeight: ticketToolbar.implicitHeight + 13

    // The tabs are one Tab stop, on the tab shown; Left and Right go from tab to tab, Home and End
    // to the first and the last; Space or Return shows the tab reached.
    RowKeys {
        id: tabKeys
        repeater: tabRepeater
        across: true
        oneTabStop: true
    }

    Flow {
        id: ticketToolbar
        objectName: "ticketToolbar"
        width: parent.width
        spacing: 8

        Repeater {
            id: tabRepeater
            model: [
                { value: -2, key: "status_pending", name: "activeTabButton" },
                { value: 4, key: "status_closed", name: "closedTabButton" }
            ]

            // A tab to a screen reader, checked on the tab shown; the page decides which that is.
            delegate: TabButton {
                id: tab

                required property var modelData
                required property int index
                readonly property bool isCurrent: root.statusFilter === modelData.value

                objectName: modelData.name
                width: 96
                height: root.look.controlHeight
                leftPadding: 14
                rightPadding: 14
                padding: 0
                hoverEnabled: true
                focusPolicy: tabKeys.focusPolicy(tab.index, tabRepeater.model.findIndex(shown => shown.value === root.statusFilter))
                text: Translations.t(modelData.key)
                checkable: false
                checked: isCurrent
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: isCurrent
                Accessible.selected: isCurrent

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                FocusRing {
                    radius: root.look.rowRadius
                }

                background: Rectangle {
                    radius: root.look.rowRadius
                    color: root.look.rowBackground(tab.isCurrent, tab.hovered, tab.down)

                    Behavior on color {
                        ColorAnimation {
                            duration: 140
                        }
                    }
                }

                contentItem: Text {
                    text: tab.text
                    textFormat: Text.PlainText
                    color: tab.isCurrent ? Theme.accentColor : Theme.mutedTextColor
                    font.pixelSize: root.look.bodyFontSize
                    font.weight: tab.isCurrent ? Theme.emphasisFontWeight : Theme.bodyFontWeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }

                onClicked: root.tabSelected(modelData.value)
                Keys.onPressed: event => tabKeys.handle(event, tab.index)
            }
        }

        AccentButton {
            id: createTicketButton
            objectName: "createTicketButton"
            colorDuration: 140
            height: root.look.controlHeight
            leftPadding: 14
            rightPadding: 16
            width: Math.min(implicitWidth, ticketToolbar.width)
            text: Translations.t("create_ticket")
            iconSource: "qrc:/icons/plus.svg"
            onClicked: root.createRequested()
        }
    }

    Rectangle {
        objectName: "ticketToolbarDivider"
        anchors.top: ticketToolbar.bottom
        anchors.topMargin: 12
        width: parent.width
        height: 1
        color: Theme.dividerColor
    }
}
