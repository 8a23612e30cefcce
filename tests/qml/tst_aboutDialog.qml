import QtQuick
import QtTest
import appclient

// The About dialog: its texts, the legal links under the website, what a click opens,
// and closing.
Item {
    id: root
    width: 420
    height: 700

    Component {
        id: dialogComponent
        AboutDialog {}
    }

    AccessibleTestCase {
        name: "AboutDialog"
        when: windowShown

        property var dialog: null

        function init() {
            testSupport.reset();
            urlRecorder.clear();
            versionChecker.updateUrl = "https://brindlow.example/";
            dialog = createTemporaryObject(dialogComponent, root);
            verify(dialog !== null);
            dialog.open();
            tryCompare(dialog, "opened", true);
        }

        function child(name) {
            const item = findChild(dialog.contentItem, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function test_textsOfTheDialog() {
            compare(dialog.width, 360);
            compare(child("aboutName").text, appInfo.name);
            compare(child("aboutVersion").text, "Version " + appInfo.version);
            compare(child("aboutCopyright").text, "© " + new Date().getFullYear() + " " + appInfo.name);
            compare(findChild(child("termsRow"), "linkLabel").text, "Terms of Service");
            compare(findChild(child("privacyRow"), "linkLabel").text, "Privacy Policy");

            Translations.setLanguagePreference("zh-Hant");
            compare(child("aboutVersion").text, Translations.t("version_label") + " " + appInfo.version);
            compare(findChild(child("termsRow"), "linkLabel").text, Translations.t("view_terms"));
            verify(findChild(child("termsRow"), "linkLabel").text !== "Terms of Service");
            // The pages stay the English ones whatever the interface language.
            compare(dialog.termsUrl, "https://brindlow.example/en/docs/terms-of-service");
        }

        // The legal pages lie under the website the version document names, without its trailing
        // "/": a site served under a path keeps it; credentials, a query and a fragment are never
        // carried into the links, and only web addresses give any.
        function test_legalLinks_data() {
            return [
                { tag: "plain", url: "https://brindlow.example", base: "https://brindlow.example" },
                { tag: "trailing slashes", url: "https://brindlow.example///", base: "https://brindlow.example" },
                { tag: "site under a path", url: "https://brindlow.example/vpn/", base: "https://brindlow.example/vpn" },
                { tag: "path and query", url: "https://brindlow.example/download/latest?channel=beta&ref=app",
                  base: "https://brindlow.example/download/latest" },
                { tag: "port, path, query and fragment", url: "http://127.0.0.1:18080/dl/?x=1#top",
                  base: "http://127.0.0.1:18080/dl" },
                { tag: "credentials", url: "https://user:pw@brindlow.example/site", base: "https://brindlow.example/site" },
                { tag: "slashes only", url: "///", base: "" },
                { tag: "empty", url: "", base: "" },
                { tag: "not a web address", url: "file:///tmp/terms", base: "" },
                { tag: "script", url: "javascript://brindlow.example/%0aalert(1)", base: "" },
            ];
        }

        function test_legalLinks(data) {
            versionChecker.updateUrl = data.url;
            compare(dialog.legalBaseUrl, data.base);
            compare(dialog.termsUrl, data.base === "" ? "" : data.base + "/en/docs/terms-of-service");
            compare(dialog.privacyUrl, data.base === "" ? "" : data.base + "/en/docs/privacy-policy");

            clickOn(child("termsRow"));
            clickOn(child("privacyRow"));
            compare(urlRecorder.urls, data.base === "" ? []
                                                        : [dialog.termsUrl, dialog.privacyUrl]);
            verify(dialog.opened, "a link leaves the dialog open");
        }

        function test_normalizedBaseUrlKeepsEverythingButTrailingSlashes() {
            compare(dialog.normalizedBaseUrl("https://brindlow.example/a/?q=1//"), "https://brindlow.example/a/?q=1");
            compare(dialog.normalizedBaseUrl(undefined), "");
        }

        function test_addressChangeWhileOpen() {
            clickOn(child("termsRow"));
            versionChecker.updateUrl = "https://brindlow2.example/";
            clickOn(child("termsRow"));
            compare(urlRecorder.urls, ["https://brindlow.example/en/docs/terms-of-service",
                                        "https://brindlow2.example/en/docs/terms-of-service"]);
        }

        function test_closeButton() {
            const close = child("closeXButton");
            compare(close.width, 36);
            compare(close.height, 36);
            clickOn(close);
            tryCompare(dialog, "visible", false);
            compare(urlRecorder.urls, []);
        }
    

        // ---- As a screen reader and the keyboard meet the box ----

        function test_accessible_data() {
            const year = new Date().getFullYear();
            return [
                { tag: "the box: a dialog named by the application", box: true, role: Accessible.Dialog,
                  name: appInfo.name },
                { tag: "name", item: "aboutName", role: Accessible.Heading, name: appInfo.name },
                { tag: "version", item: "aboutVersion", role: Accessible.StaticText, name: "Version " + appInfo.version },
                { tag: "copyright", item: "aboutCopyright", role: Accessible.StaticText,
                  name: "\u00a9 " + year + " " + appInfo.name },
                { tag: "terms", item: "termsRow", role: Accessible.Button, name: "Terms of Service", focusable: true },
                { tag: "privacy", item: "privacyRow", role: Accessible.Button, name: "Privacy Policy", focusable: true },
                { tag: "close", item: "closeXButton", role: Accessible.Button, name: Translations.t("close"),
                  focusable: true }
            ];
        }

        function test_accessible(data) {
            compareAccessible(data.box ? dialog.contentItem.parent : child(data.item), data);
        }

        // The keyboard goes round the box top to bottom: the first Tab from the box as it opens
        // reaches Close, at its top, then the links; Shift+Tab the other way. Return opens a link;
        // Escape closes.
        function test_keyboardInTheBox() {
            keyClick(Qt.Key_Tab);
            compare(dialog.contentItem.Window.activeFocusItem, child("closeXButton"), "Close comes first");
            compare(tabOrder(child("closeXButton"), 3), ["termsRow", "privacyRow", "closeXButton"]);
            child("closeXButton").forceActiveFocus(Qt.TabFocusReason);
            const backwards = [];
            for (let step = 0; step < 3; ++step) {
                keyClick(Qt.Key_Tab, Qt.ShiftModifier);
                backwards.push(dialog.contentItem.Window.activeFocusItem.objectName);
            }
            compare(backwards, ["privacyRow", "termsRow", "closeXButton"]);
            child("privacyRow").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            compare(urlRecorder.urls, [dialog.privacyUrl]);
            keyClick(Qt.Key_Escape);
            tryCompare(dialog, "visible", false);
        }
    }
}
