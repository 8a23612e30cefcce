import QtQuick
import QtQuick.Layouts

import appclient

// A short notice at the top of a page: a success in green with a check mark, a failure in red with a
// cross. It slides in, stays `displayDuration` ms after the latest call and slides away. It takes no
// input: clicks reach whatever lies beneath. The host centres it horizontally; it places and sizes
// itself otherwise.
Item {
    id: flashMessage

    property string title: ""
    property string message: ""
    property bool success: true
    property int displayDuration: 2800
    property bool active: false

    // The card's own colours; they are not theme tokens.
    readonly property color successBackground: Theme.darkMode ? "#15301f" : "#eaf7ee"
    readonly property color successBorder: Theme.darkMode ? "#3b6f4d" : "#bee0c8"
    readonly property color failureBackground: Theme.darkMode ? "#351b1f" : "#fdecec"
    readonly property color failureBorder: Theme.darkMode ? "#7a3a43" : "#f1b8b8"

    function show(isSuccess, titleText, messageText) {
        flashMessage.success = isSuccess;
        flashMessage.title = titleText || "";
        flashMessage.message = messageText || "";
        flashMessage.active = true;
        hideTimer.restart();
    }

    function showSuccess(titleText, messageText) {
        flashMessage.show(true, titleText, messageText);
    }

    function showError(titleText, messageText) {
        flashMessage.show(false, titleText, messageText);
    }

    width: parent ? Math.min(parent.width - 32, 440) : 440
    height: flashCard.implicitHeight
    y: active ? 16 : -height - 12
    opacity: active ? 1 : 0
    visible: opacity > 0.01
    enabled: false

    Accessible.role: Accessible.AlertMessage
    Accessible.name: flashMessage.message === "" ? flashMessage.title
                                                 : flashMessage.title + ". " + flashMessage.message

    Behavior on y {
        NumberAnimation {
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    Behavior on opacity {
        NumberAnimation {
            duration: 160
            easing.type: Easing.OutCubic
        }
    }

    Timer {
        id: hideTimer
        objectName: "flashHideTimer"
        interval: flashMessage.displayDuration
        repeat: false
        onTriggered: flashMessage.active = false
    }

    Rectangle {
        id: flashCard
        objectName: "flashCard"
        width: parent.width
        implicitHeight: flashContent.implicitHeight + 22
        radius: Theme.menuItemRadius
        color: flashMessage.success ? flashMessage.successBackground : flashMessage.failureBackground
        border.width: 1
        border.color: flashMessage.success ? flashMessage.successBorder : flashMessage.failureBorder

        RowLayout {
            id: flashContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Rectangle {
                objectName: "flashBadge"
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                radius: 12
                color: flashMessage.success ? Theme.successColor : Theme.dangerColor

                AppIcon {
                    objectName: "flashGlyph"
                    anchors.centerIn: parent
                    implicitWidth: 14
                    implicitHeight: 14
                    source: flashMessage.success ? "qrc:/icons/check.svg" : "qrc:/icons/close.svg"
                    tint: Theme.darkMode ? "#0b1322" : "#ffffff"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 2

                Text {
                    objectName: "flashTitle"
                    Layout.fillWidth: true
                    text: flashMessage.title
                    textFormat: Text.PlainText
                    color: Theme.textColor
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }

                Text {
                    objectName: "flashMessageText"
                    Layout.fillWidth: true
                    visible: flashMessage.message !== ""
                    text: flashMessage.message
                    textFormat: Text.PlainText
                    color: Theme.mutedTextColor
                    font.pixelSize: Theme.metaFontSize
                    lineHeight: 1.25
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
        }
    }
}
