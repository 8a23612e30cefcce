import QtQuick
import QtTest
import appclient

// The About dialog: its texts, the legal links under the website's origin, what a click opens,
// and closing.
Item {
    id: root
    width: 420
    height: 700

    Component {
        id: dialogComponent
        AboutDialog {}
    }

    TestCase {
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

        // The version document may name a download page with a query: the legal pages still lie
        // at the site's root, and nothing of that path or query is carried into them.
        function test_legalLinks_data() {
            return [
                { tag: "plain", url: "https://brindlow.example", origin: "https://brindlow.example" },
                { tag: "trailing slashes", url: "https://brindlow.example///", origin: "https://brindlow.example" },
                { tag: "path and query", url: "https://brindlow.example/download/latest?channel=beta&ref=app",
                  origin: "https://brindlow.example" },
                { tag: "port, path, query and fragment", url: "http://127.0.0.1:18080/dl/?x=1#top",
                  origin: "http://127.0.0.1:18080" },
                { tag: "slashes only", url: "///", origin: "" },
                { tag: "empty", url: "", origin: "" },
                { tag: "not a web address", url: "file:///tmp/terms", origin: "" },
            ];
        }

        function test_legalLinks(data) {
            versionChecker.updateUrl = data.url;
            compare(dialog.legalBaseUrl, data.origin);
            compare(dialog.termsUrl, data.origin === "" ? "" : data.origin + "/en/docs/terms-of-service");
            compare(dialog.privacyUrl, data.origin === "" ? "" : data.origin + "/en/docs/privacy-policy");

            mouseClick(child("termsRow"));
            mouseClick(child("privacyRow"));
            compare(urlRecorder.urls, data.origin === "" ? []
                                                          : [dialog.termsUrl, dialog.privacyUrl]);
            verify(dialog.opened, "a link leaves the dialog open");
        }

        function test_normalizedBaseUrlKeepsEverythingButTrailingSlashes() {
            compare(dialog.normalizedBaseUrl("https://brindlow.example/a/?q=1//"), "https://brindlow.example/a/?q=1");
            compare(dialog.normalizedBaseUrl(undefined), "");
        }

        function test_addressChangeWhileOpen() {
            mouseClick(child("termsRow"));
            versionChecker.updateUrl = "https://brindlow2.example/";
            mouseClick(child("termsRow"));
            compare(urlRecorder.urls, ["https://brindlow.example/en/docs/terms-of-service",
                                        "https://brindlow2.example/en/docs/terms-of-service"]);
        }

        function test_closeButton() {
            const close = child("closeXButton");
            compare(close.width, 36);
            compare(close.height, 36);
            mouseClick(close);
            tryCompare(dialog, "visible", false);
            compare(urlRecorder.urls, []);
        }
    }
}
