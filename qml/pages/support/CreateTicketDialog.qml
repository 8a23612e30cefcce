import QtQuick
import QtQuick.Controls

import appclient

// The modal form of a new ticket: a title and a content, both required. It only collects the
// two texts; the page sends them on accept and clears the fields once the backend took them, so
// what the user typed is still there when the ticket could not be created.
Dialog {
    id: root

    required property TicketLook look
    readonly property string subject: subjectInput.text.trim()
    readonly property string content: contentInput.text.trim()
    readonly property bool canSubmit: subject !== "" && content !== ""

    function clearFields() {
        subjectInput.clear();
        contentInput.clear();
    }

    modal: true
    // Takes the keyboard when it opens, so that Escape closes it and Tab stays inside.
    focus: true
    anchors.centerIn: parent
    width: Math.min((parent ? parent.width : 440) * 0.92, 440)
    padding: 20

    onOpened: subjectInput.forceActiveFocus()

    background: Rectangle {
        color: Theme.surfaceColor
        radius: 16
    }

    DialogTitle {
        popup: root
        title: Translations.t("create_ticket")
    }

    FocusReturn {
        popup: root
    }

    header: Item {
        implicitHeight: 56

        PlainText {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            heading: true
            text: Translations.t("create_ticket")
            color: Theme.textColor
            font.pixelSize: root.look.titleFontSize
            font.weight: Theme.emphasisFontWeight
            elide: Text.ElideRight
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            height: 1
            color: Theme.dividerColor
        }
    }

    Column {
        width: parent.width
        spacing: 12

        Text {
            text: Translations.t("ticket_subject")
            textFormat: Text.PlainText
            color: Theme.textColor
            font.pixelSize: root.look.bodyFontSize
            font.weight: Theme.emphasisFontWeight
        }

        TextField {
            id: subjectInput
            objectName: "subjectInput"
            width: parent.width
            height: root.look.controlHeight
            placeholderText: Translations.t("ticket_subject")
            placeholderTextColor: Theme.mutedTextColor
            color: Theme.textColor
            font.pixelSize: root.look.bodyFontSize
            selectByMouse: true
            leftPadding: 14
            rightPadding: 14
            verticalAlignment: TextInput.AlignVCenter
            Accessible.role: Accessible.EditableText
            Accessible.name: Translations.t("ticket_subject")
            KeyNavigation.tab: contentInput

            FieldDescription {
                field: subjectInput
            }

            // Its fill alone hardly changes with the focus.
            FocusRing {
                radius: root.look.rowRadius
            }

            background: Rectangle {
                radius: root.look.rowRadius
                color: subjectInput.activeFocus ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor

                Behavior on color {
                    ColorAnimation {
                        duration: 120
                    }
                }
            }
        }

        Text {
            text: Translations.t("ticket_content")
            textFormat: Text.PlainText
            color: Theme.textColor
            font.pixelSize: root.look.bodyFontSize
            font.weight: Theme.emphasisFontWeight
        }

        Rectangle {
            width: parent.width
            height: 110
            radius: root.look.rowRadius
            color: contentInput.activeFocus ? Theme.activeBackgroundColor : Theme.hoverBackgroundColor

            // Around the whole box the text scrolls in: its fill alone hardly changes with the focus.
            FocusRing {
                control: contentInput
                radius: root.look.rowRadius
            }

            Behavior on color {
                ColorAnimation {
                    duration: 120
                }
            }

            ScrollView {
                id: contentScroll
                objectName: "contentScroll"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                // Only a frame around the field: it holds the keyboard while the field does, and a
                // screen reader would hear an unnamed panel there. The field and its bar say it all.
                Accessible.ignored: true
                // The text wraps: nothing scrolls sideways; the bar is named by the field it scrolls.
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical: ScrollBar {
                    objectName: "contentScrollBar"
                    parent: contentScroll
                    x: contentScroll.mirrored ? 0 : contentScroll.width - width
                    height: contentScroll.availableHeight
                    Accessible.name: Translations.t("ticket_content")
                }

                TextArea {
                    id: contentInput
                    objectName: "contentInput"
                    placeholderText: Translations.t("ticket_content")
                    placeholderTextColor: Theme.mutedTextColor
                    color: Theme.textColor
                    font.pixelSize: root.look.bodyFontSize
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 8
                    bottomPadding: 8
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: Translations.t("ticket_content")
                    // Tab goes on to the form's buttons, as from every other field: a tab
                    // character is no part of a ticket.
                    Keys.onTabPressed: event => {
                        cancelButton.forceActiveFocus(Qt.TabFocusReason);
                        event.accepted = true;
                    }

                    FieldDescription {
                        field: contentInput
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: 40 + 32
        implicitWidth: 96 * 2 + 8 + 32

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.rightMargin: 16
            spacing: 8

            TicketQuietButton {
                id: cancelButton
                objectName: "cancelButton"
                look: root.look
                text: Translations.t("cancel")
                implicitWidth: 96
                implicitHeight: 40
                onClicked: root.reject()

                contentItem: Text {
                    text: Translations.t("cancel")
                    textFormat: Text.PlainText
                    color: Theme.textColor
                    font.pixelSize: root.look.bodyFontSize
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            AccentButton {
                objectName: "okButton"
                text: Translations.t("submit")
                implicitWidth: 96
                implicitHeight: 40
                enabled: root.canSubmit
                onClicked: root.accept()
            }
        }
    }
}
