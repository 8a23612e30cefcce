.pragma library

// How the announcement dialog treats what the backend sends: the title as plain text, the content
// as rich text that may not reach out on its own (the announcement handler cleans it), and only
// web links opened.

// The item's title trimmed, or the fallback when it has none.
function title(item, fallback) {
    if (item === null || item === undefined || item.title === undefined || item.title === null)
        return fallback;
    const text = String(item.title).trim();
    return text.length > 0 ? text : fallback;
}

// Only absolute http and https addresses go to the browser; other schemes (file:, javascript:,
// custom protocol handlers) could run or open something on this computer.
function isOpenableLink(link) {
    return /^https?:\/\/[^\s\/?#]+/i.test(String(link === undefined || link === null ? "" : link).trim());
}

// A picture embedded in the content as data names nothing to read or fetch.
function isInlineImage(address) {
    return String(address === undefined || address === null ? "" : address).slice(0, 11).toLowerCase() === "data:image/";
}

// What a screen reader reads of the content: its words without the markup, the usual entities
// decoded, breaks and blocks as line ends, runs of blanks as one.
function plainText(content) {
    if (content === undefined || content === null)
        return "";
    const entities = { amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'", nbsp: " " };
    return String(content)
        .replace(/<\s*(script|style)\b[\s\S]*?<\s*\/\s*\1\s*>/gi, "")
        .replace(/<\s*(br|\/p|\/div|\/li|\/h[1-6]|\/tr)\b[^>]*>/gi, "\n")
        .replace(/<[^>]*>/g, "")
        .replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, function (entity, body) {
            if (body[0] === "#") {
                const code = body[1] === "x" || body[1] === "X" ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
                return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : "";
            }
            const known = entities[body.toLowerCase()];
            return known === undefined ? entity : known;
        })
        .replace(/[ \t\f\v\u00a0]+/g, " ")
        .replace(/ *\n[\s]*/g, "\n")
        .trim();
}
