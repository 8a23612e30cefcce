.pragma library

// The official website address as the pages show and open it. The address comes from the version
// document on a web host, so it is outside input: only http and https addresses are ever handed to
// the browser, and links under the site are built from its origin and path (a site served under a
// path keeps it), never from credentials, a query or a fragment the document may carry.

function textOf(value) {
    return value === undefined || value === null ? "" : String(value);
}

// The address without its trailing "/" characters; nothing else changes.
function normalizedBaseUrl(url) {
    let text = textOf(url);
    while (text.length > 0 && text.charAt(text.length - 1) === "/")
        text = text.slice(0, -1);
    return text;
}

// { scheme, host, port } of an http or https address (scheme in lower case, host and port as
// written, port "" when absent), or null for anything else: another scheme, no host, a port that
// is not a number, blanks in the host.
function webAddressParts(url) {
    const match = /^([A-Za-z][A-Za-z0-9+.-]*):\/\/([^\/?#\\]*)/.exec(textOf(url));
    if (!match)
        return null;
    const scheme = match[1].toLowerCase();
    if (scheme !== "http" && scheme !== "https")
        return null;
    // Credentials before the last "@" are never carried over.
    const authority = match[2].slice(match[2].lastIndexOf("@") + 1);
    let host = authority;
    let port = "";
    if (authority.charAt(0) === "[") {
        const close = authority.indexOf("]");
        if (close < 0)
            return null;
        host = authority.slice(0, close + 1);
        const rest = authority.slice(close + 1);
        if (rest !== "") {
            if (rest.charAt(0) !== ":")
                return null;
            port = rest.slice(1);
        }
    } else {
        const colon = authority.lastIndexOf(":");
        if (colon >= 0) {
            host = authority.slice(0, colon);
            port = authority.slice(colon + 1);
        }
    }
    if (host === "" || host === "[]" || /\s/.test(host) || !/^[0-9]*$/.test(port))
        return null;
    return { scheme: scheme, host: host, port: port };
}

// Whether the address may be handed to the browser: http or https with a host.
function isWebAddress(url) {
    return webAddressParts(url) !== null;
}

// "scheme://host[:port]" of an http or https address, else "".
function originOf(url) {
    const parts = webAddressParts(url);
    if (!parts)
        return "";
    return parts.scheme + "://" + parts.host + (parts.port !== "" ? ":" + parts.port : "");
}

// The site an http or https address stands for: its origin and its path, without the query, the
// fragment and every trailing "/"; "" for anything else.
function siteBase(url) {
    const origin = originOf(url);
    if (origin === "")
        return "";
    const match = /^[A-Za-z][A-Za-z0-9+.-]*:\/\/[^\/?#\\]*([^?#]*)/.exec(textOf(url));
    return origin + normalizedBaseUrl(match ? match[1] : "");
}

// A page of the site: the site of `baseUrl` followed by `path` (which starts with "/"), or ""
// when the base is not a web address.
function sitePage(baseUrl, path) {
    const base = siteBase(baseUrl);
    return base === "" ? "" : base + path;
}

// The address as a line of text: one leading "http://" or "https://" (in lower case) removed, then
// every trailing "/" except a lone one. Host, port, path, query and fragment stay.
function displayUrl(url) {
    let text = textOf(url);
    if (text.startsWith("https://"))
        text = text.slice(8);
    else if (text.startsWith("http://"))
        text = text.slice(7);
    while (text.length > 1 && text.charAt(text.length - 1) === "/")
        text = text.slice(0, -1);
    return text;
}
