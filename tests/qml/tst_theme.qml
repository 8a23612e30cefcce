import QtQuick
import QtTest
import appclient

// The theme's dark-mode flag and its tokens. The singleton is created by the first read below, after
// initTestCase has stored dark mode, so the start-up read can be seen.
TestCase {
    id: root
    name: "Theme"

    property bool darkModeAtStart: false
    property color backgroundAtStart

    function storedFlag(store) {
        return testSupport.hasStoredValue(store, "Theme/darkMode")
                ? String(testSupport.storedValue(store, "Theme/darkMode")) : "missing";
    }

    // An object whose property is bound to one token, as a view binds it.
    function boundTo(token) {
        const object = Qt.createQmlObject("import QtQml; import appclient; QtObject { property var value: Theme."
                                          + token + " }", root, "boundToken");
        verify(object !== null);
        return object;
    }

    function initTestCase() {
        testSupport.setStoredValue("legacy", "Theme/darkMode", true);
        root.darkModeAtStart = Theme.darkMode;
        root.backgroundAtStart = Theme.appBackgroundColor;
    }

    function cleanupTestCase() {
        Theme.darkMode = false;
        tryVerify(function () { return root.storedFlag("legacy") === "false"; }, 5000);
    }

    function test_startsFromTheDefaultStore() {
        verify(root.darkModeAtStart);
        compare(root.backgroundAtStart, Qt.color("#181818"));
    }

    function test_eachToggleIsStoredInTheDefaultStoreOnly() {
        Theme.darkMode = false;
        tryVerify(function () { return root.storedFlag("legacy") === "false"; }, 5000);
        Theme.darkMode = true;
        tryVerify(function () { return root.storedFlag("legacy") === "true"; }, 5000);
        compare(root.storedFlag("ini"), "missing");
    }

    // Each token in both modes; a binding to it follows a toggle at once.
    function test_tokensSwitchAtOnce_data() {
        return [
            { tag: "accent", token: "accentColor", light: "#1565c0", dark: "#7cb6ff" },
            { tag: "window background", token: "appBackgroundColor", light: "#eef2f8", dark: "#181818" },
            { tag: "content background", token: "contentBackgroundColor", light: "#ffffff", dark: "#181818" },
            { tag: "text", token: "textColor", light: "#171717", dark: "#f3f7ff" },
            { tag: "icon", token: "iconColor", light: "#3a4555", dark: "#f3f7ff" },
            { tag: "hairline, translucent", token: "hairlineColor", light: Qt.rgba(0, 0, 0, 0.12), dark: Qt.rgba(1, 1, 1, 0.18) },
            { tag: "sign-in shell follows content", token: "authShellColor", light: "#ffffff", dark: "#181818" },
            { tag: "sign-in text: own light, text in dark", token: "authTextColor", light: "#162132", dark: "#f3f7ff" },
            { tag: "field fill: own light, elevated in dark", token: "authFieldFillColor", light: "#f7faff", dark: "#2b2b2b" },
            { tag: "sign-in divider: own light, divider in dark", token: "authDividerColor", light: "#e5ebf4", dark: "#343434" },
            { tag: "fixed sign-in accent", token: "authAccentColor", light: "#327dff", dark: "#327dff" },
            { tag: "fixed button text", token: "authButtonTextColor", light: "#ffffff", dark: "#ffffff" },
            { tag: "danger", token: "dangerColor", light: "#d23030", dark: "#ff8a8a" },
            { tag: "success", token: "successColor", light: "#0aa388", dark: "#5fd3a0" },
            { tag: "radius", token: "menuItemRadius", light: 14, dark: 14 },
            { tag: "body size", token: "bodyFontSize", light: 15, dark: 15 },
            { tag: "emphasis weight", token: "emphasisFontWeight", light: Font.Medium, dark: Font.Medium }
        ];
    }

    function test_tokensSwitchAtOnce(data) {
        const bound = boundTo(data.token);
        const expected = value => typeof value === "string" ? Qt.color(value) : value;
        Theme.darkMode = false;
        compare(bound.value, expected(data.light));
        Theme.darkMode = true;
        compare(bound.value, expected(data.dark));
        Theme.darkMode = false;
        compare(bound.value, expected(data.light));
        bound.destroy();
    }

    function test_hoverFadeKeepsItsChannels_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }];
    }

    function test_hoverFadeKeepsItsChannels(data) {
        Theme.darkMode = data.dark;
        const hover = Theme.hoverBackgroundColor;
        const resting = Theme.hoverBackgroundTransparentColor;
        compare(resting.a, 0);
        compare(hover.a, 1);
        fuzzyCompare(resting.r, hover.r, 1 / 512);
        fuzzyCompare(resting.g, hover.g, 1 / 512);
        fuzzyCompare(resting.b, hover.b, 1 / 512);
    }
}
