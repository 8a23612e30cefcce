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

// At most this many links are offered apart from the text; an announcement has a few.
var maxLinks = 50;

// The characters the announcement handler writes as references, and numeric references.
function decodedText(text) {
    return String(text).replace(/&(#x[0-9a-f]+|#[0-9]+|amp|lt|gt|quot|apos|nbsp);/gi, function (whole, name) {
        const lower = name.toLowerCase();
        if (lower[0] === "#") {
            const code = lower[1] === "x" ? parseInt(lower.slice(2), 16) : parseInt(lower.slice(1), 10);
            return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
        }
        return { "amp": "&", "lt": "<", "gt": ">", "quot": "\"", "apos": "'", "nbsp": " " }[lower];
    });
}

function attribute(attributes, name) {
    const found = new RegExp("\\s" + name + "\\s*=\\s*\"([^\"]*)\"", "i").exec(attributes);
    return found ? decodedText(found[1]) : "";
}

// The links of content that the announcement handler cleaned, in the order they stand: the address
// each opens and its words, or without words the alternative text of its pictures, or else its
// address. Only links that open (see isOpenableLink) are listed, each address with the same words
// once, and no more than maxLinks; so the keyboard and screen readers can reach what the pointer
// reaches in the rich text.
function links(html) {
    const source = String(html === undefined || html === null ? "" : html);
    const found = [];
    const seen = {};
    let open = null;
    const close = function () {
        if (open === null)
            return;
        const words = open.text.replace(/\s+/g, " ").trim() || open.alt.replace(/\s+/g, " ").trim() || open.address;
        const key = open.address + "\n" + words;
        if (isOpenableLink(open.address) && !seen[key] && found.length < maxLinks) {
            seen[key] = true;
            found.push({ "address": open.address, "text": words });
        }
        open = null;
    };
    const token = /<(\/?)([a-z][a-z0-9]*)([^>]*)>|([^<]+)/gi;
    let match;
    while ((match = token.exec(source)) !== null) {
        if (match[4] !== undefined) {
            if (open !== null)
                open.text += decodedText(match[4]);
            continue;
        }
        const name = match[2].toLowerCase();
        if (name === "a") {
            // A link inside a link ends the first, as in HTML.
            close();
            if (match[1] === "")
                open = { "address": attribute(match[3], "href").trim(), "text": "", "alt": "" };
        } else if (open !== null && name === "img") {
            open.alt += " " + attribute(match[3], "alt");
        } else if (open !== null && (name === "br" || name === "p" || name === "li")) {
            open.text += " ";
        }
    }
    close();
    return found;
}
