import QtQuick
import QtTest

import "qrc:/appclient/js/planFigures.js" as PlanFigures

// The figures both plan cards show: byte amounts, the share of traffic left, the days to the next
// reset, the expiry in UTC+8 whatever the machine's zone, and the usage bar's colours.
TestCase {
    name: "PlanFigures"

    readonly property real day: 86400000
    readonly property real kib: 1024
    readonly property real mib: 1024 * 1024
    readonly property real gib: 1024 * 1024 * 1024
    readonly property real tib: 1024 * 1024 * 1024 * 1024

    function cleanup() {
        testSupport.reset();
        Date.timeZoneUpdated();
    }

    function test_formatTrafficBytes_data() {
        return [
            { tag: "nothing as GB", bytes: 0, zeroRule: true, expected: "0 GB" },
            { tag: "nothing as bytes", bytes: 0, zeroRule: false, expected: "0 B" },
            { tag: "only the boolean true means GB", bytes: 0, zeroRule: "true", expected: "0 B" },
            { tag: "missing amount", bytes: undefined, zeroRule: true, expected: "0 GB" },
            { tag: "negative amount", bytes: -5, zeroRule: true, expected: "0 GB" },
            { tag: "not a number", bytes: "lots", zeroRule: false, expected: "0 B" },
            { tag: "bytes have no decimals", bytes: 1023, zeroRule: true, expected: "1023 B" },
            { tag: "one KB", bytes: 1024, zeroRule: true, expected: "1.0 KB" },
            { tag: "a half rounds up", bytes: 1280, zeroRule: true, expected: "1.3 KB" },
            { tag: "one and a half KB", bytes: 1536, zeroRule: true, expected: "1.5 KB" },
            { tag: "100 and over: no decimal", bytes: 153600, zeroRule: true, expected: "150 KB" },
            { tag: "decimals fixed before rounding", bytes: 102349, zeroRule: true, expected: "100.0 KB" },
            { tag: "100.5 rounds up", bytes: 102912, zeroRule: true, expected: "101 KB" },
            { tag: "unit changes only from 1024", bytes: 1048575, zeroRule: true, expected: "1024 KB" },
            { tag: "one MB", bytes: mib, zeroRule: true, expected: "1.0 MB" },
            { tag: "512 MB", bytes: 512 * mib, zeroRule: true, expected: "512 MB" },
            { tag: "one and a half GB", bytes: 1.5 * gib, zeroRule: true, expected: "1.5 GB" },
            { tag: "TB is the last unit", bytes: 1024 * tib, zeroRule: true, expected: "1024 TB" },
            { tag: "far past TB", bytes: 5 * 1024 * tib, zeroRule: true, expected: "5120 TB" },
            { tag: "large amounts round to whole", bytes: 200.4 * gib, zeroRule: true, expected: "200 GB" },
            { tag: "50 GB keeps its decimal", bytes: 50 * gib, zeroRule: false, expected: "50.0 GB" },
            { tag: "100 GB has none", bytes: 100 * gib, zeroRule: false, expected: "100 GB" },
            // A figure out of range arrives as NaN; past a 64-bit byte count no plan goes.
            { tag: "unknown", bytes: NaN, zeroRule: true, expected: "—" },
            { tag: "unknown with a rule", bytes: NaN, zeroRule: () => "<traffic_unlimited>", expected: "—" },
            { tag: "infinite", bytes: Infinity, zeroRule: true, expected: "—" },
            { tag: "largest 64-bit count", bytes: 9223372036854775807, zeroRule: true, expected: "8388608 TB" },
            { tag: "1e308", bytes: 1e308, zeroRule: true, expected: "—" },
            { tag: "-1e308 reads as nothing", bytes: -1e308, zeroRule: true, expected: "0 GB" },
            // The store's rule: a plan without a traffic figure has no limit.
            { tag: "a rule gives the text for nothing", bytes: 0, zeroRule: () => "<traffic_unlimited>",
              expected: "<traffic_unlimited>" },
            { tag: "below zero is nothing", bytes: -5, zeroRule: () => "<traffic_unlimited>",
              expected: "<traffic_unlimited>" },
            { tag: "a rule leaves amounts alone", bytes: 1536, zeroRule: () => "<traffic_unlimited>",
              expected: "1.5 KB" }
        ];
    }

    function test_formatTrafficBytes(data) {
        compare(PlanFigures.formatTrafficBytes(data.bytes, data.zeroRule), data.expected);
    }

    // plan: the map's traffic keys; ratio and percent as the cards show them.
    function test_traffic_data() {
        return [
            { tag: "no figure", plan: { traffic: 0, download: 500, upload: 0 },
              hasData: false, used: 500, remaining: 0, ratio: 0, percent: 100, percentText: "" },
            { tag: "no keys at all", plan: {},
              hasData: false, used: 0, remaining: 0, ratio: 0, percent: 100, percentText: "" },
            { tag: "no map", plan: undefined,
              hasData: false, used: 0, remaining: 0, ratio: 0, percent: 100, percentText: "" },
            { tag: "34 of 100 used leaves 66", plan: { traffic: 100, download: 20, upload: 14 },
              hasData: true, used: 34, remaining: 66, ratio: 0.34, percent: 66, percentText: "66%" },
            { tag: "34% of a terabyte", plan: { traffic: 1e12, download: 3.4e11, upload: 0 },
              hasData: true, used: 3.4e11, remaining: 6.6e11, ratio: 0.34, percent: 66, percentText: "66%" },
            { tag: "a third used rounds down", plan: { traffic: 3, download: 1, upload: 0 },
              hasData: true, used: 1, remaining: 2, ratio: 1 / 3, percent: 66, percentText: "66%" },
            { tag: "one byte left shows 1, not 0", plan: { traffic: 1000000, download: 999999, upload: 0 },
              hasData: true, used: 999999, remaining: 1, ratio: 0.999999, percent: 1, percentText: "1%" },
            { tag: "5 of 1000 left", plan: { traffic: 1000, download: 900, upload: 95 },
              hasData: true, used: 995, remaining: 5, ratio: 0.995, percent: 1, percentText: "1%" },
            { tag: "all used", plan: { traffic: 100, download: 60, upload: 40 },
              hasData: true, used: 100, remaining: 0, ratio: 1, percent: 0, percentText: "0%" },
            { tag: "more than granted", plan: { traffic: 100, download: 150, upload: 0 },
              hasData: true, used: 150, remaining: 0, ratio: 1, percent: 0, percentText: "0%" },
            { tag: "negative counts read as 0", plan: { traffic: 100, download: -50, upload: 30 },
              hasData: true, used: 30, remaining: 70, ratio: 0.3, percent: 70, percentText: "70%" },
            { tag: "numbers as text", plan: { traffic: "200", download: "50", upload: "" },
              hasData: true, used: 50, remaining: 150, ratio: 0.25, percent: 75, percentText: "75%" },
            // Figures out of range (NaN): the row shows, its numbers as "—" and an empty bar.
            { tag: "total unknown", plan: { traffic: NaN, download: 20, upload: 0 },
              hasData: true, used: 20, remaining: NaN, ratio: 0, percent: NaN, percentText: "—" },
            { tag: "download unknown", plan: { traffic: 100, download: NaN, upload: 14 },
              hasData: true, used: NaN, remaining: NaN, ratio: 0, percent: NaN, percentText: "—" },
            { tag: "upload unknown", plan: { traffic: 100, download: 20, upload: NaN },
              hasData: true, used: NaN, remaining: NaN, ratio: 0, percent: NaN, percentText: "—" },
            { tag: "use unknown without a total", plan: { traffic: 0, download: NaN, upload: 0 },
              hasData: false, used: NaN, remaining: NaN, ratio: 0, percent: 100, percentText: "" }
        ];
    }

    function test_traffic(data) {
        // NaN stands for "unknown" in the table.
        const same = (actual, expected, what) => isNaN(expected) ? verify(isNaN(actual), what)
                                                                 : compare(actual, expected, what);
        compare(PlanFigures.hasTrafficUsageData(data.plan), data.hasData);
        same(PlanFigures.trafficUsed(data.plan), data.used, "used");
        same(PlanFigures.trafficRemaining(data.plan), data.remaining, "remaining");
        fuzzyCompare(PlanFigures.trafficUsageRatio(data.plan), data.ratio, 1e-12);
        same(PlanFigures.trafficRemainingPercent(data.plan), data.percent, "percent");
        compare(PlanFigures.trafficRemainingPercentText(data.plan), data.percentText);
    }

    // Every whole share of 100 bytes, and of a plan a hundred thousand times larger: the share left
    // is exactly what is left, never one below it.
    function test_remainingPercentIsExact() {
        for (const scale of [1, 100000, 1024 * 1024 * 1024]) {
            for (let used = 0; used <= 100; ++used) {
                const plan = { traffic: 100 * scale, download: used * scale, upload: 0 };
                const expected = used === 100 ? 0 : 100 - used;
                compare(PlanFigures.trafficRemainingPercent(plan), expected, used + " of 100 at scale " + scale);
            }
        }
    }

    function test_resetDays_data() {
        const now = 1700000000000;
        return [
            { tag: "no reset time", plan: { reset_time: 0 }, now: now, expected: -1 },
            { tag: "missing key", plan: {}, now: now, expected: -1 },
            { tag: "negative", plan: { reset_time: -5 }, now: now, expected: -1 },
            { tag: "1 ms ahead", plan: { reset_time: now + 1 }, now: now, expected: 1 },
            { tag: "exactly one day ahead", plan: { reset_time: now + day }, now: now, expected: 1 },
            { tag: "a day and 1 ms ahead", plan: { reset_time: now + day + 1 }, now: now, expected: 2 },
            { tag: "thirty days ahead", plan: { reset_time: now + 30 * day }, now: now, expected: 30 },
            { tag: "passed", plan: { reset_time: now - 1 }, now: now, expected: 0 },
            { tag: "long passed", plan: { reset_time: now - 40 * day }, now: now, expected: 0 }
        ];
    }

    function test_resetDays(data) {
        compare(PlanFigures.resetDays(data.plan, data.now), data.expected);
        compare(PlanFigures.resetDaysText(data.plan, data.now), data.expected < 0 ? "" : String(data.expected));
    }

    function test_unknownResetDays() {
        verify(isNaN(PlanFigures.resetDays({ reset_time: NaN }, 1700000000000)));
        compare(PlanFigures.resetDaysText({ reset_time: NaN }, 1700000000000), "—");
    }

    // The calendar fields are those of UTC+8 in every zone of the machine: a zone ahead of UTC, one
    // behind it with daylight saving, and one with a half-hour offset.
    function test_formatExpiry_data() {
        const rows = [];
        for (const zone of ["Asia/Shanghai", "America/New_York", "Asia/Kolkata"]) {
            rows.push({ tag: zone + ": none", zone: zone, timestamp: 0, expected: "" });
            rows.push({ tag: zone + ": negative", zone: zone, timestamp: -1, expected: "" });
            rows.push({ tag: zone + ": missing", zone: zone, timestamp: undefined, expected: "" });
            rows.push({ tag: zone + ": padded parts", zone: zone, timestamp: 1700000000000,
                        expected: "2023-11-15 06:13 UTC+8" });
            rows.push({ tag: zone + ": crosses into the new year", zone: zone, timestamp: 1735660800000,
                        expected: "2025-01-01 00:00 UTC+8" });
            rows.push({ tag: zone + ": seconds dropped, not rounded", zone: zone, timestamp: 1735660859999,
                        expected: "2025-01-01 00:00 UTC+8" });
            rows.push({ tag: zone + ": summer in New York", zone: zone, timestamp: Date.UTC(2024, 6, 4, 18, 30),
                        expected: "2024-07-05 02:30 UTC+8" });
            // Out of range: "—", never NaN-NaN-NaN.
            rows.push({ tag: zone + ": unknown", zone: zone, timestamp: NaN, expected: "—" });
            rows.push({ tag: zone + ": past any calendar", zone: zone, timestamp: 1e308, expected: "—" });
            rows.push({ tag: zone + ": last minute of 9999", zone: zone, timestamp: 253402271999999,
                        expected: "9999-12-31 23:59 UTC+8" });
        }
        return rows;
    }

    function test_formatExpiry(data) {
        testSupport.setTimeZone(data.zone);
        Date.timeZoneUpdated();
        // The zone really changed for the engine: its local midnight of 1 January 1970 moved.
        const offsets = { "Asia/Shanghai": -480, "America/New_York": 300, "Asia/Kolkata": -330 };
        compare(new Date(0).getTimezoneOffset(), offsets[data.zone]);
        compare(PlanFigures.formatExpiry(data.timestamp), data.expected);
    }

    function test_padDatePart_data() {
        return [
            { tag: "single digit", value: 7, expected: "07" },
            { tag: "zero", value: 0, expected: "00" },
            { tag: "two digits", value: 10, expected: "10" },
            { tag: "year", value: 2025, expected: "2025" }
        ];
    }

    function test_padDatePart(data) {
        compare(PlanFigures.padDatePart(data.value), data.expected);
    }

    function test_trafficProgressColor_data() {
        return [
            { tag: "unused", ratio: 0, expected: "accent" },
            { tag: "just under 0.6", ratio: 0.5999, expected: "accent" },
            { tag: "0.6", ratio: 0.6, expected: "#d97757" },
            { tag: "just under 0.82", ratio: 0.8199, expected: "#d97757" },
            { tag: "0.82", ratio: 0.82, expected: "#c15c4a" },
            { tag: "just under 0.94", ratio: 0.9399, expected: "#c15c4a" },
            { tag: "0.94", ratio: 0.94, expected: "#a9473a" },
            { tag: "all used", ratio: 1, expected: "#a9473a" },
            { tag: "missing ratio", ratio: undefined, expected: "accent" }
        ];
    }

    function test_trafficProgressColor(data) {
        compare(PlanFigures.trafficProgressColor(data.ratio, "accent"), data.expected);
    }

    function test_trafficTrackColor() {
        compare(PlanFigures.trafficTrackColor(false, "active"), "#c9d8e8");
        compare(PlanFigures.trafficTrackColor(true, "active"), "active");
    }

    function test_summarize() {
        const now = 1700000000000;
        compare(PlanFigures.summarize({ traffic: 100, download: 20, upload: 14, reset_time: now + day + 1,
                                        expire_time: 1735660800000 }, now),
                { total: 100, used: 34, remaining: 66, ratio: 0.34, hasUsageData: true, remainingPercent: 66,
                  remainingPercentText: "66%", resetDays: 2, resetDaysText: "2", expiry: "2025-01-01 00:00 UTC+8" });
        compare(PlanFigures.summarize(undefined, now),
                { total: 0, used: 0, remaining: 0, ratio: 0, hasUsageData: false, remainingPercent: 100,
                  remainingPercentText: "", resetDays: -1, resetDaysText: "", expiry: "" });
        // Every figure out of range: each text shows "—", no number stands for it.
        const unknown = PlanFigures.summarize({ traffic: NaN, download: NaN, upload: NaN, reset_time: NaN,
                                                expire_time: NaN }, now);
        compare([unknown.hasUsageData, unknown.ratio, unknown.remainingPercentText, unknown.resetDaysText,
                 unknown.expiry], [true, 0, "—", "—", "—"]);
        verify(isNaN(unknown.total) && isNaN(unknown.used) && isNaN(unknown.remaining));
    }

    function test_tierNameKey_data() {
        return [
            { tag: "free", tier: "free", expected: "subscription_tier_free" },
            { tag: "trial", tier: "vip_trial", expected: "subscription_tier_vip_trial" },
            { tag: "vip", tier: "vip", expected: "subscription_tier_vip" },
            { tag: "none", tier: "", expected: "" },
            { tag: "missing", tier: undefined, expected: "" }
        ];
    }

    function test_tierNameKey(data) {
        compare(PlanFigures.tierNameKey(data.tier), data.expected);
    }
}
