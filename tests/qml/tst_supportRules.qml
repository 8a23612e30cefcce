import QtQuick
import QtTest

import "qrc:/appclient/js/support.js" as Support

// The pure rules of the support pages: which tickets a tab shows, how a status reads, a ticket's
// thread and how a refresh keeps its shown part, which reply images may load, bubble sizes and
// announcement row titles.
TestCase {
    name: "SupportRules"

    function test_visibleTickets_data() {
        const list = [{ id: 1, status: 1 }, { id: 2, status: 4 }, { id: 3, status: 2 }, { id: 4, status: 3 },
                      { id: 5 }, { id: 6, status: "4" }];
        return [
            { tag: "active tab: everything not closed, unknown statuses too", tickets: list, filter: -2,
              ids: [1, 3, 4, 5] },
            { tag: "closed tab", tickets: list, filter: 4, ids: [2, 6] },
            { tag: "empty list", tickets: [], filter: -2, ids: [] },
            { tag: "closed tab over the active tab's list", tickets: [{ id: 8, status: 1 }], filter: 4, ids: [] }
        ];
    }

    function test_visibleTickets(data) {
        compare(Support.visibleTickets(data.tickets, data.filter).map(t => t.id), data.ids);
    }

    function test_backendStatus() {
        compare(Support.backendStatus(-2), -1);
        compare(Support.backendStatus(4), 4);
    }

    function test_status_data() {
        return [
            { tag: "new", status: 1, tone: "pending", key: "status_pending" },
            { tag: "answered", status: 2, tone: "pending", key: "status_pending" },
            { tag: "closed", status: 4, tone: "closed", key: "status_closed" },
            { tag: "other", status: 3, tone: "unknown", key: "loading" },
            { tag: "missing", status: undefined, tone: "unknown", key: "loading" }
        ];
    }

    function test_status(data) {
        compare(Support.statusTone(data.status), data.tone);
        compare(Support.statusKey(data.status), data.key);
    }

    function test_isImageAddress_data() {
        return [
            { tag: "inline png", content: "data:image/png;base64,iVBORw0KGgo=", shown: true },
            { tag: "scheme in capitals", content: "DATA:Image/webp;base64,UklGRg==", shown: true },
            { tag: "remote address", content: "https://tracker.example/p.png", shown: false },
            { tag: "local file", content: "file:///etc/passwd", shown: false },
            { tag: "inline but not an image", content: "data:text/html,<b>x</b>", shown: false },
            { tag: "inline SVG", content: "data:image/svg+xml;base64,PHN2Zz4=", shown: false },
            { tag: "empty", content: "", shown: false },
            { tag: "not text", content: undefined, shown: false }
        ];
    }

    function test_isImageAddress(data) {
        compare(Support.isImageAddress(data.content), data.shown);
    }

    function test_conversation_data() {
        const follows = [{ is_admin: true, type: 1, content: "How can we help?", created_at: 1741314600000 },
                         { is_admin: false, type: 2, content: "data:image/png;base64,AAAA" }];
        return [
            { tag: "opening text first, then the replies, each with its time",
              detail: { id: 3, content: "It is slow", created_at: 1741309500000 }, follows: follows,
              expected: [{ fromAdmin: false, imageMessage: false, content: "It is slow", time: "2025-03-07 09:05 UTC+8" },
                         { fromAdmin: true, imageMessage: false, content: "How can we help?",
                           time: "2025-03-07 10:30 UTC+8" },
                         { fromAdmin: false, imageMessage: true, content: "data:image/png;base64,AAAA", time: "" }] },
            { tag: "no opening text", detail: { id: 3, content: "" }, follows: follows.slice(0, 1),
              expected: [{ fromAdmin: true, imageMessage: false, content: "How can we help?",
                           time: "2025-03-07 10:30 UTC+8" }] },
            { tag: "no detail", detail: ({}), follows: [], expected: [] },
            { tag: "a reply missing its fields", detail: { id: 3 }, follows: [{ type: "2" }],
              expected: [{ fromAdmin: false, imageMessage: true, content: "", time: "" }] },
            { tag: "a time that is no time", detail: { id: 3, content: "x", created_at: NaN }, follows: [],
              expected: [{ fromAdmin: false, imageMessage: false, content: "x", time: "" }] }
        ];
    }

    function test_conversation(data) {
        compare(Support.conversation(data.detail, data.follows), data.expected);
    }

    function test_sharedPrefixLength_data() {
        const a = { fromAdmin: false, imageMessage: false, content: "a" };
        const b = { fromAdmin: true, imageMessage: false, content: "b" };
        const c = { fromAdmin: true, imageMessage: true, content: "data:image/png;base64,AA" };
        return [
            { tag: "a reply added", shown: [a, b], fresh: [a, b, c], expected: 2 },
            { tag: "unchanged", shown: [a, b], fresh: [a, b], expected: 2 },
            { tag: "another ticket", shown: [a, b], fresh: [b, a], expected: 0 },
            { tag: "same text, other sender", shown: [a], fresh: [{ fromAdmin: true, imageMessage: false, content: "a" }],
              expected: 0 },
            { tag: "shorter", shown: [a, b, c], fresh: [a], expected: 1 },
            { tag: "same text, another time", shown: [a], fresh: [{ fromAdmin: false, imageMessage: false, content: "a",
                                                                     time: "2025-03-07 09:05 UTC+8" }], expected: 0 },
            { tag: "from nothing", shown: [], fresh: [a], expected: 0 }
        ];
    }

    function test_sharedPrefixLength(data) {
        compare(Support.sharedPrefixLength(data.shown, data.fresh), data.expected);
    }

    function test_bubbleSizes_data() {
        return [
            { tag: "narrow thread: the 140 floor", thread: 100, max: 140, imageWidth: 140, imageHeight: 180 },
            { tag: "medium", thread: 400, max: 312, imageWidth: 312, imageHeight: 224.64 },
            { tag: "wide: image capped at 360", thread: 800, max: 624, imageWidth: 360, imageHeight: 259.2 }
        ];
    }

    function test_bubbleSizes(data) {
        const max = Support.maxBubbleWidth(data.thread);
        fuzzyCompare(max, data.max, 1e-9);
        const size = Support.imageBubbleSize(max);
        fuzzyCompare(size.width, data.imageWidth, 1e-9);
        fuzzyCompare(size.height, data.imageHeight, 1e-9);
    }

    function test_announcementTitle_data() {
        return [
            { tag: "title trimmed", item: { title: "  Maintenance  " }, index: 0, expected: "Maintenance" },
            { tag: "blank title", item: { title: "   " }, index: 2, expected: "Announcement 3" },
            { tag: "null title", item: { title: null }, index: 0, expected: "Announcement 1" },
            { tag: "empty map", item: ({}), index: 1, expected: "Announcement 2" },
            { tag: "no item", item: undefined, index: 0, expected: "Announcement 1" },
            { tag: "a number", item: { title: 42 }, index: 0, expected: "42" }
        ];
    }

    function test_announcementTitle(data) {
        compare(Support.announcementTitle(data.item, data.index, "Announcement"), data.expected);
    }
}
