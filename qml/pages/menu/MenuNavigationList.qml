pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts

import appclient

import "../../js/navigation.js" as Navigation

// The lower part of the side menu: the seven sections, the appearance switch, then at the bottom
// log-out (or log-in) and the version, which opens the About dialog. The sections that need a
// logged-in user (store, support, announcements) are locked without one. Every click becomes the
// menu's (`menu`) signals.
ColumnLayout {
    id: navigationList

    // The menu page, whose inputs, figures and colour functions this part uses.
    required property var menu

    function selectSection(index) {
        navigationList.menu.sectionSelected(index);
        navigationList.menu.closeRequested();
    }

    spacing: 4

    QtObject {
        id: internal

        // The section items by their index, as the Repeater makes them. The window makes the menu
        // piece by piece, as it makes itself: the Repeater counts its items before it has made
        // them, so a list gathered by its count would hold none of them.
        property var sectionItems: []

        function place(index, item) {
            const items = internal.sectionItems.slice();
            items[index] = item;
            internal.sectionItems = items;
        }
    }

    // Up and Down go from item to item of the list (the sections, the appearance and the account
    // item), past the locked ones; Home and End to its ends.
    RowKeys {
        id: itemKeys
        rows: internal.sectionItems.concat([themeButton, logoutButton])
    }

    // The seven sections, in the shell's order (Navigation.sections).
    Repeater {
        id: sectionRepeater
        model: Navigation.sections
        onItemAdded: (index, item) => internal.place(index, item)
        onItemRemoved: (index, item) => internal.place(index, null)

        delegate: MenuNavItem {
            id: sectionItem

            required property var modelData
            required property int index

            objectName: sectionItem.modelData.menuItem
            Layout.fillWidth: true
            menu: navigationList.menu
            section: sectionItem.index
            locked: sectionItem.modelData.needsLogin && !navigationList.menu.isLoggedIn
            iconSource: sectionItem.modelData.icon
            text: Translations.t(sectionItem.modelData.titleKey)
            onClicked: navigationList.selectSection(sectionItem.index)
            Keys.onPressed: event => itemKeys.handle(event, sectionItem.index)
        }
    }

    MenuNavItem {
        id: themeButton
        objectName: "themeButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        iconSource: Theme.darkMode ? "qrc:/icons/moon.svg" : "qrc:/icons/sun.svg"
        text: Translations.t("appearance")
        // The switch the eye reads by its glyph and knob: checked, it is dark mode.
        accessibleDescription: Translations.t("dark_mode")
        showsSwitch: true
        switchOn: Theme.darkMode
        onClicked: navigationList.menu.themeToggleRequested()
        Keys.onPressed: event => itemKeys.handle(event, sectionRepeater.count)
    }

    Item {
        objectName: "navigationSpacer"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 12
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        MenuNavItem {
            id: logoutButton
            objectName: "logoutButton"
            Layout.fillWidth: true
            menu: navigationList.menu
            iconSource: "qrc:/icons/logout.svg"
            text: navigationList.menu.isLoggedIn ? Translations.t("logout") : Translations.t("click_to_login")
            onClicked: {
                if (navigationList.menu.isLoggedIn)
                    navigationList.menu.logoutRequested();
                else
                    navigationList.menu.loginRequested();
                navigationList.menu.closeRequested();
            }
            Keys.onPressed: event => itemKeys.handle(event, sectionRepeater.count + 1)
        }

        Text {
            id: versionLabel
            objectName: "versionLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            text: "v" + appInfo.version
            textFormat: Text.PlainText
            font.pixelSize: Theme.metaFontSize
            color: versionTap.containsMouse ? Theme.accentColor : Theme.mutedTextColor
            activeFocusOnTab: true
            // Named by what the press opens, which the eye learns by the pointer's cue; the
            // version it shows as its description.
            Accessible.role: Accessible.Button
            Accessible.name: Translations.t("about_app")
            Accessible.description: Translations.t("version_label") + " " + appInfo.version
            Accessible.onPressAction: navigationList.menu.aboutRequested()

            FocusRing {
                anchors.margins: -4
                radius: 6
            }

            MouseArea {
                id: versionTap
                objectName: "versionTap"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: navigationList.menu.aboutRequested()
            }
        }
    }
}
