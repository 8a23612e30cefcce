import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// Covers the whole window while the version gate is closed: an outdated version or a check that
// could not be completed. Nothing beneath it takes input; its only ways out end the application.
// The card is never taller than the window: content that needs more room (a long version, large
// text, a low window) scrolls inside it, by the wheel, a drag or the arrow and page keys, and by
// itself to show the button that takes the keyboard.
Rectangle {
    id: versionBlocker
    objectName: "versionBlocker"

    // True when the check failed, false when this version is simply too old.
    readonly property bool checkFailed: versionChecker.errorMessage.length > 0
    // Empty after a failed check: nothing to download then.
    readonly property string downloadUrl: versionChecker.updateUrl

    // Kept clear above and below the focused button when it is scrolled into sight.
    readonly property int focusMargin: 12

    // Scrolls as little as it takes to show `item`, a control on the card.
    function bringIntoView(item) {
        if (!scroller.interactive)
            return;
        const box = item.mapToItem(scroller.contentItem, 0, 0, item.width, item.height);
        let top = scroller.contentY;
        if (box.y + box.height + versionBlocker.focusMargin > top + scroller.height)
            top = box.y + box.height + versionBlocker.focusMargin - scroller.height;
        if (box.y - versionBlocker.focusMargin < top)
            top = box.y - versionBlocker.focusMargin;
        scroller.contentY = Math.max(0, Math.min(top, scroller.contentHeight - scroller.height));
    }

    // The focused button stays in sight when the card's size or content changes.
    function keepFocusInView() {
        const focused = versionBlocker.Window.activeFocusItem;
        if (focused && versionBlocker.holds(focused))
            versionBlocker.bringIntoView(focused);
    }

    function holds(item) {
        for (let candidate = item; candidate; candidate = candidate.parent) {
            if (candidate === content)
                return true;
        }
        return false;
    }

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

    // Keys the buttons leave: a line at a time, or a page.
    Keys.onPressed: function (event) {
        const page = scroller.height - 40;
        const steps = { [Qt.Key_Up]: -40, [Qt.Key_Down]: 40, [Qt.Key_PageUp]: -page, [Qt.Key_PageDown]: page };
        const step = steps[event.key];
        if (step === undefined || !scroller.interactive)
            return;
        scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height, scroller.contentY + step));
        event.accepted = true;
    }

    // Once the new size is laid out.
    Timer {
        id: focusInView
        interval: 0
        onTriggered: versionBlocker.keepFocusInView()
    }

    Connections {
        target: versionBlocker.Window.window

        function onActiveFocusItemChanged() {
            versionBlocker.keepFocusInView();
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: versionBlocker.visible
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
    }

    DialogCard {
        objectName: "versionBlockerCard"
        anchors.centerIn: parent
        width: Math.min(versionBlocker.width - 36, 340)
        height: Math.max(0, Math.min(content.implicitHeight + 36, versionBlocker.height - 36))

        Flickable {
            id: scroller
            objectName: "versionBlockerScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: content.implicitHeight + 36
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: interactive
            onHeightChanged: focusInView.restart()
            onContentHeightChanged: focusInView.restart()

            ScrollBar.vertical: ScrollBar {
                objectName: "versionBlockerScrollBar"
                policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: content
                x: 18
                y: 18
                width: scroller.width - 36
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
}
