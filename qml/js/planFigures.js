.pragma library

// The figures of one plan as the plan cards show them (the connection page's summary card and the
// side menu's card): traffic used and left, the share left, the days to the next traffic reset, the
// expiry in the service's own zone, the byte amounts and the colours of the usage bar.
//
// `plan` is a subscription map of subscribeHandler.getSubscription(): `traffic`, `download` and
// `upload` in bytes, `expire_time` and `reset_time` in epoch milliseconds. A missing, empty or
// non-numeric value counts as 0, and so does a missing map. A figure the backend sent out of its
// range arrives as the number NaN: it is unknown, and shows as `unknownFigure` where the number
// would stand, never as NaN, an exponent or a wrapped integer.

// The service's expiry dates are read in China Standard Time, whatever the user's own zone.
var serviceZoneOffsetMs = 8 * 60 * 60 * 1000;
var dayMs = 24 * 60 * 60 * 1000;

// Bar colours past the accent, by the share of traffic used; the same in light and dark mode.
var usageColorSteps = [
    { below: 0.82, color: "#d97757" },
    { below: 0.94, color: "#c15c4a" }
];
var usageColorFull = "#a9473a";
var usageColorFromShare = 0.6;
var lightTrackColor = "#c9d8e8";
// What stands for a figure that is unknown.
var unknownFigure = "—";
// 2^63: the largest 64-bit byte count, as a double.
var byteCountLimit = 9223372036854775808;

function numberOf(value) {
    const number = Number(value);
    return isFinite(number) ? number : 0;
}

// A number that is no number: the map's mark of a figure the client could not read.
function isUnknown(value) {
    return typeof value === "number" && !isFinite(value);
}

// The figure under `key`: NaN when it is unknown.
function field(plan, key) {
    const value = plan ? plan[key] : undefined;
    return isUnknown(value) ? NaN : numberOf(value);
}

// Bytes granted; 0 when the plan has no traffic figure, NaN when it is unknown.
function trafficTotal(plan) {
    return Math.max(0, field(plan, "traffic"));
}

// Bytes used in both directions; a negative count reads as 0; NaN when either is unknown.
function trafficUsed(plan) {
    return Math.max(0, field(plan, "download")) + Math.max(0, field(plan, "upload"));
}

// NaN when the total or the use is unknown.
function trafficRemaining(plan) {
    return Math.max(0, trafficTotal(plan) - trafficUsed(plan));
}

// A traffic figure to show: one granted, or one that is there but unknown.
function hasTrafficUsageData(plan) {
    const total = trafficTotal(plan);
    return total > 0 || isNaN(total);
}

// Share used, 0 to 1; 0 for a plan without a traffic figure, and while the total or the use is
// unknown (the bar then shows nothing).
function trafficUsageRatio(plan) {
    const total = trafficTotal(plan);
    const used = trafficUsed(plan);
    if (!(total > 0) || isNaN(used))
        return 0;
    return Math.min(1, used / total);
}

// floor(part * 100 / whole) for whole > 0, without the error of a division in floating point:
// (1 - 34/100) * 100 is 65.99999999999999. Byte counts are integers, and their products below
// 2^53 are exact, so the quotient is checked against them and moved by one where it rounded over.
function percentFloor(part, whole) {
    const scaled = part * 100;
    let percent = Math.floor(scaled / whole);
    if ((percent + 1) * whole <= scaled)
        ++percent;
    else if (percent * whole > scaled)
        --percent;
    return percent;
}

// Whole percent of the traffic left, rounded down; 1 rather than 0 while any byte is left, and
// 100 for a plan without a traffic figure; NaN while the total or the use is unknown.
function trafficRemainingPercent(plan) {
    const total = trafficTotal(plan);
    if (total <= 0)
        return 100;
    const remaining = trafficRemaining(plan);
    if (isNaN(remaining))
        return NaN;
    const percent = percentFloor(remaining, total);
    return percent === 0 && remaining > 0 ? 1 : percent;
}

// The share left as "66%", "—" while it is unknown, or "" for a plan without a traffic figure.
function trafficRemainingPercentText(plan) {
    if (!hasTrafficUsageData(plan))
        return "";
    const percent = trafficRemainingPercent(plan);
    return isNaN(percent) ? unknownFigure : percent + "%";
}

