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

// A picture embedded in the content as the announcement handler writes it: base64 data of one of
// the five bitmap formats, which names nothing to read or fetch. Any other label (SVG above all,
// which may name files) is not a picture.
function isInlineImage(address) {
    return /^data:image\/(png|jpeg|gif|webp|bmp);base64,/i.test(String(address === undefined || address === null ? "" : address).slice(0, 24));
}
