import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

import appclient

// One item of the side menu: glyph and title, and at the end a lock while the item is locked or the
// appearance switch. The colours are the menu's (`menu`); the current section's item keeps its
// fill under the pointer. A locked item takes no click and no hover.
Button {
    id: menuItem

    // The menu page, whose inputs, figures and colour functions this part uses.
    required property var menu
    // The section this item shows, or -1 for the appearance and account items.
    property int section: -1
    property url iconSource
    // Locked while nobody is logged in; only sections that need a log-in lock.
    property bool locked: false
    property bool showsSwitch: false
    property bool switchOn: false
    // What a screen reader hears after the name, where the item is not the section shown.
    property string accessibleDescription: ""

    readonly property bool isActive: section >= 0 && section === menu.currentSection && enabled

    enabled: !locked
    hoverEnabled: enabled
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    implicitHeight: menuItem.menu.menuItemHeight
    // The appearance item is a switch: it reads as checked while dark mode is on. A click flips it
    // here too, but the shell's flag decides: the binding comes back at once.
    checkable: showsSwitch
    checked: showsSwitch && switchOn
    onToggled: menuItem.checked = Qt.binding(() => menuItem.showsSwitch && menuItem.switchOn)

    Accessible.role: Accessible.Button
    Accessible.name: menuItem.text
    Accessible.checkable: showsSwitch
    Accessible.checked: showsSwitch && switchOn
    // The section shown, as its fill tells the eye.
    Accessible.selected: isActive
    Accessible.description: isActive ? Translations.t("current") : accessibleDescription

    HoverHandler {
        enabled: menuItem.enabled
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {}

    background: Rectangle {
        objectName: "menuItemBackground"
        radius: 14
        color: menuItem.enabled ? menuItem.menu.menuItemBackground(menuItem.isActive, menuItem.hovered, menuItem.down)
                                : menuItem.menu.disabledMenuItemBackground()
    }

    contentItem: RowLayout {
        spacing: 14

        AppIcon {
            objectName: "menuItemIcon"
            Layout.alignment: Qt.AlignVCenter
            source: menuItem.iconSource
            tint: menuItem.enabled ? menuItem.menu.menuItemIconColor(menuItem.isActive)
                                   : menuItem.menu.disabledMenuItemIconColor()
        }

        Text {
            objectName: "menuItemTitle"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: menuItem.text
            textFormat: Text.PlainText
            color: menuItem.enabled ? menuItem.menu.menuItemTitleColor(menuItem.isActive)
                                    : menuItem.menu.disabledMenuItemTitleColor()
            font.pixelSize: menuItem.menu.sectionFontSize
            // Section items mark the current one in the emphasis weight; the others set none.
            font.weight: menuItem.section < 0 ? Font.Normal
                       : menuItem.isActive ? Theme.emphasisFontWeight : Theme.bodyFontWeight
            elide: Text.ElideRight
        }

        AppIcon {
            objectName: "menuItemLock"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 16
            implicitHeight: 16
            visible: menuItem.locked
            source: "qrc:/icons/lock.svg"
            tint: menuItem.menu.disabledMenuItemIconColor()
        }

        // Drawn only: a click anywhere on the item counts.
        Rectangle {
            objectName: "themeSwitchTrack"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 44
            implicitHeight: 26
            visible: menuItem.showsSwitch
            radius: 13
            color: menuItem.switchOn ? menuItem.menu.accentColor : "#dce4ef"

            Rectangle {
                objectName: "themeSwitchKnob"
                x: menuItem.switchOn ? 21 : 3
                y: 3
                width: 20
                height: 20
                radius: 10
                color: "white"

                Behavior on x {
                    NumberAnimation {
                        duration: 160
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
    }
}
