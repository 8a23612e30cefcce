import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// Covers the whole window while the version gate is closed: an outdated version or a check that
// could not be completed. Nothing beneath it takes input; its only ways out end the application.
Rectangle {
    id: versionBlocker
    objectName: "versionBlocker"

    // True when the check failed, false when this version is simply too old.
    readonly property bool checkFailed: versionChecker.errorMessage.length > 0
    // Empty after a failed check: nothing to download then.
    readonly property string downloadUrl: versionChecker.updateUrl

    // With a tray the exit goes through it, so it is marked as requested there too.
    function exitApplication() {
        if (trayHandler.available)
            trayHandler.exitApplication();
        else
            versionChecker.exitApplication();
    }

    color: Theme.appBackgroundColor

    // A dialog to screen readers, named by its title; the keyboard starts on its last button (the
    // window beneath is hidden, so Tab stays here).
    Accessible.role: Accessible.Dialog
    Accessible.name: titleText.text
    Component.onCompleted: okButton.forceActiveFocus()

    MouseArea {
        anchors.fill: parent
        enabled: versionBlocker.visible
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
    }

    DialogCard {
        anchors.centerIn: parent
        width: Math.min(versionBlocker.width - 36, 340)
        height: content.implicitHeight + 36

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 18
            spacing: 14

            PlainText {
                id: titleText
                objectName: "versionBlockerTitle"
                Layout.fillWidth: true
                heading: true
                text: Translations.t(versionBlocker.checkFailed ? "version_check_failed_title" : "update_required_title")
                color: Theme.textColor
                font.pixelSize: Theme.emphasisFontSize
                font.weight: Theme.emphasisFontWeight
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            PlainText {
                objectName: "versionBlockerMessage"
                Layout.fillWidth: true
                text: Translations.t(versionBlocker.checkFailed ? "version_check_failed_message"
                                                                : "update_required_message")
                color: Theme.mutedTextColor
                font.pixelSize: Theme.bodyFontSize
                lineHeight: 1.25
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            PlainText {
                objectName: "versionBlockerDetails"
                Layout.fillWidth: true
                text: Translations.t("current_version_label") + ": " + versionChecker.currentVersion
                      + (versionChecker.minimumVersion.length > 0
                         ? "\n" + Translations.t("minimum_version_label") + ": " + versionChecker.minimumVersion : "")
                color: Theme.mutedTextColor
                font.pixelSize: Theme.captionFontSize
                lineHeight: 1.25
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Button {
                id: downloadButton
                objectName: "versionBlockerDownloadButton"
                Layout.fillWidth: true
                implicitHeight: 42
                visible: versionBlocker.downloadUrl.length > 0
                enabled: visible
                hoverEnabled: true
                text: Translations.t("update_download_link")
                Accessible.role: Accessible.Button
                Accessible.name: downloadButton.text

                FocusRing {}

                readonly property bool accented: downloadButton.hovered || downloadButton.down

                background: Rectangle {
                    radius: Theme.menuItemRadius
                    border.width: 1
                    border.color: downloadButton.accented ? Theme.accentColor : Theme.dividerColor
                    color: downloadButton.down ? Theme.accentStrongColor
                                               : downloadButton.hovered ? Theme.accentColor
                                                                        : Theme.hoverBackgroundColor

                    Behavior on color {
                        ColorAnimation {
                            duration: 120
                        }
                    }
                    Behavior on border.color {
                        ColorAnimation {
                            duration: 120
                        }
                    }
                }
                contentItem: Text {
                    text: downloadButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodyFontSize
                    font.weight: Theme.emphasisFontWeight
                    color: downloadButton.accented ? (Theme.darkMode ? "#0b1322" : "white") : Theme.accentColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight

                    Behavior on color {
                        ColorAnimation {
                            duration: 120
                        }
                    }
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                onClicked: Qt.openUrlExternally(versionBlocker.downloadUrl)
            }
            AccentButton {
                id: okButton
                objectName: "versionBlockerOkButton"
                Layout.fillWidth: true
                text: Translations.t("ok")
                onClicked: versionBlocker.exitApplication()
            }
        }
    }
}
