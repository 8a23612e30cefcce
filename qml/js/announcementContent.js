.pragma library

// How the announcement dialog treats what the backend sends: the title as plain text, the content
// as rich text that may not reach out on its own, and only web links opened.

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

// The values of every attribute `name` of an HTML start tag, unquoted.
function attributeValues(tag, name) {
    const body = tag.replace(/^<\s*[a-z0-9]+/i, "").replace(/\/?>$/, "");
    const pattern = /([^\s=\/>"']+)(?:\s*=\s*("[^"]*"|'[^']*'|[^\s>"']+))?/g;
    const values = [];
    let match;
    while ((match = pattern.exec(body)) !== null) {
        if (match[1].toLowerCase() !== name)
            continue;
        const value = match[2] === undefined ? "" : match[2];
        values.push(/^["']/.test(value) ? value.slice(1, -1) : value);
    }
    return values;
}

// An image whose every source is embedded data needs nothing from outside.
function isEmbeddedImage(tag) {
    const sources = attributeValues(tag, "src");
    return sources.length > 0 && sources.every(function (source) {
        return /^\s*data:image\//i.test(source);
    });
}

// Rich text loads every image, style sheet and background it names, over the network too, which
// tells the sender who read the announcement and when. Images embedded as data stay; every other
// image, linked style sheet, background attribute and style address is dropped before the text is
// shown. The rest of the markup is kept as it came.
function sanitizedHtml(content) {
    if (content === undefined || content === null)
        return "";
    return String(content)
        .replace(/<\s*img\b[^>]*>/gi, function (tag) {
            return isEmbeddedImage(tag) ? tag : "";
        })
        .replace(/<\s*link\b[^>]*>/gi, "")
        .replace(/([\s\/"'])background\s*=\s*("[^"]*"|'[^']*'|[^\s>]+)/gi, "$1")
        .replace(/url\s*(\(|&#0*40;|&#x0*28;|&lpar;)/gi, "none(");
}
