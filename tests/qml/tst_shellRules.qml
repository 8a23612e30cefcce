import QtQuick
import QtTest

import "qrc:/appclient/js/navigation.js" as Navigation
import "qrc:/appclient/js/subscriptionHealth.js" as Health
import "qrc:/appclient/js/announcementContent.js" as AnnouncementContent

// The shell's pure rules: navigation, the expiry check's delay and the messages of issues, and how
// announcement content from the backend is made safe to show.
TestCase {
    name: "ShellRules"

    function test_navigation_data() {
        return [
            { tag: "connect", authPage: "", section: 0, stack: 0, title: "connect", login: false },
            { tag: "store", authPage: "", section: 1, stack: 1, title: "store", login: true },
            { tag: "tickets", authPage: "", section: 2, stack: 2, title: "tickets", login: true },
            { tag: "rewards", authPage: "", section: 3, stack: 3, title: "rewards", login: false },
            { tag: "language", authPage: "", section: 4, stack: 4, title: "language", login: false },
            { tag: "announcements", authPage: "", section: 5, stack: 5, title: "announcement", login: true },
            { tag: "website", authPage: "", section: 6, stack: 6, title: "official_site_nav", login: false },
            { tag: "log-in over the store", authPage: "login", section: 1, stack: 7, title: "login", login: true },
            { tag: "registration", authPage: "register", section: 3, stack: 8, title: "create_account", login: false },
            { tag: "reset", authPage: "reset", section: 0, stack: 9, title: "reset_password", login: false }
        ];
    }

    function test_navigation(data) {
        compare(Navigation.stackIndex(data.authPage, data.section), data.stack);
        compare(Navigation.titleKey(data.authPage, data.section), data.title);
        compare(Navigation.requiresLogin(data.section), data.login);
    }

    // The shell's pages as the menu, the stack and the header read them.
    function test_pageTable_data() {
        return [
            { tag: "connect", page: "subscriptionsPage", stack: 0, menuItem: "connectButton", icon: "connect",
              load: "ensureSubscriptionsLoaded" },
            { tag: "store", page: "storePage", stack: 1, menuItem: "storeButton", icon: "store",
              load: "ensureStoreDataLoaded" },
            { tag: "tickets", page: "ticketPage", stack: 2, menuItem: "ticketButton", icon: "ticket",
              load: "ensureTicketsLoaded" },
            { tag: "rewards", page: "rewardPage", stack: 3, menuItem: "rewardButton", icon: "reward", load: "" },
            { tag: "language", page: "languagePage", stack: 4, menuItem: "languageButton", icon: "language",
              load: "" },
            { tag: "announcements", page: "announcementPage", stack: 5, menuItem: "announcementButton",
              icon: "announcement", load: "ensureAnnouncementsLoaded" },
            { tag: "website", page: "websitePage", stack: 6, menuItem: "officialSiteButton", icon: "external-link",
              load: "" },
            { tag: "log-in", page: "loginView", stack: 7 },
            { tag: "registration", page: "registerView", stack: 8 },
            { tag: "reset", page: "resetPasswordView", stack: 9 },
            { tag: "unknown", page: "nothing", stack: -1 }
        ];
    }

    function test_pageTable(data) {
        compare(Navigation.pageIndex(data.page), data.stack);
        if (data.stack < 0)
            return;
        const page = Navigation.pages[data.stack];
        verify(page.page.endsWith(".qml"), page.page);
        if (data.menuItem === undefined) {
            compare(Navigation.stackIndex(page.authPage, 0), data.stack);
            return;
        }
        const section = Navigation.sections[data.stack];
        compare(section, page);
        compare(section.menuItem, data.menuItem);
        compare(section.icon, "qrc:/icons/" + data.icon + ".svg");
        compare(Navigation.loadFunction(data.stack), data.load);
    }

    function test_resetMode_data() {
        return [
            { tag: "phone", mode: "phone", expected: "phone" },
            { tag: "email", mode: "email", expected: "email" },
            { tag: "empty", mode: "", expected: "email" },
            { tag: "other case", mode: "Phone", expected: "email" },
            { tag: "missing", mode: undefined, expected: "email" }
        ];
    }

    function test_resetMode(data) {
        compare(Navigation.resetMode(data.mode), data.expected);
    }

    function test_expiryCheckDelay_data() {
        const now = 1750000000000;
        return [
            { tag: "ten minutes ahead: a second after", expire: now + 600000, now: now, expected: 601000 },
            { tag: "three seconds ahead", expire: now + 3000, now: now, expected: 4000 },
            { tag: "a moment ahead: at least a second", expire: now + 1, now: now, expected: 1001 },
            { tag: "thirty days ahead: capped", expire: now + 30 * 86400000, now: now, expected: 2147483647 },
            { tag: "already expired: no timer", expire: now - 5000, now: now, expected: 0 },
            { tag: "expiring now: no timer", expire: now, now: now, expected: 0 },
            { tag: "no expiry", expire: 0, now: now, expected: 0 },
            { tag: "negative", expire: -1, now: now, expected: 0 },
            { tag: "missing", expire: undefined, now: now, expected: 0 },
            { tag: "not a number", expire: "soon", now: now, expected: 0 },
            { tag: "numeric text", expire: String(now + 3000), now: now, expected: 4000 }
        ];
    }

    function test_expiryCheckDelay(data) {
        compare(Health.expiryCheckDelay(data.expire, data.now), data.expected);
    }

    function test_messageKeys_data() {
        return [
            { tag: "expired", error: "subscription_expired", title: "subscription_expired_title" },
            { tag: "no traffic", error: "no_remaining_traffic", title: "no_remaining_traffic_title" },
            { tag: "unavailable", error: "subscription_unavailable", title: "subscription_unavailable_title" },
            { tag: "verify failed", error: "subscription_verify_failed", title: "subscription_verify_failed_title" },
            { tag: "changed", error: "subscription_changed", title: "subscription_changed_title" },
            { tag: "core refused", error: "Failed to start VPN", title: "vpn_connection_failed_title" },
            { tag: "route refused", error: "VPN service did not accept the selected route",
              title: "vpn_connection_failed_title" },
            { tag: "issue code in other case", error: "Subscription_Expired", title: "vpn_connection_failed_title" },
            { tag: "empty", error: "", title: "vpn_connection_failed_title" },
            { tag: "object key", error: "toString", title: "vpn_connection_failed_title" }
        ];
    }

    function test_messageKeys(data) {
        const keys = Health.messageKeys(data.error);
        compare(keys.title, data.title);
        compare(keys.text, data.title.replace(/_title$/, "_message"));
    }

    function test_announcementTitle_data() {
        return [
            { tag: "trimmed", item: { title: "  Maintenance \n" }, expected: "Maintenance" },
            { tag: "blank", item: { title: "   " }, expected: "Notice" },
            { tag: "missing", item: {}, expected: "Notice" },
            { tag: "null title", item: { title: null }, expected: "Notice" },
            { tag: "no item", item: null, expected: "Notice" },
            { tag: "number", item: { title: 42 }, expected: "42" }
        ];
    }

    function test_announcementTitle(data) {
        compare(AnnouncementContent.title(data.item, "Notice"), data.expected);
    }

    function test_openableLink_data() {
        return [
            { tag: "https", link: "https://brindlow.example/news", expected: true },
            { tag: "http upper case", link: "HTTP://brindlow.example", expected: true },
            { tag: "file", link: "file:///etc/passwd", expected: false },
            { tag: "javascript", link: "javascript:alert(1)", expected: false },
            { tag: "custom handler", link: "ms-settings:network", expected: false },
            { tag: "relative", link: "/news/1", expected: false },
            { tag: "no host", link: "https://", expected: false },
            { tag: "mail", link: "mailto:support@brindlow.example", expected: false },
            { tag: "empty", link: "", expected: false },
            { tag: "missing", link: undefined, expected: false }
        ];
    }

    function test_openableLink(data) {
        compare(AnnouncementContent.isOpenableLink(data.link), data.expected);
    }

    function test_inlineImage_data() {
        return [
            { tag: "png data", address: "data:image/png;base64,iVBORw0KGgo=", expected: true },
            { tag: "upper case", address: "DATA:IMAGE/GIF;BASE64,R0lG", expected: true },
            { tag: "jpeg", address: "data:image/jpeg;base64,/9j/", expected: true },
            { tag: "webp", address: "data:image/webp;base64,UklG", expected: true },
            { tag: "bmp", address: "data:image/bmp;base64,Qk0=", expected: true },
            { tag: "svg", address: "data:image/svg+xml;base64,PHN2Zz4=", expected: false },
            { tag: "svg, utf-8", address: "data:image/svg+xml;utf8,<svg/>", expected: false },
            { tag: "png, not base64", address: "data:image/png,raw", expected: false },
            { tag: "png with a parameter", address: "data:image/png;name=a;base64,iVBO", expected: false },
            { tag: "a longer label", address: "data:image/pngx;base64,iVBO", expected: false },
            { tag: "style sheet data", address: "data:text/css,p{}", expected: false },
            { tag: "file", address: "file:///dev/zero", expected: false },
            { tag: "web", address: "https://tracker.example/p.gif", expected: false },
            { tag: "relative", address: "data/image.png", expected: false },
            { tag: "missing", address: undefined, expected: false }
        ];
    }

    function test_inlineImage(data) {
        compare(AnnouncementContent.isInlineImage(data.address), data.expected);
    }

    // The links of cleaned content, as the keyboard and screen readers are offered them after the
    // text: in order, with their words (references decoded), only those that open, each once.
    function test_announcementLinks_data() {
        const a = (address, text) => ({ address: address, text: text });
        return [
            { tag: "none", html: "<p>No links here.</p>", expected: [] },
            { tag: "one", html: "<p>See <a href=\"https://brindlow.example/news\">the news</a>.</p>",
              expected: [a("https://brindlow.example/news", "the news")] },
            { tag: "two, in order", html: "<a href=\"https://a.example/\">A</a> and <a href=\"https://b.example/\">B</a>",
              expected: [a("https://a.example/", "A"), a("https://b.example/", "B")] },
            { tag: "words inside markup, spaces joined",
              html: "<a href=\"https://a.example/\"><b>Read</b>\n  <i>more</i><br>now</a>",
              expected: [a("https://a.example/", "Read more now")] },
            { tag: "references decoded in address and words",
              html: "<a href=\"https://a.example/?x=1&amp;y=2\">Fish &amp; chips &lt;3 &#x4e2d;&#25991;</a>",
              expected: [a("https://a.example/?x=1&y=2", "Fish & chips <3 中文")] },
            { tag: "a picture's alternative text without words",
              html: "<a href=\"https://a.example/\"><img src=\"data:image/png;base64,AAAA\" alt=\"Banner\"></a>",
              expected: [a("https://a.example/", "Banner")] },
            { tag: "the address without words", html: "<a href=\"https://a.example/x\"> </a>",
              expected: [a("https://a.example/x", "https://a.example/x")] },
            { tag: "a link without address", html: "<a>Nowhere</a>", expected: [] },
            { tag: "a link that does not open", html: "<a href=\"javascript:alert(1)\">Run</a>", expected: [] },
            { tag: "the same link twice, once", html: "<a href=\"https://a.example/\">A</a><a href=\"https://a.example/\">A</a>",
              expected: [a("https://a.example/", "A")] },
            { tag: "the same address, other words", html: "<a href=\"https://a.example/\">A</a><a href=\"https://a.example/\">B</a>",
              expected: [a("https://a.example/", "A"), a("https://a.example/", "B")] },
            { tag: "a link in a link ends the first",
              html: "<a href=\"https://a.example/\">A<a href=\"https://b.example/\">B</a></a>",
              expected: [a("https://a.example/", "A"), a("https://b.example/", "B")] },
            { tag: "left open at the end", html: "<a href=\"https://a.example/\">A",
              expected: [a("https://a.example/", "A")] },
            { tag: "missing content", html: undefined, expected: [] }
        ];
    }

    function test_announcementLinks(data) {
        compare(AnnouncementContent.links(data.html), data.expected);
    }

    function test_announcementLinksAreBounded() {
        let html = "";
        for (let i = 0; i < AnnouncementContent.maxLinks + 10; ++i)
            html += "<a href=\"https://a.example/" + i + "\">" + i + "</a>";
        const links = AnnouncementContent.links(html);
        compare(links.length, AnnouncementContent.maxLinks);
        compare(links[0].text, "0");
    }
}
