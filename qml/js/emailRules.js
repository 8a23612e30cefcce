.pragma library

// The e-mail rules of the sign-in screens: what they trim, what they accept, and the registration
// rule against address aliases. Pure functions of their text argument.

const localPartPattern = /^[A-Za-z0-9.!#$%&'*+\/=?^_{|}~-]+$/;
const domainPattern = /^[A-Za-z0-9.-]+$/;
const lastLabelPattern = /^[A-Za-z]{2,63}$/;
// The same characters as String.prototype.trim: Unicode white space, line terminators, the BOM.
const whiteSpacePattern = /\s/;

function normalizedEmail(email) {
    return String(email === undefined || email === null ? "" : email).trim();
}

function validEmailAddress(email) {
    const value = normalizedEmail(email);
    if (value.length < 6 || value.length > 254 || whiteSpacePattern.test(value))
        return false;
    const parts = value.split("@");
    if (parts.length !== 2)
        return false;
    const localPart = parts[0];
    // Lower-cased only for the tests below, with the locale-independent mapping.
    const domain = parts[1].toLowerCase();
    if (localPart.length < 1 || localPart.length > 64 || domain.length < 1 || domain.length > 253)
        return false;
    if (localPart.startsWith(".") || localPart.endsWith(".") || localPart.includes(".."))
        return false;
    if (!localPartPattern.test(localPart))
        return false;
    if (!domain.includes(".") || domain.includes("..") || !domainPattern.test(domain))
        return false;
    const labels = domain.split(".");
    for (const label of labels) {
        if (label.length < 1 || label.length > 63 || label.startsWith("-") || label.endsWith("-"))
            return false;
    }
    return lastLabelPattern.test(labels[labels.length - 1]);
}

// Registration refuses "+" and "." before the "@" (the whole text when there is none). It does not
// test validity itself.
function registerEmailAliasAllowed(email) {
    const value = normalizedEmail(email);
    const at = value.indexOf("@");
    const localPart = at < 0 ? value : value.substring(0, at);
    return !localPart.includes("+") && !localPart.includes(".");
}
