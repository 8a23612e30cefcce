import QtQuick
import QtQuick.Layouts

import appclient

// The lower part of the side menu: the seven sections, the appearance switch, then at the bottom
// log-out (or log-in) and the version, which opens the About dialog. Sections 1, 2 and 5 need a
// logged-in user and are locked without one. Every click becomes the menu's (`menu`) signals.
ColumnLayout {
    id: navigationList

    // The menu page, whose inputs, figures and colour functions this part uses.
    required property var menu

    function selectSection(index) {
        navigationList.menu.sectionSelected(index);
        navigationList.menu.closeRequested();
    }

    spacing: 4

    MenuNavItem {
        objectName: "connectButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 0
        iconSource: "qrc:/icons/connect.svg"
        text: Translations.t("connect")
        onClicked: navigationList.selectSection(0)
    }

    MenuNavItem {
        objectName: "storeButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 1
        locked: !navigationList.menu.isLoggedIn
        iconSource: "qrc:/icons/store.svg"
        text: Translations.t("store")
        onClicked: navigationList.selectSection(1)
    }

    MenuNavItem {
        objectName: "ticketButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 2
        locked: !navigationList.menu.isLoggedIn
        iconSource: "qrc:/icons/ticket.svg"
        text: Translations.t("tickets")
        onClicked: navigationList.selectSection(2)
    }

    MenuNavItem {
        objectName: "rewardButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 3
        iconSource: "qrc:/icons/reward.svg"
        text: Translations.t("rewards")
        onClicked: navigationList.selectSection(3)
    }

    MenuNavItem {
        objectName: "languageButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 4
        iconSource: "qrc:/icons/language.svg"
        text: Translations.t("language")
        onClicked: navigationList.selectSection(4)
    }

    MenuNavItem {
        objectName: "announcementButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 5
        locked: !navigationList.menu.isLoggedIn
        iconSource: "qrc:/icons/announcement.svg"
        text: Translations.t("announcement")
        onClicked: navigationList.selectSection(5)
    }

    MenuNavItem {
        objectName: "officialSiteButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        section: 6
        iconSource: "qrc:/icons/external-link.svg"
        text: Translations.t("official_site_nav")
        onClicked: navigationList.selectSection(6)
    }

    MenuNavItem {
        objectName: "themeButton"
        Layout.fillWidth: true
        menu: navigationList.menu
        iconSource: Theme.darkMode ? "qrc:/icons/moon.svg" : "qrc:/icons/sun.svg"
        text: Translations.t("appearance")
        showsSwitch: true
        switchOn: Theme.darkMode
        onClicked: navigationList.menu.themeToggleRequested()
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
            Accessible.role: Accessible.Button
            Accessible.name: versionLabel.text
            // What the press opens, as the eye learns it by the pointer's cue.
            Accessible.description: Translations.t("about_app")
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
