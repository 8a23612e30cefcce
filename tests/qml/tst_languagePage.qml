import QtQuick
import QtQuick.Controls
import QtTest
import appclient

// The language page: the three languages under their own names, the current one marked, a click
// that stores the choice and switches every bound text in one step.
Item {
    id: root
    width: 400
    height: 600

    Component {
        id: pageComponent
        LanguagePage {
            anchors.fill: parent
        }
    }

    // What the keyboard meets before the page (and, made after the page, after it).
    Component {
        id: buttonComponent
        Button {
            text: "Elsewhere"
        }
    }

    Button {
        id: before
        objectName: "beforeList"
        text: "Before"
    }

    // Texts elsewhere in the interface, bound the way every page binds them.
    Text {
        id: connectLabel
        text: Translations.t("connect")
    }
    QtObject {
        id: boundTexts
        property string rewards: Translations.t("rewards")
        property string loading: Translations.t("loading")
    }

    AccessibleTestCase {
        name: "LanguagePage"
        when: windowShown

        property var page: null

        function init() {
            testSupport.reset();
            page = createTemporaryObject(pageComponent, root);
            verify(page !== null);
            waitForRendering(page);
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function row(code) {
            const item = findChild(page, "languageOption_" + code);
            verify(item !== null, "no row for " + code);
            return item;
        }

        function rowTexts() {
            return Translations.supportedLanguages.map(language => findChild(row(language.code), "languageTitle").text);
        }

        function selectedCodes() {
            return Translations.supportedLanguages.map(language => language.code).filter(code => row(code).selected);
        }

        function test_rowsNameEachLanguageInItsOwnScript() {
            const expected = ["English", "简体中文", "繁體中文"];
            compare(rowTexts(), expected);
            for (const language of Translations.supportedLanguages) {
                const option = row(language.code);
                compare(option.height, 60);
                verify(!findChild(option, "languageSubtitle").visible, "label equals native label: no subtitle");
            }
            // The rows are not translated.
            Translations.setLanguagePreference("zh-Hant");
            compare(rowTexts(), expected);
        }

        function test_clickSwitchesEveryBoundTextAndStoresTheChoice_data() {
            return [
                { tag: "Traditional Chinese", code: "zh-Hant", connect: "連接", rewards: "獎勵", loading: "加載中..." },
                { tag: "Simplified Chinese", code: "zh", connect: "连接", rewards: "奖励", loading: "加载中..." },
            ];
        }

        function test_clickSwitchesEveryBoundTextAndStoresTheChoice(data) {
            compare(selectedCodes(), ["en"]);
            compare(connectLabel.text, "Connect");

            clickOn(row(data.code));

            compare(Translations.currentLanguage, data.code);
            verify(Translations.hasLanguagePreference);
            compare(String(testSupport.storedValue("ini", "Language/language")), data.code);
            compare(selectedCodes(), [data.code]);
            compare(connectLabel.text, data.connect);
            compare(boundTexts.rewards, data.rewards);
            compare(boundTexts.loading, data.loading);
            verify(findChild(row(data.code), "languageCheck").visible);
            verify(!findChild(row("en"), "languageCheck").visible);
            compare(findChild(row(data.code), "languageTitle").color, Theme.accentColor);
            compare(findChild(row("en"), "languageTitle").color, Theme.textColor);

            clickOn(row("en"));
            compare(Translations.currentLanguage, "en");
            compare(connectLabel.text, "Connect");
            compare(boundTexts.rewards, "Rewards");
        }

        // Without a stored choice the row of the locale's language is current; a click on it makes
        // it an explicit choice, so a later change of the locale no longer moves the interface.
        function test_clickOnTheLocaleLanguageStoresIt() {
            verify(!Translations.hasLanguagePreference);
            verify(!testSupport.hasStoredValue("ini", "Language/language"));
            clickOn(row("en"));
            verify(Translations.hasLanguagePreference);
            compare(String(testSupport.storedValue("ini", "Language/language")), "en");
            compare(String(testSupport.storedValue("ini", "Language/languagePreferenceSaved")), "true");
            compare(Translations.currentLanguage, "en");
        }

        function test_rowBackground_data() {
            return [
                { tag: "selected wins over hover and press", active: true, hovered: true, down: true, color: "active" },
                { tag: "selected at rest", active: true, hovered: false, down: false, color: "active" },
                { tag: "hovered", active: false, hovered: true, down: false, color: "hover" },
                { tag: "pressed", active: false, hovered: false, down: true, color: "hover" },
                { tag: "at rest", active: false, hovered: false, down: false, color: "none" },
            ];
        }

        function test_rowBackground(data) {
            for (const dark of [false, true]) {
                Theme.darkMode = dark;
                const expected = data.color === "active" ? Theme.activeBackgroundColor
                               : data.color === "hover" ? Theme.hoverBackgroundColor : Qt.rgba(0, 0, 0, 0);
                compare(Qt.colorEqual(page.rowBackground(data.active, data.hovered, data.down), expected), true,
                        "dark " + dark);
            }
        }

        function test_selectedRowKeepsItsFillUnderThePointer() {
            const current = row("en");
            const other = row("zh");
            const currentBackground = findChild(current, "languageOptionBackground");
            const otherBackground = findChild(other, "languageOptionBackground");
            verify(Qt.colorEqual(otherBackground.color, "transparent"));
            mouseMove(laidOut(other));
            tryVerify(() => Qt.colorEqual(otherBackground.color, Theme.hoverBackgroundColor));
            mouseMove(current);
            tryVerify(() => Qt.colorEqual(otherBackground.color, "transparent"));
            verify(Qt.colorEqual(currentBackground.color, Theme.activeBackgroundColor));
        }
    

        // ---- As a screen reader and the keyboard meet the rows ----

        // On the first visit the current language reads checked; every row can be pressed.
        function test_accessible_data() {
            return [
                { tag: "English, current", code: "en", role: Accessible.RadioButton, name: "English", checkable: true,
                  checked: true, focusable: true },
                { tag: "Simplified Chinese", code: "zh", role: Accessible.RadioButton, name: "\u7b80\u4f53\u4e2d\u6587",
                  checked: false },
                { tag: "Traditional Chinese", code: "zh-Hant", role: Accessible.RadioButton,
                  name: "\u7e41\u9ad4\u4e2d\u6587", checked: false },
                { tag: "after a choice", choose: "zh", code: "zh", checked: true },
                { tag: "the former one", choose: "zh", code: "en", checked: false },
                { tag: "the list's scroll bar, named by the page", item: "languageScrollBar", role: Accessible.ScrollBar,
                  name: Translations.t("language") }
            ];
        }

        function test_accessible(data) {
            if (data.choose)
                clickOn(row(data.choose));
            try {
                if (data.item) {
                    compareAccessible(findChild(page, data.item), data);
                    return;
                }
                compareAccessible(row(data.code), data);
                verify(testSupport.accessible(row(data.code)).actions.indexOf("Press") >= 0, "a Press action");
            } finally {
                Translations.setLanguagePreference("en");
            }
        }

        // The rows are one group of radio buttons: Tab into the list, from before it or from after
        // it, lands on the checked language, and leaves it from there or from any row the arrows
        // reached; the arrows reach the others, and Space or Return chooses.
        function test_keyboardChoosesALanguage_data() {
            return [
                { tag: "English checked", current: "en" },
                { tag: "Simplified Chinese checked", current: "zh" },
                { tag: "Traditional Chinese checked", current: "zh-Hant" }
            ];
        }

        function test_keyboardChoosesALanguage(data) {
            const after = createTemporaryObject(buttonComponent, root, { objectName: "afterList" });
            try {
                Translations.setLanguagePreference(data.current);
                before.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Tab);
                compare(page.Window.activeFocusItem, row(data.current), "Tab lands on the checked language");
                verify(row(data.current).visualFocus);
                keyClick(Qt.Key_Tab);
                compare(page.Window.activeFocusItem, after, "and Tab leaves the list");
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
                compare(page.Window.activeFocusItem, row(data.current), "Shift+Tab comes back to it");
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
                compare(page.Window.activeFocusItem, before, "and leaves the list backwards");

                row(data.current).forceActiveFocus(Qt.TabFocusReason);
                keyClick(data.current === "zh-Hant" ? Qt.Key_Home : Qt.Key_End);
                const other = data.current === "zh-Hant" ? "en" : "zh-Hant";
                compare(page.Window.activeFocusItem, row(other));
                // From a row the arrows reached, Tab and Shift+Tab still leave the list.
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
                compare(page.Window.activeFocusItem, before, "Shift+Tab from a row reached by arrows leaves");
                row(other).forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Tab);
                compare(page.Window.activeFocusItem, after, "and so does Tab");
                row(other).forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Return);
                compare(Translations.currentLanguage, other);
                row("zh").forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Space);
                compare(Translations.currentLanguage, "zh");
            } finally {
                Translations.setLanguagePreference("en");
            }
        }

        // With the keyboard on a language, everything a screen reader finds focused says what it
        // is: the row, and no unnamed panel around the list.
        function test_focusedNodesHaveNames_data() {
            return [{ tag: "the current language", code: "en" }, { tag: "another one", code: "zh-Hant" }];
        }

        function test_focusedNodesHaveNames(data) {
            testSupport.setScreenReaderListening(true);
            row(data.code).forceActiveFocus(Qt.TabFocusReason);
            const focused = testSupport.accessibleTree(page.Window.window).filter(node => node.focused);
            compare(focused.map(node => node.name), [row(data.code).text]);
        }

        // Up and Down go from language to language, Home and End to the first and the last; at
        // either end the keyboard stays; none of them chooses.
        function test_arrowKeysMoveBetweenRows_data() {
            return [
                { tag: "down", from: "en", key: Qt.Key_Down, to: "zh" },
                { tag: "up", from: "zh-Hant", key: Qt.Key_Up, to: "zh" },
                { tag: "up at the first stays", from: "en", key: Qt.Key_Up, to: "en" },
                { tag: "down at the last stays", from: "zh-Hant", key: Qt.Key_Down, to: "zh-Hant" },
                { tag: "end", from: "en", key: Qt.Key_End, to: "zh-Hant" },
                { tag: "home", from: "zh-Hant", key: Qt.Key_Home, to: "en" }
            ];
        }

        function test_arrowKeysMoveBetweenRows(data) {
            row(data.from).forceActiveFocus(Qt.TabFocusReason);
            keyClick(data.key);
            const focused = page.Window.activeFocusItem;
            compare(focused ? focused.objectName : "", "languageOption_" + data.to);
            verify(focused.visualFocus, "the keyboard's ring shows");
            compare(Translations.currentLanguage, "en");
        }
    }
}
