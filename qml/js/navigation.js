.pragma library

// The shell's pages, written once: the seven sections the side menu lists and the three sign-in
// views, in the order of the shell's stack. The menu's list, the shell's stack and its header, and
// the navigation rules below all read these tables.

// Sections 0 to 6, in stack order.
//   menuItem    object name of the side menu's item
//   icon        the menu item's icon
//   titleKey    the header's title and the menu item's text
//   page        the page's file in the module, and pageName its object name
//   needsLogin  refused to a logged-out user; its menu item is locked then
//   load        what the page calls to load its data when the shell asks (after a log-in), or "" for
//               a page that loads by itself when it becomes active
var sections = Object.freeze([
    Object.freeze({ menuItem: "connectButton", icon: "qrc:/icons/connect.svg", titleKey: "connect",
                    page: "pages/connection/SubscriptionsPage.qml", pageName: "subscriptionsPage",
                    needsLogin: false, load: "ensureSubscriptionsLoaded" }),
    Object.freeze({ menuItem: "storeButton", icon: "qrc:/icons/store.svg", titleKey: "store",
                    page: "pages/store/StorePage.qml", pageName: "storePage",
                    needsLogin: true, load: "ensureStoreDataLoaded" }),
    Object.freeze({ menuItem: "ticketButton", icon: "qrc:/icons/ticket.svg", titleKey: "tickets",
                    page: "pages/support/TicketPage.qml", pageName: "ticketPage",
                    needsLogin: true, load: "ensureTicketsLoaded" }),
    Object.freeze({ menuItem: "rewardButton", icon: "qrc:/icons/reward.svg", titleKey: "rewards",
                    page: "pages/menu/RewardPage.qml", pageName: "rewardPage",
                    needsLogin: false, load: "" }),
    Object.freeze({ menuItem: "languageButton", icon: "qrc:/icons/language.svg", titleKey: "language",
                    page: "pages/menu/LanguagePage.qml", pageName: "languagePage",
                    needsLogin: false, load: "" }),
    Object.freeze({ menuItem: "announcementButton", icon: "qrc:/icons/announcement.svg", titleKey: "announcement",
                    page: "pages/support/AnnouncementPage.qml", pageName: "announcementPage",
                    needsLogin: true, load: "ensureAnnouncementsLoaded" }),
    Object.freeze({ menuItem: "officialSiteButton", icon: "qrc:/icons/external-link.svg",
                    titleKey: "official_site_nav", page: "pages/menu/WebsitePage.qml", pageName: "websitePage",
                    needsLogin: false, load: "" })
]);

// The sign-in views, after the seven sections in the stack, by the shell's `authPage`. The log-in
// view has no `active` flag: it learns from its own visibility that it is shown.
var authPages = Object.freeze({
    "login": Object.freeze({ authPage: "login", stackIndex: 7, titleKey: "login",
                             page: "pages/signin/LoginView.qml", pageName: "loginView", activeFlag: false }),
    "register": Object.freeze({ authPage: "register", stackIndex: 8, titleKey: "create_account",
                                page: "pages/signin/RegisterView.qml", pageName: "registerView", activeFlag: true }),
    "reset": Object.freeze({ authPage: "reset", stackIndex: 9, titleKey: "reset_password",
                             page: "pages/signin/ResetPasswordView.qml", pageName: "resetPasswordView",
                             activeFlag: true })
});

// All ten in stack order.
var pages = Object.freeze(sections.concat([authPages["login"], authPages["register"], authPages["reset"]]));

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

// The stack index of the page with this object name, or -1.
function pageIndex(pageName) {
    return pages.findIndex(page => page.pageName === pageName);
}

// The function of a section's page that loads its data, or "" when the page loads by itself.
function loadFunction(sectionIndex) {
    const section = sections[sectionIndex];
    return section !== undefined ? section.load : "";
}

// Only "phone" chooses the telephone form; every other value means e-mail.
function resetMode(mode) {
    return mode === "phone" ? "phone" : "email";
}
