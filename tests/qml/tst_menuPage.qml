import QtQuick
import QtTest
import appclient

// The side menu's frame, account header and navigation: what every click asks of the shell and in
// which order, the locked sections, the appearance switch and the item colours.
Item {
    id: root
    width: 400
    height: 900

    Component {
        id: menuComponent
        MenuPage {
            anchors.fill: parent
            // Plays the shell's part for the appearance: it flips the flag, the menu stays open.
            onThemeToggleRequested: Theme.darkMode = !Theme.darkMode
        }
    }

    AccessibleTestCase {
        name: "MenuPage"
        when: windowShown

        readonly property var sectionItems: ["connectButton", "storeButton", "ticketButton", "rewardButton",
            "languageButton", "announcementButton", "officialSiteButton"]

        property var menu: null
        property var events: []

        function init() {
            testSupport.reset();
            events = [];
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function createMenu(properties) {
            menu = createTemporaryObject(menuComponent, root, properties || {});
            verify(menu !== null);
            menu.sectionSelected.connect(index => events.push("section " + index));
            menu.closeRequested.connect(() => events.push("close"));
            menu.loginRequested.connect(() => events.push("login"));
            menu.logoutRequested.connect(() => events.push("logout"));
            menu.themeToggleRequested.connect(() => events.push("theme"));
            menu.aboutRequested.connect(() => events.push("about"));
            waitForRendering(menu);
            return menu;
        }

        function child(name, from) {
            const item = findChild(from || menu, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function loggedIn() {
            return { isLoggedIn: true, userEmail: "demo@brindlow.example" };
        }

        // ---- Sections ----

        function test_sectionItemsAskForTheirSectionThenClose_data() {
            return sectionItems.map((name, index) => ({ tag: name, name: name, index: index }));
        }

        function test_sectionItemsAskForTheirSectionThenClose(data) {
            createMenu(loggedIn());
            clickOn(child(data.name));
            compare(events, ["section " + data.index, "close"]);
        }

        // Logged out, store, support and announcements are locked: dimmed, a lock, no click.
        function test_loggedOutLocksSectionsOneTwoAndFive() {
            createMenu({ currentSection: 1 });
            for (let index = 0; index < sectionItems.length; ++index) {
                const item = child(sectionItems[index]);
                const locked = index === 1 || index === 2 || index === 5;
                compare(item.enabled, !locked, sectionItems[index]);
                compare(child("menuItemLock", item).visible, locked, sectionItems[index]);
                events = [];
                clickOn(item);
                compare(events, locked ? [] : ["section " + index, "close"], sectionItems[index]);
            }
            // Locked wins over current: the store item shows no active fill and disabled colours.
            const store = child("storeButton");
            verify(Qt.colorEqual(child("menuItemBackground", store).color, "transparent"));
            compare(child("menuItemTitle", store).color, Theme.subtleTextColor);
            compare(child("menuItemTitle", store).font.weight, Theme.bodyFontWeight);
            compare(child("menuItemIcon", store).tint, Theme.iconDisabledColor);

            menu.isLoggedIn = true;
            for (const index of [1, 2, 5]) {
                verify(child(sectionItems[index]).enabled);
                verify(!child("menuItemLock", child(sectionItems[index])).visible);
            }
            verify(Qt.colorEqual(child("menuItemBackground", store).color, Theme.activeBackgroundColor));
        }

        function test_currentSectionItem() {
            createMenu(Object.assign(loggedIn(), { currentSection: 4 }));
            const language = child("languageButton");
            verify(Qt.colorEqual(child("menuItemBackground", language).color, Theme.activeBackgroundColor));
            compare(child("menuItemTitle", language).color, Theme.accentColor);
            compare(child("menuItemIcon", language).tint, Theme.accentColor);
            compare(child("menuItemTitle", language).font.weight, Theme.emphasisFontWeight);
            compare(child("menuItemTitle", child("rewardButton")).font.weight, Theme.bodyFontWeight);
            // Hovered, it keeps the active fill; a click still asks for it and closes.
            mouseMove(laidOut(language));
            verify(Qt.colorEqual(child("menuItemBackground", language).color, Theme.activeBackgroundColor));
            clickOn(language);
            compare(events, ["section 4", "close"]);
            // Another item shows the hover fill only under the pointer.
            const reward = child("rewardButton");
            verify(Qt.colorEqual(child("menuItemBackground", reward).color, "transparent"));
            mouseMove(reward);
            tryVerify(() => Qt.colorEqual(child("menuItemBackground", reward).color, Theme.hoverBackgroundColor));
        }

        function test_itemColourFunctions_data() {
            return [
                { tag: "active wins", active: true, hovered: true, down: true, expected: "active" },
                { tag: "pressed", active: false, hovered: false, down: true, expected: "hover" },
                { tag: "hovered", active: false, hovered: true, down: false, expected: "hover" },
                { tag: "at rest", active: false, hovered: false, down: false, expected: "none" },
            ];
        }

        function test_itemColourFunctions(data) {
            createMenu();
            for (const dark of [false, true]) {
                Theme.darkMode = dark;
                const expected = data.expected === "active" ? Theme.activeBackgroundColor
                               : data.expected === "hover" ? Theme.hoverBackgroundColor : Qt.rgba(0, 0, 0, 0);
                verify(Qt.colorEqual(menu.menuItemBackground(data.active, data.hovered, data.down), expected));
                compare(menu.menuItemTitleColor(data.active), data.active ? Theme.accentColor : Theme.textColor);
                compare(menu.menuItemIconColor(data.active), data.active ? Theme.accentColor : Theme.iconColor);
            }
        }

        // ---- Appearance, account, version, close ----

        function test_appearanceSwitchTogglesTheThemeAndKeepsTheMenuOpen() {
            createMenu(loggedIn());
            const item = child("themeButton");
            const knob = child("themeSwitchKnob", item);
            const track = child("themeSwitchTrack", item);
            verify(track.visible);
            compare(child("menuItemIcon", item).source, "qrc:/icons/sun.svg");
            compare(knob.x, 3);
            verify(Qt.colorEqual(track.color, "#dce4ef"));
            const logoOpacityLight = child("menuLogo").opacity;

            clickOn(item);
            compare(events, ["theme"]);
            verify(Theme.darkMode);
            compare(child("menuItemIcon", item).source, "qrc:/icons/moon.svg");
            verify(Qt.colorEqual(track.color, Theme.accentColor), "the track changes at once");
            tryCompare(knob, "x", 21);
            fuzzyCompare(logoOpacityLight, 0.9, 1e-6);
            fuzzyCompare(child("menuLogo").opacity, 0.96, 1e-6);

            clickOn(item);
            compare(events, ["theme", "theme"]);
            verify(!Theme.darkMode);
            tryCompare(knob, "x", 3);
        }

        function test_accountItem_data() {
            return [
                { tag: "logged in: log out", properties: { isLoggedIn: true, userEmail: "demo@brindlow.example" },
                  text: "Logout", events: ["logout", "close"] },
                { tag: "logged out: log in", properties: {}, text: "Click to log in", events: ["login", "close"] },
            ];
        }

        function test_accountItem(data) {
            createMenu(data.properties);
            const item = child("logoutButton");
            compare(child("menuItemTitle", item).text, data.text);
            compare(child("menuItemIcon", item).source, "qrc:/icons/logout.svg");
            clickOn(item);
            compare(events, data.events);
        }

        function test_versionLabelOpensAbout() {
            createMenu(loggedIn());
            const label = child("versionLabel");
            compare(label.text, "v" + appInfo.version);
            compare(label.color, Theme.mutedTextColor);
            mouseMove(laidOut(label));
            tryCompare(label, "color", Theme.accentColor);
            clickOn(label);
            compare(events, ["about"]);
        }

        function test_closeButtonOnlyCloses() {
            createMenu(loggedIn());
            clickOn(child("closeButton"));
            compare(events, ["close"]);
        }

        // ---- Header ----

        function test_loggedOutHeaderAsksForTheLogIn() {
            createMenu();
            const header = child("profileLoginTarget");
            compare(child("profileFirstLine").text, "Please log in");
            verify(child("profileSecondLine").visible);
            compare(header.height, 56);
            mouseMove(laidOut(header), header.width - 20, header.height / 2);
            tryVerify(() => Qt.colorEqual(header.color, Theme.hoverBackgroundColor));
            tryCompare(child("profileFirstLine"), "color", Theme.accentColor);
            // The avatar counts like the text.
            clickOn(child("defaultAvatar"));
            compare(events, ["login", "close"]);
            // Released outside: nothing.
            events = [];
            mousePress(header, 20, 20);
            mouseMove(header, 20, header.height + 300);
            mouseRelease(header, 20, header.height + 300);
            compare(events, []);
        }

        function test_loggedInHeaderShowsTheAccountAndIsInert() {
            // The account name is shown as it came, never as markup.
            createMenu({ isLoggedIn: true, userEmail: "<b>demo</b>@brindlow.example" });
            const first = child("profileFirstLine");
            compare(first.text, "<b>demo</b>@brindlow.example");
            compare(first.textFormat, Text.PlainText);
            compare(first.font.pixelSize, Theme.emphasisFontSize);
            verify(!child("profileSecondLine").visible);
            verify(!child("profileLoginArea").enabled);
            clickOn(child("profileLoginTarget"));
            compare(events, []);
            verify(Qt.colorEqual(child("profileLoginTarget").color, "transparent"));
        }

        // ---- Frame ----

        function test_frameAlwaysDragsAndKeepsTheBottomGroupLow() {
            createMenu(loggedIn());
            const flickable = child("menuFlickable");
            verify(flickable.contentHeight >= flickable.height + 1);
            compare(flickable.boundsBehavior, Flickable.DragOverBounds);
            // The version label sits at the bottom of a tall menu, the spacer above it.
            const label = child("versionLabel");
            const bottom = label.mapToItem(menu, 0, label.height).y;
            verify(menu.height - bottom <= 12, "bottom gap " + (menu.height - bottom));
            verify(child("navigationSpacer").height > 12);
        }

        function test_shortMenuScrollsWithTheMinimumGap() {
            createMenu(loggedIn());
            menu.anchors.fill = undefined;
            menu.width = 400;
            menu.height = 300;
            waitForRendering(menu);
            compare(child("navigationSpacer").height, 12);
            verify(child("menuFlickable").contentHeight > 300);
        }

        function test_languageSwitchesTheTitles() {
            createMenu(loggedIn());
            Translations.setLanguagePreference("zh");
            compare(child("menuItemTitle", child("connectButton")).text, Translations.t("connect"));
            compare(child("menuItemTitle", child("themeButton")).text, Translations.t("appearance"));
            compare(child("menuItemTitle", child("logoutButton")).text, Translations.t("logout"));
            verify(child("menuItemTitle", child("connectButton")).text !== "Connect");
        }

        // ---- As a screen reader and the keyboard meet the menu ----

        function test_accessible_data() {
            const t = Translations.t;
            const rows = [
                { tag: "close button", item: "closeButton", role: Accessible.Button, name: t("close"), focusable: true },
                { tag: "profile, logged out: the way to log in", loggedOut: true, item: "profileLoginTarget",
                  role: Accessible.Button, name: t("please_login"), description: t("click_to_login"), focusable: true },
                { tag: "profile, logged in", item: "profileLoginTarget", role: Accessible.StaticText,
                  name: "demo@brindlow.example", focusable: false },
                { tag: "appearance switch, light: read as the dark mode's switch", item: "themeButton",
                  role: Accessible.Button, name: t("appearance"), description: t("dark_mode"), checkable: true,
                  checked: false },
                { tag: "appearance switch, dark", dark: true, item: "themeButton", description: t("dark_mode"),
                  checkable: true, checked: true },
                { tag: "log out", item: "logoutButton", role: Accessible.Button, name: t("logout") },
                { tag: "log in", loggedOut: true, item: "logoutButton", name: t("click_to_login") },
                { tag: "version: named by the about box it opens", item: "versionLabel", role: Accessible.Button,
                  name: t("about_app"), description: t("version_label") + " " + appInfo.version, focusable: true },
                { tag: "the section shown: selected, read as current", section: 1, item: "storeButton",
                  selected: true, description: t("current") },
                { tag: "another section", section: 1, item: "connectButton", selected: false, description: "" }
            ];
            const names = { connectButton: "connect", storeButton: "store", ticketButton: "tickets",
                            rewardButton: "rewards", languageButton: "language", announcementButton: "announcement",
                            officialSiteButton: "official_site_nav" };
            for (const item of sectionItems) {
                rows.push({ tag: item, item: item, role: Accessible.Button, name: t(names[item]), disabled: false,
                            checkable: false });
                // Logged out, store, support and announcements are greyed: a screen reader hears it.
                const locked = item === "storeButton" || item === "ticketButton" || item === "announcementButton";
                rows.push({ tag: item + ", logged out", loggedOut: true, item: item, disabled: locked });
            }
            return rows;
        }

        function test_accessible(data) {
            Theme.darkMode = data.dark === true;
            const inputs = data.loggedOut ? {} : loggedIn();
            if (data.section !== undefined)
                inputs.currentSection = data.section;
            createMenu(inputs);
            compareAccessible(child(data.item), data);
        }

        // Up and Down go from item to item of the list (the sections, the appearance and the account
        // item), past the locked ones; Home and End to its ends; at either end the keyboard stays.
        // None of them chooses.
        function test_arrowsMoveWithinTheList_data() {
            return [
                { tag: "down", loggedIn: true, from: "connectButton", key: Qt.Key_Down, to: "storeButton" },
                { tag: "down past the locked sections", from: "connectButton", key: Qt.Key_Down, to: "rewardButton" },
                { tag: "up past the locked sections", from: "rewardButton", key: Qt.Key_Up, to: "connectButton" },
                { tag: "down past the locked announcements", from: "languageButton", key: Qt.Key_Down,
                  to: "officialSiteButton" },
                { tag: "down to the appearance", from: "officialSiteButton", key: Qt.Key_Down, to: "themeButton" },
                { tag: "down to the account item", from: "themeButton", key: Qt.Key_Down, to: "logoutButton" },
                { tag: "up from the account item", loggedIn: true, from: "logoutButton", key: Qt.Key_Up,
                  to: "themeButton" },
                { tag: "down at the last stays", from: "logoutButton", key: Qt.Key_Down, to: "logoutButton" },
                { tag: "up at the first stays", from: "connectButton", key: Qt.Key_Up, to: "connectButton" },
                { tag: "home", from: "logoutButton", key: Qt.Key_Home, to: "connectButton" },
                { tag: "end", from: "connectButton", key: Qt.Key_End, to: "logoutButton" }
            ];
        }

        function test_arrowsMoveWithinTheList(data) {
            createMenu(data.loggedIn ? loggedIn() : {});
            child(data.from).forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
            const focused = menu.Window.activeFocusItem;
            compare(focused ? focused.objectName : "", data.to);
            verify(focused.visualFocus, "the ring shows");
            compare(events, [], "nothing is chosen");
        }

        // Tab walks the menu top to bottom and round, the locked rows left out; Space and Return act.
        function test_keyboardWalksTheMenu() {
            createMenu({});
            compare(tabOrder(child("closeButton"), 9),
                    ["profileLoginTarget", "connectButton", "rewardButton", "languageButton", "officialSiteButton",
                     "themeButton", "logoutButton", "versionLabel", "closeButton"]);
            child("languageButton").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            compare(events, ["section 4", "close"]);
            child("themeButton").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            compare(events, ["section 4", "close", "theme"]);
            child("versionLabel").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            compare(events, ["section 4", "close", "theme", "about"]);
        }
    }
}
