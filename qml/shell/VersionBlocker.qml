import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// Covers the whole window while the version gate is closed: an outdated version or a check
// that could not be completed. Nothing beneath it takes input.
Rectangle {
    id: root

    // True when the check failed, false when this version is simply too old.
    required property bool checkFailed
    required property string currentVersion
    required property string minimumVersion
    required property string downloadUrl

    signal exitRequested

    color: palette.window

    MouseArea {
        anchors.fill: parent
        enabled: root.visible
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
    }

    Pane {
        anchors.centerIn: parent
        width: Math.min(root.width - 36, 340)
        padding: 18

        ColumnLayout {
            anchors.fill: parent
            spacing: 14

            Label {
                Layout.fillWidth: true
                text: Translations.t(root.checkFailed ? "version_check_failed_title" : "update_required_title")
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: Translations.t(root.checkFailed ? "version_check_failed_message" : "update_required_message")
                textFormat: Text.PlainText
                opacity: 0.75
                lineHeight: 1.25
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                text: Translations.t("current_version_label") + ": " + root.currentVersion
                      + (root.minimumVersion.length > 0
                         ? "\n" + Translations.t("minimum_version_label") + ": " + root.minimumVersion : "")
                textFormat: Text.PlainText
                opacity: 0.75
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Button {
                Layout.fillWidth: true
                visible: root.downloadUrl.length > 0
                text: Translations.t("update_download_link")
                onClicked: Qt.openUrlExternally(root.downloadUrl)
            }
            Button {
                Layout.fillWidth: true
                highlighted: true
                text: Translations.t("ok")
                onClicked: root.exitRequested()
            }
        }
    }
}
