.pragma library

// Navigation rules of the shell: which sections need a log-in, which page of the stack shows and
// which title the header carries.

// Sections 0 to 6 in stack order, each with its header title key and whether it needs a log-in.
var sections = Object.freeze([
    { titleKey: "connect", needsLogin: false },
    { titleKey: "store", needsLogin: true },
    { titleKey: "tickets", needsLogin: true },
    { titleKey: "rewards", needsLogin: false },
    { titleKey: "language", needsLogin: false },
    { titleKey: "announcement", needsLogin: true },
    { titleKey: "official_site_nav", needsLogin: false }
]);

// The sign-in views, after the seven sections in the stack.
var authPages = Object.freeze({
    "login": { stackIndex: 7, titleKey: "login" },
    "register": { stackIndex: 8, titleKey: "create_account" },
    "reset": { stackIndex: 9, titleKey: "reset_password" }
});

function requiresLogin(sectionIndex) {
    const section = sections[sectionIndex];
    return section !== undefined && section.needsLogin;
}

// The stack index shown for a sign-in view ("" for none) over a section.
function stackIndex(authPage, sectionIndex) {
    const view = authPages[authPage];
    return view !== undefined ? view.stackIndex : sectionIndex;
}

// The header title key: the sign-in view's while one is shown, else the section's.
function titleKey(authPage, sectionIndex) {
    const view = authPages[authPage];
    if (view !== undefined)
        return view.titleKey;
    const section = sections[sectionIndex];
    return section !== undefined ? section.titleKey : sections[0].titleKey;
}

// Only "phone" chooses the telephone form; every other value means e-mail.
function resetMode(mode) {
    return mode === "phone" ? "phone" : "email";
}
