import QtQuick
import QtTest
import appclient

import "planFiguresAsReceived.js" as FiguresAsReceived

// The side menu's plan: the copy of the first subscription, the figures derived from it, and the
// card that shows them, with its two ways to the store.
Item {
    id: root
    width: 400
    height: 900

    Component {
        id: menuComponent
        MenuPage {
            anchors.fill: parent
        }
    }

    AccessibleTestCase {
        name: "MenuPlanCard"
        when: windowShown

        readonly property real day: 86400000
        readonly property real hour: 3600000
        readonly property real gib: 1024 * 1024 * 1024

        property var menu: null
        property var events: []

        function init() {
            testSupport.reset();
            events = [];
        }

        function cleanup() {
            Theme.darkMode = false;
        }

        function createMenu(loggedIn, subscriptions) {
            subscribeHandler.subscriptions = subscriptions || [];
            menu = createTemporaryObject(menuComponent, root, { isLoggedIn: loggedIn !== false });
            verify(menu !== null);
            menu.sectionSelected.connect(index => events.push("section " + index));
            menu.closeRequested.connect(() => events.push("close"));
            waitForRendering(menu);
            return menu;
        }

        function child(name) {
            const item = findChild(menu, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function plan(fields) {
            return Object.assign({ tier: "vip", url: "https://brindlow.example/api/subscribe?token=t" }, fields);
        }

        // ---- Figures ----

        // One plan per row; every figure the menu hands its card, and what the card shows of them.
        function test_figures_data() {
            return [
                { tag: "no subscription", subs: [], hasData: false, total: 0, used: 0, ratio: 0, percent: "",
                  usage: "— / —", resetDays: -1, resetText: "", expiry: "" },
                { tag: "unlimited: no traffic figure", subs: [plan({ traffic: 0, download: 5 * gib })], hasData: false,
                  total: 0, used: 5 * gib, ratio: 0, percent: "", resetDays: -1, resetText: "", expiry: "" },
                { tag: "half used, units", subs: [plan({ traffic: 200 * gib, download: 90 * gib, upload: 10 * gib })],
                  hasData: true, total: 200 * gib, used: 100 * gib, ratio: 0.5, percent: "50%",
                  usage: "100 GB / 200 GB", colour: "accent" },
                { tag: "small amounts", subs: [plan({ traffic: 1048576, download: 1536, upload: 0 })], hasData: true,
                  total: 1048576, used: 1536, percent: "99%", usage: "1.5 KB / 1.0 MB", colour: "accent" },
                { tag: "5 bytes left of 1000: never 0%", subs: [plan({ traffic: 1000, download: 995 })], hasData: true,
                  total: 1000, used: 995, ratio: 0.995, percent: "1%", colour: "#a9473a" },
                { tag: "used up and over", subs: [plan({ traffic: 1000, download: 900, upload: 300 })], hasData: true,
                  total: 1000, used: 1200, ratio: 1, percent: "0%", colour: "#a9473a" },
                { tag: "0.6 turns orange", subs: [plan({ traffic: 1000, download: 600 })], hasData: true, ratio: 0.6,
                  colour: "#d97757" },
                { tag: "0.82", subs: [plan({ traffic: 1000, download: 820 })], hasData: true, ratio: 0.82, colour: "#c15c4a" },
                { tag: "0.94", subs: [plan({ traffic: 1000, download: 940 })], hasData: true, ratio: 0.94, colour: "#a9473a" },
                { tag: "negative counts are 0", subs: [plan({ traffic: 1000, download: -50, upload: -1 })], hasData: true,
                  used: 0, ratio: 0, percent: "100%" },
                { tag: "expiry in UTC+8", subs: [plan({ traffic: 1000, expire_time: 1735660859999 })],
                  expiry: "2025-01-01 00:00 UTC+8" },
                { tag: "expired plan keeps its date, reset passed", subs: [plan({ traffic: 1000, expire_time: 1700000000000,
                                                                               reset_time: 1700000000000 })],
                  expiry: "2023-11-15 06:13 UTC+8", resetDays: 0, resetText: "Days until reset 0d" },
                { tag: "no expiry", subs: [plan({ traffic: 1000, expire_time: 0 })], expiry: "" },
            ];
        }

        // The figures as the menu's figure functions give them; the card reads them there.
        function figures() {
            return {
                hasUsageData: menu.hasTrafficUsageData(),
                total: menu.trafficTotalBytes(),
                used: menu.trafficUsedBytes(),
                ratio: menu.trafficUsageRatio(),
                remainingPercentText: menu.trafficRemainingPercentText(),
                resetDays: menu.resetDaysRemaining(),
                expiry: menu.formatDate(menu.currentSubscription.expire_time)
            };
        }

        // The menu's figure functions one by one, on one plan: 600 of 1000 bytes used, a reset a
        // day and an hour ahead.
        function test_figureFunctions_data() {
            return [
                { tag: "date and time in UTC+8", call: m => m.formatDate(1735660800000), result: "2025-01-01 00:00 UTC+8" },
                { tag: "no date", call: m => m.formatDate(0), result: "" },
                { tag: "a date before the epoch", call: m => m.formatDate(-1), result: "" },
                { tag: "a part below ten", call: m => m.padDatePart(7), result: "07" },
                { tag: "a part of two digits", call: m => m.padDatePart(12), result: "12" },
                { tag: "days to the reset", call: m => m.resetDaysRemaining(), result: 2 },
                { tag: "the reset's text", call: m => m.resetDaysText(), result: "Days until reset 2d" },
                { tag: "total", call: m => m.trafficTotalBytes(), result: 1000 },
                { tag: "used", call: m => m.trafficUsedBytes(), result: 600 },
                { tag: "remaining", call: m => m.trafficRemainingBytes(), result: 400 },
                { tag: "usage data", call: m => m.hasTrafficUsageData(), result: true },
                { tag: "ratio", call: m => m.trafficUsageRatio(), result: 0.6 },
                { tag: "bar colour at 0.6", call: m => m.trafficProgressColor(), result: "#d97757", colour: true },
                { tag: "track colour, light", call: m => m.trafficTrackColor(), result: "#c9d8e8", colour: true },
                { tag: "nothing reads 0 GB", call: m => m.formatTrafficBytes(0, true), result: "0 GB" },
                { tag: "1023 bytes", call: m => m.formatTrafficBytes(1023, true), result: "1023 B" },
                { tag: "a half rounds up", call: m => m.formatTrafficBytes(1280, true), result: "1.3 KB" },
                { tag: "2^50 bytes", call: m => m.formatTrafficBytes(Math.pow(2, 50), true), result: "1024 TB" },
                { tag: "share left", call: m => m.trafficRemainingPercentText(), result: "40%" }
            ];
        }

        function test_figureFunctions(data) {
            createMenu(true, [plan({ traffic: 1000, download: 600, reset_time: Date.now() + day + hour })]);
            const result = data.call(menu);
            if (data.colour)
                verify(Qt.colorEqual(result, data.result), String(result));
            else
                compare(result, data.result);
        }

        // The card's parts under their own names, and what it reads of the plan.
        function test_cardParts_data() {
            return [
                { tag: "column", name: "trafficSummaryColumn" },
                { tag: "header row", name: "sidebarSubscriptionHeader", tierKey: "vip" },
                { tag: "tier badge row", name: "sidebarTierBadgeRow" },
                { tag: "track", name: "trafficTrack" },
                { tag: "reset-traffic button", name: "resetTrafficButton" },
                { tag: "its content", name: "resetTrafficContent" },
                { tag: "its icon", name: "resetTrafficIcon" },
                { tag: "its label", name: "resetTrafficLabel" },
                { tag: "hover without a plan", name: "noPlanSummaryHover", enabledWithPlan: false },
                { tag: "tap without a plan", name: "noPlanSummaryTap", enabledWithPlan: false }
            ];
        }

        function test_cardParts(data) {
            createMenu(true, [plan({ traffic: gib, download: gib, can_reset_traffic: true, expire_time: 1735660800000 })]);
            const card = child("trafficSummaryCard");
            verify(card.hasPlan);
            const part = child(data.name);
            if (data.tierKey !== undefined) {
                compare(part.tierKey, data.tierKey);
                compare(part.expiryDateTime, "2025-01-01 00:00 UTC+8");
            }
            if (data.enabledWithPlan !== undefined)
                compare(part.enabled, data.enabledWithPlan);
        }

        function test_noPlanIsNoPlan() {
            createMenu(true, []);
            verify(!child("trafficSummaryCard").hasPlan);
            verify(child("noPlanSummaryTap").enabled);
        }

        function test_figures(data) {
            createMenu(true, data.subs);
            compare(figures().hasUsageData, data.hasData === undefined ? true : data.hasData);
            if (data.total !== undefined)
                compare(figures().total, data.total);
            if (data.used !== undefined)
                compare(figures().used, data.used);
            if (data.ratio !== undefined)
                fuzzyCompare(figures().ratio, data.ratio, 1e-9);
            if (data.percent !== undefined)
                compare(figures().remainingPercentText, data.percent);
            if (data.usage !== undefined)
                compare(child("usageText").text, data.usage);
            // The bar eases into its colour.
            if (data.colour !== undefined)
                tryVerify(() => Qt.colorEqual(child("trafficFill").color,
                                              data.colour === "accent" ? Theme.accentColor : data.colour));
            if (data.resetDays !== undefined)
                compare(figures().resetDays, data.resetDays);
            if (data.resetText !== undefined)
                compare(child("resetDaysText").text, data.resetText);
            if (data.expiry !== undefined)
                compare(figures().expiry, data.expiry);
        }

        // Days to the next reset: a part day counts as one. The rows are made before the first one
        // runs, so an hour of slack either side of the day's edge keeps a slow run out of it; the
        // edges themselves are the figures' own table.
        function test_resetDays_data() {
            return [
                { tag: "a moment ahead", offset: hour, days: 1 },
                { tag: "just under a day", offset: day - hour, days: 1 },
                { tag: "just over a day", offset: day + hour, days: 2 },
                { tag: "thirty days", offset: 30 * day - hour, days: 30 },
                { tag: "passed", offset: -hour, days: 0 },
            ];
        }

        function test_resetDays(data) {
            createMenu(true, [plan({ traffic: 1000, reset_time: Date.now() + data.offset })]);
            compare(figures().resetDays, data.days);
            compare(child("resetDaysText").text, "Days until reset " + data.days + "d");
        }

        function test_figuresNeedALogIn() {
            createMenu(false, [plan({ traffic: 1000, download: 500 })]);
            verify(!figures().hasUsageData);
            compare(figures().remainingPercentText, "");
            verify(!child("trafficSummaryCard").visible, "the card is hidden while logged out");
        }

        function test_trackColour() {
            createMenu(true, [plan({ traffic: 1000, download: 500 })]);
            verify(Qt.colorEqual(child("trafficTrack").color, "#c9d8e8"));
            Theme.darkMode = true;
            verify(Qt.colorEqual(child("trafficTrack").color, Theme.activeBackgroundColor));
        }

        // The copy follows the subscription service's list, replaced whole.
        function test_copyFollowsTheList() {
            createMenu(true, [plan({ traffic: 1000, download: 100, id: 1 })]);
            compare(menu.currentSubscription.id, 1);
            subscribeHandler.subscriptions = [plan({ traffic: 2000, download: 1500, id: 2 })];
            compare(menu.currentSubscription.id, 2);
            compare(figures().remainingPercentText, "25%");
            subscribeHandler.subscriptions = [];
            compare(Object.keys(menu.currentSubscription).length, 0);
            verify(!figures().hasUsageData);
        }

        // ---- Card ----

        function test_cardStates_data() {
            return [
                { tag: "no plan", subs: [], badge: "No Plan", crown: false, expiry: "Expires —", usageRow: true,
                  usage: "— / —", button: false, track: true, bar: false, remaining: "— remaining", resetDays: false },
                { tag: "free plan", subs: [plan({ tier: "free", traffic: 10 * gib, download: gib, expire_time: 1735660800000 })],
                  badge: "Free", crown: false, expiry: "Expires 2025-01-01 00:00 UTC+8", usageRow: true,
                  usage: "1.0 GB / 10.0 GB", button: false, track: true, bar: true, remaining: "90% remaining", resetDays: false },
                { tag: "trial plan without expiry", subs: [plan({ tier: "vip_trial", traffic: gib, expire_time: 0 })],
                  badge: "VIP Trial", crown: true, expiry: "Expires No expiration limit", usageRow: true,
                  usage: "0 GB / 1.0 GB", button: false, track: true, bar: false, remaining: "100% remaining", resetDays: false },
                { tag: "VIP used up, with a reset", subs: [plan({ traffic: gib, download: gib, can_reset_traffic: true,
                                                                  reset_time: Date.now() + 3 * day - hour })],
                  badge: "VIP", crown: true, expiry: "Expires No expiration limit", usageRow: true, usage: "1.0 GB / 1.0 GB",
                  button: true, track: true, bar: true, remaining: "0% remaining", resetDays: true },
                { tag: "no traffic figure, reset offered: the button alone",
                  subs: [plan({ traffic: 0, can_reset_traffic: true })], badge: "VIP", crown: true,
                  expiry: "Expires No expiration limit", usageRow: true, usageShown: false, button: true, track: false,
                  remaining: null },
                { tag: "no traffic figure, no reset: the header alone", subs: [plan({ traffic: 0 })], badge: "VIP",
                  crown: true, expiry: "Expires No expiration limit", usageRow: false, track: false, remaining: null },
                { tag: "only the boolean true offers a reset", subs: [plan({ traffic: 0, can_reset_traffic: "true" })],
                  badge: "VIP", crown: true, expiry: "Expires No expiration limit", usageRow: false, track: false,
                  remaining: null },
                // Figures the backend sent out of range (NaN in the map): "—" where each number stands.
                { tag: "figures out of range", subs: [plan({ traffic: NaN, download: NaN, expire_time: NaN,
                                                             reset_time: NaN })],
                  badge: "VIP", crown: true, expiry: "Expires —", usageRow: true, usage: "— / —", button: false,
                  track: true, bar: false, remaining: "— remaining", resetDays: true, resetText: "Days until reset —d" },
                { tag: "use out of range", subs: [plan({ traffic: 8 * 1024 * 1024 * 1024 * 1024 * 1024 * 1024, download: NaN })],
                  badge: "VIP", crown: true, expiry: "Expires No expiration limit", usageRow: true, usage: "— / 8388608 TB",
                  button: false, track: true, bar: false, remaining: "— remaining", resetDays: false },
            ];
        }

        function test_cardStates(data) {
            createMenu(true, data.subs);
            verify(child("trafficSummaryCard").visible);
            compare(child("tierText").text, data.badge);
            compare(child("tierCrown").visible, data.crown);
            compare(child("expiryText").text, data.expiry);
            compare(child("usageRow").visible, data.usageRow);
            if (data.usage !== undefined)
                compare(child("usageText").text, data.usage);
            if (data.usageShown === false)
                verify(!child("usageText").visible && !child("usageLabel").visible);
            if (data.button !== undefined)
                compare(child("resetTrafficButton").visible, data.button);
            compare(child("trafficTrack").visible, data.track);
            if (data.bar !== undefined)
                compare(child("trafficFill").visible, data.bar);
            compare(child("footerRow").visible, data.remaining !== null);
            if (data.remaining)
                compare(child("remainingText").text, data.remaining);
            if (data.resetDays !== undefined)
                compare(child("resetDaysText").visible, data.resetDays);
            if (data.resetText !== undefined)
                compare(child("resetDaysText").text, data.resetText);
        }

        // Figures as the subscription map hands them on (the table the connection page's card
        // shares): 0 or less means no limit, no expiry or no reset; NaN is a figure with no reading.
        function test_cardFiguresAsReceived_data() {
            return FiguresAsReceived.rows(Date.now());
        }

        function test_cardFiguresAsReceived(data) {
            createMenu(true, [data.plan]);
            compare(child("expiryText").text, data.expiry);
            compare(child("usageRow").visible, data.usage !== null);
            if (data.usage !== null)
                compare(child("usageText").text, data.usage);
            compare(child("footerRow").visible, data.remaining !== null);
            if (data.remaining !== null)
                compare(child("remainingText").text, data.remaining);
            compare(child("resetDaysText").visible, data.reset !== null);
            if (data.reset !== null)
                compare(child("resetDaysText").text, data.reset);
        }

        function test_cardWithoutAPlanLeadsToTheStore() {
            createMenu(true, []);
            const card = child("trafficSummaryCard");
            mouseMove(laidOut(card), 20, 20);
            tryVerify(() => Qt.colorEqual(card.color, Theme.activeBackgroundColor));
            clickOn(card, 20, 20);
            compare(events, ["section 1", "close"]);

            // A press released outside the card emits nothing.
            events = [];
            mousePress(card, 20, 20);
            mouseMove(card, 20, card.height + 200);
            mouseRelease(card, 20, card.height + 200);
            compare(events, []);
        }

        function test_cardWithAPlanIsNotAButton() {
            createMenu(true, [plan({ traffic: 1000, download: 100 })]);
            const card = child("trafficSummaryCard");
            clickOn(card, 20, 20);
            compare(events, []);
            verify(Qt.colorEqual(card.color, Theme.hoverBackgroundColor));
        }

        function test_resetTrafficButtonLeadsToTheStore() {
            createMenu(true, [plan({ traffic: gib, download: gib, can_reset_traffic: true })]);
            const button = child("resetTrafficButton");
            compare(button.height, 38);
            verify(button.width >= 78);
            clickOn(button);
            compare(events, ["section 1", "close"]);
        }

        function test_languageSwitchesTheCard() {
            createMenu(true, [plan({ tier: "vip_trial", traffic: gib, expire_time: 0 })]);
            Translations.setLanguagePreference("zh-Hant");
            compare(child("tierText").text, Translations.t("subscription_tier_vip_trial"));
            compare(child("expiryText").text, Translations.t("expires") + " " + Translations.t("subscription_no_expiry_limit"));
            compare(child("usageLabel").text, Translations.t("traffic_usage"));
            compare(child("remainingText").text, Translations.t("traffic_remaining_percent").arg("100%"));
        }
    

        // ---- As a screen reader meets the card: one sentence of what it shows ----

        function test_accessible_data() {
            return [
                { tag: "no plan: the way to the store", subs: [], item: "trafficSummaryCard", role: Accessible.Button,
                  name: "No Plan, Expires \u2014, Data used \u2014 / \u2014, \u2014 remaining", focusable: true },
                { tag: "free plan", subs: [plan({ tier: "free", traffic: 10 * gib, download: gib, expire_time: 1735660800000 })],
                  item: "trafficSummaryCard", role: Accessible.StaticText,
                  name: "Free, Expires 2025-01-01 00:00 UTC+8, Data used 1.0 GB / 10.0 GB, 90% remaining",
                  focusable: false },
                { tag: "no traffic figure: tier and expiry", subs: [plan({ traffic: 0 })], item: "trafficSummaryCard",
                  role: Accessible.StaticText, name: "VIP, Expires No expiration limit" },
                { tag: "reset button", subs: [plan({ traffic: gib, download: gib, can_reset_traffic: true })],
                  item: "resetTrafficButton", role: Accessible.Button, name: Translations.t("reset_traffic"),
                  focusable: true, disabled: false }
            ];
        }

        function test_accessible(data) {
            createMenu(true, data.subs);
            compareAccessible(child(data.item), data);
        }

        // With a reset day the sentence ends with it.
        function test_accessibleNameEndsWithTheResetDays() {
            createMenu(true, [plan({ traffic: gib, download: gib, can_reset_traffic: true,
                                     reset_time: Date.now() + 3 * day - hour })]);
            const name = testSupport.accessible(child("trafficSummaryCard")).name;
            verify(name.startsWith("VIP, Expires No expiration limit, Data used 1.0 GB / 1.0 GB, 0% remaining, "), name);
            verify(name.endsWith(child("resetDaysText").text), name);
        }
    }
}