// Whole days to the next traffic reset, counting a part day as one; 0 once the reset has passed,
// -1 when the plan has none, NaN when its time is unknown. `now` is epoch milliseconds.
function resetDays(plan, now) {
    const reset = field(plan, "reset_time");
    if (isNaN(reset))
        return NaN;
    if (reset <= 0)
        return -1;
    return Math.max(0, Math.ceil((reset - numberOf(now)) / dayMs));
}

// The days to the next reset as the cards write them: "12", "—" when unknown, "" without a reset.
function resetDaysText(plan, now) {
    const days = resetDays(plan, now);
    return isNaN(days) ? unknownFigure : days < 0 ? "" : String(days);
}

function padDatePart(value) {
    return (value < 10 ? "0" : "") + value;
}

// "2025-03-07 09:05 UTC+8" for an instant in epoch milliseconds; "" for 0 or less; "—" for an
// unknown one, or one no calendar holds. The calendar fields are those of the fixed zone UTC+8
// (no daylight saving), whatever the machine's zone.
function formatExpiry(timestamp) {
    if (isUnknown(timestamp))
        return unknownFigure;
    const value = numberOf(timestamp);
    if (value <= 0)
        return "";
    const shifted = new Date(value + serviceZoneOffsetMs);
    if (isNaN(shifted.getTime()))
        return unknownFigure;
    return shifted.getUTCFullYear() + "-" + padDatePart(shifted.getUTCMonth() + 1) + "-"
            + padDatePart(shifted.getUTCDate()) + " " + padDatePart(shifted.getUTCHours()) + ":"
            + padDatePart(shifted.getUTCMinutes()) + " UTC+8";
}

// "1.5 GB", "512 MB", "0 B": binary steps up to TB, one decimal below 100 (none for bytes), a half
// rounded up; "—" for an unknown amount, and for one past what a byte count holds (2^63, some
// 8.4 million TB, as a double), which no real plan reaches. How nothing at all (0 or less) reads is
// `zeroRule`'s: exactly true writes it "0 GB", as the plan cards do; a function gives the text for
// it, as the store's "Unlimited traffic"; anything else leaves it "0 B". Amounts past the TB
// range stay in TB.
function formatTrafficBytes(bytes, zeroRule) {
    if (isUnknown(bytes) || numberOf(bytes) > byteCountLimit)
        return unknownFigure;
    let value = Math.max(0, numberOf(bytes));
    if (value === 0 && zeroRule === true)
        return "0 GB";
    if (value === 0 && typeof zeroRule === "function")
        return zeroRule();
    const units = ["B", "KB", "MB", "GB", "TB"];
    let unit = 0;
    while (value >= 1024 && unit < units.length - 1) {
        value /= 1024;
        ++unit;
    }
    // toFixed rounds the exact binary value, and amounts of whole bytes divided by powers of 1024
    // are exact, so a half (1.25) goes up as written.
    const decimals = value >= 100 || unit === 0 ? 0 : 1;
    return value.toFixed(decimals) + " " + units[unit];
}

// Colour of the usage bar for a share used of `ratio`.
function trafficProgressColor(ratio, accentColor) {
    const share = numberOf(ratio);
    if (share < usageColorFromShare)
        return accentColor;
    for (let i = 0; i < usageColorSteps.length; ++i) {
        if (share < usageColorSteps[i].below)
            return usageColorSteps[i].color;
    }
    return usageColorFull;
}

// Colour of the track behind the usage bar.
function trafficTrackColor(darkMode, activeBackgroundColor) {
    return darkMode ? activeBackgroundColor : lightTrackColor;
}

// Translation key of a tier's name ("subscription_tier_vip"), or "" for no tier.
function tierNameKey(tier) {
    return tier ? "subscription_tier_" + tier : "";
}

// Every figure of a plan at once, for a card that shows them together: bytes `total`, `used` and
// `remaining`, the share used `ratio`, `hasUsageData`, `remainingPercent` and its text
// `remainingPercentText`, `resetDays` and its text `resetDaysText`, and the `expiry` text.
function summarize(plan, now) {
    return {
        total: trafficTotal(plan),
        used: trafficUsed(plan),
        remaining: trafficRemaining(plan),
        ratio: trafficUsageRatio(plan),
        hasUsageData: hasTrafficUsageData(plan),
        remainingPercent: trafficRemainingPercent(plan),
        remainingPercentText: trafficRemainingPercentText(plan),
        resetDays: resetDays(plan, now),
        resetDaysText: resetDaysText(plan, now),
        expiry: formatExpiry(plan ? plan.expire_time : 0)
    };
}
