import QtQuick
import QtTest

import "qrc:/appclient/js/siteLinks.js" as SiteLinks

// The official website address as the pages show it, open it and build links under it.
TestCase {
    name: "SiteLinks"

    function test_displayUrl_data() {
        return [
            { tag: "https prefix and one slash go", url: "https://brindlow.example/", expected: "brindlow.example" },
            { tag: "http prefix, no slash", url: "http://brindlow.example", expected: "brindlow.example" },
            { tag: "every trailing slash", url: "https://brindlow.example///", expected: "brindlow.example" },
            { tag: "path, query and fragment stay", url: "https://brindlow.example/a/?q=1#top",
              expected: "brindlow.example/a/?q=1#top" },
            { tag: "only the first prefix", url: "https://http://brindlow.example", expected: "http://brindlow.example" },
            { tag: "upper-case scheme stays", url: "HTTPS://brindlow.example/", expected: "HTTPS://brindlow.example" },
            { tag: "other scheme stays", url: "ftp://brindlow.example/", expected: "ftp://brindlow.example" },
            { tag: "a lone slash stays", url: "https:///", expected: "/" },
            { tag: "port stays", url: "https://brindlow.example:8443/", expected: "brindlow.example:8443" },
            { tag: "empty", url: "", expected: "" },
        ];
    }

    function test_displayUrl(data) {
        compare(SiteLinks.displayUrl(data.url), data.expected);
    }

    function test_normalizedBaseUrl_data() {
        return [
            { tag: "trailing slashes", url: "https://brindlow.example//", expected: "https://brindlow.example" },
            { tag: "path and query kept", url: "https://brindlow.example/dl/?a=1", expected: "https://brindlow.example/dl/?a=1" },
            { tag: "slashes only", url: "///", expected: "" },
            { tag: "blanks and case untouched", url: " HTTPS://Brindlow.example ", expected: " HTTPS://Brindlow.example " },
            { tag: "undefined", url: undefined, expected: "" },
            { tag: "null", url: null, expected: "" },
        ];
    }

    function test_normalizedBaseUrl(data) {
        compare(SiteLinks.normalizedBaseUrl(data.url), data.expected);
    }

    // The origin of an address, and whether it counts as a web address at all: only http and https
    // do.
    function test_originAndSitePage_data() {
        return [
            { tag: "plain", url: "https://brindlow.example", origin: "https://brindlow.example" },
            { tag: "trailing slash", url: "https://brindlow.example/", origin: "https://brindlow.example" },
            { tag: "path and query dropped", url: "https://brindlow.example/download/win?ref=app&x=1#f",
              origin: "https://brindlow.example" },
            { tag: "query without path", url: "http://brindlow.example?next=//evil.example", origin: "http://brindlow.example" },
            { tag: "port kept", url: "https://brindlow.example:8443/dl", origin: "https://brindlow.example:8443" },
            { tag: "credentials dropped", url: "https://user:pw@brindlow.example/", origin: "https://brindlow.example" },
            { tag: "the host is after the last @", url: "https://brindlow.example@evil.example/", origin: "https://evil.example" },
            { tag: "scheme case", url: "HTTPS://Brindlow.example/", origin: "https://Brindlow.example" },
            { tag: "IPv6 with port", url: "http://[::1]:8080/x", origin: "http://[::1]:8080" },
            { tag: "loopback", url: "http://127.0.0.1:18080", origin: "http://127.0.0.1:18080" },
            { tag: "backslash ends the host", url: "https://evil.example\\@brindlow.example", origin: "https://evil.example" },
            { tag: "file scheme", url: "file:///etc/passwd", origin: "" },
            { tag: "javascript", url: "javascript://brindlow.example/%0aalert(1)", origin: "" },
            { tag: "ftp", url: "ftp://brindlow.example/", origin: "" },
            { tag: "no scheme", url: "brindlow.example/x", origin: "" },
            { tag: "no host", url: "https:///x", origin: "" },
            { tag: "port not a number", url: "https://brindlow.example:80a/", origin: "" },
            { tag: "blank in host", url: "https://brindlow .example/", origin: "" },
            { tag: "unclosed IPv6", url: "https://[::1/", origin: "" },
            { tag: "empty", url: "", origin: "" },
            { tag: "undefined", url: undefined, origin: "" },
        ];
    }

    function test_originAndSitePage(data) {
        compare(SiteLinks.originOf(data.url), data.origin);
        compare(SiteLinks.isWebAddress(data.url), data.origin !== "");
    }

    // The site's pages lie under its origin and path: the query, the fragment, credentials and
    // every trailing "/" stay out.
    function test_siteBaseAndSitePage_data() {
        return [
            { tag: "plain", url: "https://brindlow.example", base: "https://brindlow.example" },
            { tag: "trailing slashes", url: "https://brindlow.example//", base: "https://brindlow.example" },
            { tag: "path kept", url: "https://brindlow.example/vpn/site/", base: "https://brindlow.example/vpn/site" },
            { tag: "query and fragment dropped", url: "https://brindlow.example/dl/win?ref=app&x=1#f",
              base: "https://brindlow.example/dl/win" },
            { tag: "query without path", url: "http://brindlow.example?next=//evil.example", base: "http://brindlow.example" },
            { tag: "port kept", url: "https://brindlow.example:8443/dl", base: "https://brindlow.example:8443/dl" },
            { tag: "credentials dropped", url: "https://user:pw@brindlow.example/a", base: "https://brindlow.example/a" },
            { tag: "the host is after the last @", url: "https://brindlow.example@evil.example/a", base: "https://evil.example/a" },
            { tag: "IPv6 with port", url: "http://[::1]:8080/x/", base: "http://[::1]:8080/x" },
            { tag: "file scheme", url: "file:///etc/passwd", base: "" },
            { tag: "javascript", url: "javascript://brindlow.example/%0aalert(1)", base: "" },
            { tag: "no host", url: "https:///x", base: "" },
            { tag: "empty", url: "", base: "" },
            { tag: "undefined", url: undefined, base: "" },
        ];
    }

    function test_siteBaseAndSitePage(data) {
        compare(SiteLinks.siteBase(data.url), data.base);
        compare(SiteLinks.sitePage(data.url, "/en/docs/privacy-policy"),
                data.base === "" ? "" : data.base + "/en/docs/privacy-policy");
    }
}
