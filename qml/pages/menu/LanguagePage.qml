pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// The language page (section 4): one row per interface language, the current one marked. A click
// makes that language the user's explicit choice; every text of the interface follows at once. The
// rows show the languages' own names, never translated texts.
Item {
    id: languagePage

    // Written by the shell; the page keeps nothing that depends on it.
    property bool active: false

    readonly property int rowRadius: Theme.menuItemRadius
    readonly property int rowHeight: 60
    readonly property int bodySize: Theme.bodyFontSize
    readonly property int metaSize: Theme.metaFontSize
    // The row of the current language.
    readonly property int currentIndex: Translations.supportedLanguages.findIndex(
                                            option => option.code === Translations.currentLanguage)

    function rowBackground(isActive, isHovered, isDown) {
        return RowFill.color(isActive, isHovered, isDown);
    }

    // A click on the current language still stores it while it only followed the system locale,
    // so a later change of the locale no longer moves the interface.
    function choose(code) {
        if (Translations.currentLanguage !== code || !Translations.hasLanguagePreference)
            Translations.setLanguagePreference(code);
    }

    // Up, Down, Home and End go from language to language; Tab enters and leaves the list at the
    // current one.
    RowKeys {
        id: languageKeys
        repeater: languageRepeater
        oneTabStop: true
    }

    ScrollView {
        id: languageScroll
        objectName: "languageScroll"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        // Only a frame around the rows: it holds the keyboard while a row does, and a screen reader
        // would hear an unnamed panel there. The rows and the bar say it all.
        Accessible.ignored: true
        // Nothing scrolls sideways; the bar that scrolls the list is named by the page.
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical: ScrollBar {
            objectName: "languageScrollBar"
            parent: languageScroll
            x: languageScroll.mirrored ? 0 : languageScroll.width - width
            height: languageScroll.availableHeight
            Accessible.name: Translations.t("language")
        }

        ColumnLayout {
            width: languageScroll.availableWidth
            spacing: 4

            Repeater {
                id: languageRepeater
                model: Translations.supportedLanguages

                // One of several: a radio button to a screen reader, checked on the current language.
                delegate: RadioButton {
                    id: languageOption

                    required property var modelData
                    required property int index
                    readonly property var option: languageOption.modelData
                    readonly property bool selected: Translations.currentLanguage === languageOption.option.code
                    readonly property bool hasSubtitle: languageOption.option.label !== languageOption.option.nativeLabel

                    objectName: "languageOption_" + languageOption.option.code
                    Layout.fillWidth: true
                    Layout.preferredHeight: languagePage.rowHeight
                    focusPolicy: languageKeys.focusPolicy(languageOption.index, languagePage.currentIndex)
                    hoverEnabled: true
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 0
                    bottomPadding: 0
                    // The current language decides; a click only asks for its row.
                    checkable: false
                    autoExclusive: false
                    checked: languageOption.selected
                    indicator: null
                    text: languageOption.option.nativeLabel

                    Accessible.role: Accessible.RadioButton
                    Accessible.name: languageOption.option.nativeLabel
                    Accessible.description: languageOption.hasSubtitle ? languageOption.option.label : ""
                    Accessible.checkable: true
                    Accessible.checked: languageOption.selected

                    onClicked: languagePage.choose(languageOption.option.code)
                    Keys.onPressed: event => languageKeys.handle(event, languageOption.index)

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }

                    FocusRing {
                        radius: languagePage.rowRadius
                    }

                    background: Rectangle {
                        objectName: "languageOptionBackground"
                        radius: languagePage.rowRadius
                        color: languagePage.rowBackground(languageOption.selected, languageOption.hovered,
                                                          languageOption.down)
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 2

                            Text {
                                objectName: "languageTitle"
                                Layout.fillWidth: true
                                text: languageOption.option.nativeLabel
                                textFormat: Text.PlainText
                                color: languageOption.selected ? Theme.accentColor : Theme.textColor
                                font.pixelSize: languagePage.bodySize
                                font.weight: languageOption.selected ? Theme.emphasisFontWeight : Theme.bodyFontWeight
                                elide: Text.ElideRight
                            }

                            Text {
                                objectName: "languageSubtitle"
                                Layout.fillWidth: true
                                visible: languageOption.hasSubtitle
                                text: languageOption.option.label
                                textFormat: Text.PlainText
                                color: languageOption.selected ? Theme.accentColor : Theme.mutedTextColor
                                font.pixelSize: languagePage.metaSize
                                elide: Text.ElideRight
                            }
                        }

                        AppIcon {
                            objectName: "languageCheck"
                            Layout.alignment: Qt.AlignVCenter
                            implicitWidth: 18
                            implicitHeight: 18
                            visible: languageOption.selected
                            source: "qrc:/icons/check.svg"
                            tint: Theme.accentColor
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 8
            }
        }
    }
}
