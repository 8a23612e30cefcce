import QtQuick
import QtTest
import appclient

// The website page: the address handed to qrCode, the three states of the page, opening the site,
// saving the code and the outcomes shown only while the page is on screen.
Item {
    id: root
    width: 400
    height: 700

    Component {
        id: pageComponent
        WebsitePage {
            anchors.fill: parent
        }
    }

    AccessibleTestCase {
        name: "WebsitePage"
        when: windowShown

        readonly property string pngDataUrl: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="

        function init() {
            testSupport.reset();
            urlRecorder.clear();
        }

        function createPage(url, image, active) {
            versionChecker.updateUrl = url;
            qrCode.imageDataUrl = image || "";
            const page = createTemporaryObject(pageComponent, root, { active: active !== false });
            verify(page !== null);
            waitForRendering(page);
            return page;
        }

        function child(page, name) {
            const item = findChild(page, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function flash(page) {
            return child(page, "websiteFlash");
        }

        function test_addressGoesToQrCodeTrimmed() {
            createPage("  https://brindlow.example/download  ");
            compare(qrCode.text, "https://brindlow.example/download");
            verify(qrCode.calls.indexOf('setText("https://brindlow.example/download")') !== -1, qrCode.calls);

            qrCode.clearCalls();
            versionChecker.updateUrl = "https://brindlow2.example/";
            compare(qrCode.calls, ['setText("https://brindlow2.example/")']);
            // Cleared, so the code of an old address never stays on screen.
            versionChecker.updateUrl = "";
            compare(qrCode.text, "");
        }

        function test_states_data() {
            return [
                { tag: "no address", url: "", image: "", address: "Website link unavailable", muted: true,
                  canSave: false, canOpen: false },
                { tag: "address, no image", url: "https://brindlow.example/", image: "", address: "brindlow.example",
                  muted: false, canSave: false, canOpen: true },
                { tag: "address and image", url: "https://brindlow.example/", image: "image", address: "brindlow.example",
                  muted: false, canSave: true, canOpen: true },
                { tag: "path and query shown", url: "http://brindlow.example:8080/dl/?ref=app", image: "image",
                  address: "brindlow.example:8080/dl/?ref=app", muted: false, canSave: true, canOpen: true },
            ];
        }

        function test_states(data) {
            const page = createPage(data.url, data.image === "" ? "" : pngDataUrl);
            const address = child(page, "websiteAddress");
            compare(address.text, data.address);
            compare(address.color, data.muted ? Theme.mutedTextColor : Theme.textColor);
            compare(child(page, "saveQrButton").enabled, data.canSave);
            compare(child(page, "openWebsiteButton").enabled, data.canOpen);
            compare(child(page, "qrImage").source.toString(), data.image === "" ? "" : pngDataUrl);
        }

        function test_openHandsTheWholeAddressToTheBrowser() {
            const page = createPage("https://brindlow.example/download/", pngDataUrl);
            clickOn(child(page, "openWebsiteButton"));
            compare(urlRecorder.urls, ["https://brindlow.example/download/"]);
            verify(!flash(page).active);
        }

        // The gate accepts any address with a scheme and a host; only web addresses reach the
        // browser, the rest reads as a missing website.
        function test_openRefusesWhatIsNotAWebAddress_data() {
            return [
                { tag: "file", url: "file://host/etc/passwd" },
                { tag: "ftp", url: "ftp://brindlow.example/" },
                { tag: "no address", url: "" },
            ];
        }

        function test_openRefusesWhatIsNotAWebAddress(data) {
            const page = createPage(data.url, pngDataUrl);
            page.openOfficialSite();
            compare(urlRecorder.urls, []);
            verify(flash(page).active);
            verify(!flash(page).success);
            compare(flash(page).title, "Website unavailable");
            compare(flash(page).message, "Update link is unavailable. Please reopen the app.");
        }

        function test_saveOutcomes_data() {
            return [
                { tag: "saved", signal: "qrCodeSaved", success: true, title: "QR code saved",
                  message: "The QR code was saved to your device." },
                { tag: "failed", signal: "operationFailed", success: false, title: "Unable to save QR code",
                  message: "Please check storage access and try again." },
            ];
        }

        function test_saveOutcomes(data) {
            const page = createPage("https://brindlow.example/", pngDataUrl);
            clickOn(child(page, "saveQrButton"));
            compare(qrCode.calls.filter(call => call === "saveQrCode()").length, 1);
            qrCode[data.signal](data.signal === "qrCodeSaved" ? "/home/user/Pictures/Brindlow VPN.png" : "Failed to save QR code");
            verify(flash(page).active);
            compare(flash(page).success, data.success);
            compare(flash(page).title, data.title);
            compare(flash(page).message, data.message);
        }

        function test_cancelledSaveShowsNothing() {
            const page = createPage("https://brindlow.example/", pngDataUrl);
            qrCode.setResult("saveQrCode", false);
            clickOn(child(page, "saveQrButton"));
            verify(qrCode.calls.indexOf("saveQrCode()") !== -1);
            verify(!flash(page).active);
        }

        function test_saveWithoutAddressCallsNothing() {
            const page = createPage("", pngDataUrl);
            page.saveQrCode();
            verify(qrCode.calls.indexOf("saveQrCode()") === -1);
            verify(flash(page).active);
            compare(flash(page).title, "Website unavailable");
        }

        function test_outcomesWhileInactiveAreDropped() {
            const page = createPage("https://brindlow.example/", pngDataUrl, false);
            qrCode.qrCodeSaved("/tmp/x.png");
            qrCode.operationFailed("Failed to save QR code");
            verify(!flash(page).active);
            page.active = true;
            verify(!flash(page).active, "nothing held back for later");
        }

        function test_sizesFollowTheWidth_data() {
            return [
                { tag: "wide", width: 400, frame: 264, button: 360 },
                { tag: "304 px", width: 304, frame: 264, button: 272 },
                { tag: "narrow", width: 280, frame: 240, button: 248 },
            ];
        }

        function test_sizesFollowTheWidth(data) {
            const page = createPage("https://brindlow.example/", pngDataUrl);
            page.anchors.fill = undefined;
            page.width = data.width;
            page.height = 600;
            waitForRendering(page);
            compare(child(page, "qrFrame").width, data.frame);
            compare(child(page, "qrFrame").height, data.frame);
            compare(child(page, "saveQrButton").width, data.button);
            compare(child(page, "openWebsiteButton").width, data.button);
            compare(child(page, "saveQrButton").height, Theme.menuItemHeight);
        }

        function test_languageSwitchesEveryText() {
            const page = createPage("", "");
            compare(child(page, "qrTitle").text, "Stay connected QR code");
            Translations.setLanguagePreference("zh");
            compare(child(page, "websiteAddress").text, Translations.t("official_site_url_pending"));
            verify(child(page, "websiteAddress").text !== "Website link unavailable");
            compare(child(page, "qrTitle").text, Translations.t("qr_security_title"));
            compare(child(page, "saveQrButton").text, Translations.t("qr_download"));
            compare(child(page, "openWebsiteButton").text, Translations.t("official_site_open"));
        }

        function test_shortContentStillDrags() {
            const page = createPage("https://brindlow.example/", pngDataUrl);
            page.anchors.fill = undefined;
            page.width = 400;
            page.height = 1400;
            const scroll = child(page, "websiteScroll");
            tryCompare(scroll, "contentHeight", 1401);
        }
    

        // ---- As a screen reader and the keyboard meet the page ----

        function test_accessible_data() {
            const t = Translations.t;
            return [
                { tag: "the code picture", item: "qrImage", role: Accessible.Graphic, name: t("qr_security_title") },
                { tag: "code title", item: "qrTitle", role: Accessible.Heading, name: t("qr_security_title") },
                { tag: "code message", item: "qrMessage", role: Accessible.StaticText, name: t("qr_security_message") },
                { tag: "save", item: "saveQrButton", role: Accessible.Button, name: t("qr_download"), disabled: false,
                  focusable: true },
                { tag: "save greyed without a picture", image: "", item: "saveQrButton", disabled: true },
                { tag: "site title", item: "websiteTitle", role: Accessible.Heading, name: t("official_site_title") },
                { tag: "the address", item: "websiteAddress", role: Accessible.StaticText, name: "brindlow.example" },
                { tag: "no address", url: "", item: "websiteAddress", name: "Website link unavailable" },
                { tag: "open", item: "openWebsiteButton", role: Accessible.Button, name: t("official_site_open"),
                  disabled: false },
                { tag: "open greyed without an address", url: "", item: "openWebsiteButton", disabled: true }
            ];
        }

        function test_accessible(data) {
            const page = createPage(data.url === undefined ? "https://brindlow.example/" : data.url,
                                    data.image === "" ? "" : pngDataUrl);
            compareAccessible(child(page, data.item), data);
        }

        // Return on the open button opens the site.
        function test_keyboardOpensTheSite() {
            const page = createPage("https://brindlow.example/", pngDataUrl);
            compare(tabOrder(child(page, "saveQrButton"), 1), ["openWebsiteButton"]);
            keyClick(Qt.Key_Return);
            compare(urlRecorder.urls, ["https://brindlow.example/"]);
        }
    }
}
