.pragma library

// Display helpers of the pages: byte counts, dates, shares.

// Bytes as a short text with a binary unit: 0 B, 512 B, 1.5 KB, 10 GB …
function bytes(value) {
    let number = Number(value);
    if (!isFinite(number) || number <= 0)
        return "0 B";
    const units = ["B", "KB", "MB", "GB", "TB", "PB"];
    let unit = 0;
    while (number >= 1024 && unit < units.length - 1) {
        number /= 1024;
        ++unit;
    }
    const rounded = number >= 100 || unit === 0 ? Math.round(number) : Math.round(number * 10) / 10;
    return rounded + " " + units[unit];
}

// A date in milliseconds since the epoch as YYYY-MM-DD (local time); "" for none.
function date(msecs) {
    const number = Number(msecs);
    if (!isFinite(number) || number <= 0)
        return "";
    const d = new Date(number);
    const pad = n => (n < 10 ? "0" : "") + n;
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate());
}

// Share of the allowance used, 0 to 1; 0 when the plan has no limit.
function usedShare(used, total) {
    const t = Number(total);
    if (!isFinite(t) || t <= 0)
        return 0;
    return Math.min(1, Math.max(0, Number(used) / t));
}
