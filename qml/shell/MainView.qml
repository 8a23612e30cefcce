import QtQuick
import QtQuick.Layouts

import appclient

import "../js/navigation.js" as Navigation

// The navigation shell: a header over a stack of the seven sections and the three sign-in views,
// the side menu sliding over them, and the log-in and log-out transitions. In the background it
// keeps the user's subscription list fresh, watches the expiry of the connected subscription and
// turns an unusable subscription or a failed connection into a message. Pages never navigate by
// themselves: they ask by signal and the shell alone writes where the user is.
Rectangle {
    id: mainView
    objectName: "mainContent"

    // Both texts already translated; the window shows them in its message dialog.
    signal showMessage(string title, string text)
    // An announcement the user picked on the announcement page.
    signal announcementSelected(var item)

    readonly property color shellBackgroundColor: Theme.appBackgroundColor
    readonly property color contentPanelColor: Theme.contentBackgroundColor

    // Section 0 to 6, kept while a sign-in view is shown over it.
    property int currentSection: 0
    // "" (none), "login", "register" or "reset".
    property string authPage: ""
    // "email" or "phone", handed to the password-reset view.
    property string resetPasswordMode: "email"
    property bool showingMenu: false
    // Written by the window: it is on screen (not hidden, minimised or unmapped) and none of its own
    // dialogs lies over the shell.
    property bool shownInWindow: true
    readonly property bool showingAuthPage: authPage !== ""
    readonly property bool menuBlockedByPayment: currentSection === 1 && paymentScreenShown
    readonly property bool canShowStartupAnnouncement: !menuBlockedByPayment
    // The store's payment screen is up, over the whole window (whichever section shows beneath).
    readonly property bool paymentScreenShown: storePaymentOverlayOpen()

    readonly property bool sessionReady: auth.isLoggedIn && !auth.isInitializing
    // The side menu has slid in over the whole content panel.
    readonly property bool menuCoversContent: showingMenu && menuOverlay.x >= 0
    // Made on the first request and kept for the run (null until then).
    readonly property var aboutDialog: aboutDialogLoader.item

    color: shellBackgroundColor

    // Tab from a page that holds the keyboard itself goes on into it (ShellKeyboard).
    Keys.onPressed: event => keyboard.continueTabChain(event)

    // The background watch's members (SubscriptionWatch does the work).
    readonly property int connectedSubscriptionRefreshMs: watch.connectedSubscriptionRefreshMs
    readonly property int idleSubscriptionRefreshMs: watch.idleSubscriptionRefreshMs
    property alias lastConnectionHealthIssue: watch.lastConnectionHealthIssue
    readonly property Timer subscriptionSnapshotRefreshTimer: watch.refreshTimer
    readonly property Timer connectedSubscriptionExpiryTimer: watch.expiryTimer

    QtObject {
        id: internal

        // The section a menu choice switches to on the next turn of the event loop.
        property int pendingSection: 0
        // Set while a log-out takes the tunnel down: the disconnect must not start a fetch with
        // the session that is about to be dropped.
        property bool loggingOut: false
        // What the menu covers is out of sight: out of the accessibility tree and of the Tab chain,
        // so a screen reader reads only the menu and the keyboard stays in it.
        property bool contentHidden: false
        // The stack's ten sections (LazySection) in stack order, once the stack has made them.
        property var sections: []
    }

    // The pages the shell wires by name; each is null until it is first shown (see LazySection).
    readonly property var subscriptionsPage: mainView.madePage("subscriptionsPage")
    readonly property var storePage: mainView.madePage("storePage")
    readonly property var ticketPage: mainView.madePage("ticketPage")
    readonly property var rewardPage: mainView.madePage("rewardPage")
    readonly property var languagePage: mainView.madePage("languagePage")
    readonly property var announcementPage: mainView.madePage("announcementPage")
    readonly property var websitePage: mainView.madePage("websitePage")
    readonly property var loginView: mainView.madePage("loginView")
    readonly property var resetPasswordView: mainView.madePage("resetPasswordView")

    // Navigation

    function requiresLogin(sectionIndex) {
        return Navigation.requiresLogin(sectionIndex);
    }

    function showLoginPage() {
        mainView.authPage = "login";
        mainView.showingMenu = false;
    }

    function showRegisterPage() {
        mainView.authPage = "register";
        mainView.showingMenu = false;
    }

    function showResetPasswordPage(mode) {
        mainView.resetPasswordMode = Navigation.resetMode(mode);
        mainView.authPage = "reset";
        mainView.showingMenu = false;
    }

    function clearAuthPage() {
        mainView.authPage = "";
    }

    function showMenuPage() {
        keyboard.menuAsked();
        mainView.showingMenu = true;
        mainView.refreshSubscriptionSnapshot();
        // The next periodic refresh comes a full period after this one.
        if (mainView.sessionReady)
            mainView.subscriptionSnapshotRefreshTimer.restart();
    }

    function hideMenuPage() {
        mainView.showingMenu = false;
    }

    // The menu starts sliding out at once; the page beneath changes on the next turn.
    function selectMenuSection(sectionIndex) {
        if (mainView.requiresLogin(sectionIndex) && !auth.isLoggedIn)
            return;
        mainView.hideMenuPage();
        internal.pendingSection = sectionIndex;
        sectionSwitchTimer.restart();
    }

    function ensureCurrentSectionLoaded() {
        if (!auth.isLoggedIn || mainView.showingAuthPage)
            return;
        // The shown section's page exists: it was made when it first showed.
        const page = mainView.sectionPage(mainView.currentSection);
        const load = Navigation.loadFunction(mainView.currentSection);
        if (page && load)
            page[load]();
    }

    // The page at this index of the stack, or null while it has not been shown yet.
    function stackPage(stackIndex) {
        const section = internal.sections[stackIndex];
        return section ? section.item : null;
    }

    function madePage(pageName) {
        return mainView.stackPage(Navigation.pageIndex(pageName));
    }

    // The page of section 0 to 6, or null while it has not been shown yet.
    function sectionPage(sectionIndex) {
        return mainView.stackPage(sectionIndex);
    }

    // The page the stack shows: a section's or a sign-in view; null while it has not been made.
    function shownPage() {
        return mainView.stackPage(pageStack.currentIndex);
    }

    // The keyboard goes to the page shown, where the user's next step is, when what held it has
    // gone with the page it was on (a pop-up closed after the page changed, say).
    function focusShownPage(reason) {
        keyboard.focusShownPage(reason);
    }

    // Runs `change`, which leaves the page `from`; the keyboard goes along when it was there.
    function handKeyboardOver(from, change) {
        keyboard.handKeyboardOver(from, change);
    }

    // False while the store page has not been made: it has no overlay then.
    function storePaymentOverlayOpen() {
        const page = mainView.storePage;
        return page !== null && page.paymentOverlayOpen === true;
    }

    // Whether the stack shows page `stackIndex` on a shown shell: what makes a page.
    function stackShows(stackIndex) {
        return mainView.visible && pageStack.currentIndex === stackIndex;
    }

    // A section page is in use while it is the current section, no sign-in view is over it and
    // the menu is closed.
    function sectionActive(sectionIndex) {
        return !mainView.showingAuthPage && !mainView.showingMenu && mainView.currentSection === sectionIndex;
    }

    // The connection page swallows the next fetch failure while this is set; before the page
    // exists there is nobody to show it.
    function setSuppressNextFetchFailure(suppress) {
        const page = mainView.subscriptionsPage;
        if (page)
            page.suppressNextFetchFailure = suppress;
    }

    // Several requests before the loop turns load once.
    function scheduleCurrentSectionLoad() {
        sectionLoadTimer.restart();
    }

    // The tunnel goes down before the session is cleared.
    function logout() {
        internal.loggingOut = true;
        try {
            if (service.isConnected)
                service.forceDisconnect();
        } finally {
            internal.loggingOut = false;
        }
        auth.logout();
    }

    // The background watch's functions (SubscriptionWatch does the work).

    function refreshSubscriptionSnapshot() {
        watch.refreshSubscriptionSnapshot();
    }

    function subscriptionByUrl(subscriptionUrl) {
        return watch.subscriptionByUrl(subscriptionUrl);
    }

    function scheduleConnectedSubscriptionExpiryCheck() {
        watch.scheduleConnectedSubscriptionExpiryCheck();
    }

    function ensureConnectedExpiryScheduled() {
        watch.ensureConnectedExpiryScheduled();
    }

    function checkConnectedSubscriptionHealth() {
        watch.checkConnectedSubscriptionHealth();
    }

    function showServiceConnectionFailure(error) {
        watch.showServiceConnectionFailure(error);
    }

    function isSubscriptionAuthFailure(error) {
        return watch.isSubscriptionAuthFailure(error);
    }

    function handleSubscriptionFetchFailure(error) {
        watch.handleSubscriptionFetchFailure(error);
    }

    function showSubscriptionIssueMessage(title, message) {
        watch.showSubscriptionIssueMessage(title, message);
    }

    function handleApplicationActivated() {
        watch.handleApplicationActivated();
    }

    Component.onCompleted: mainView.scheduleCurrentSectionLoad()

    ShellKeyboard {
        id: keyboard
        shell: mainView
        menuButton: header.menuButton
        menuPage: menuOverlay.menuPage
    }

    // The log-in view resets its form when it shows again; coming out from under the menu is no
    // such showing, so it is told before the content hides and after it shows again. Only while
    // it is the page shown: a view that the menu then brings in from elsewhere is shown anew.
    onMenuCoversContentChanged: {
        const login = mainView.loginView;
        if (mainView.menuCoversContent) {
            if (login && mainView.authPage === "login")
                login.coveredByMenu = true;
            internal.contentHidden = true;
            return;
        }
        internal.contentHidden = false;
        if (login)
            login.coveredByMenu = false;
    }

    onShowingMenuChanged: keyboard.menuShownChanged(mainView.showingMenu)

    Timer {
        id: sectionSwitchTimer
        interval: 0
        onTriggered: {
            mainView.currentSection = internal.pendingSection;
            mainView.clearAuthPage();
        }
    }

    Timer {
        id: sectionLoadTimer
        interval: 0
        onTriggered: mainView.ensureCurrentSectionLoaded()
    }

    SubscriptionWatch {
        id: watch
        objectName: "subscriptionWatch"
        sessionReady: mainView.sessionReady
        holdFetches: internal.loggingOut
        onShowMessage: (title, text) => mainView.showMessage(title, text)
        onBackgroundFetchStarting: mainView.setSuppressNextFetchFailure(true)
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn) {
                mainView.clearAuthPage();
                mainView.hideMenuPage();
                mainView.scheduleCurrentSectionLoad();
                if (mainView.sessionReady)
                    mainView.subscriptionSnapshotRefreshTimer.restart();
                return;
            }
            mainView.currentSection = 0;
            mainView.hideMenuPage();
            mainView.showLoginPage();
            mainView.subscriptionSnapshotRefreshTimer.stop();
            mainView.connectedSubscriptionExpiryTimer.stop();
            // A background fetch the session change cut short never reports its failure; its
            // suppression must not swallow the next user's first one.
            mainView.setSuppressNextFetchFailure(false);
        }

        function onLoginSucceeded() {
            // The keyboard leaves with the log-in view (Return in its password field): it goes on
            // to the connection page, once that shows.
            mainView.handKeyboardOver(mainView.loginView, () => {
                mainView.currentSection = 0;
                mainView.clearAuthPage();
                mainView.hideMenuPage();
                mainView.scheduleCurrentSectionLoad();
            });
        }

        function onRegistrationSucceeded() {
            // The same after a registration, which the log-in state change has already left.
            mainView.handKeyboardOver(mainView.madePage("registerView"), () => {});
        }
    }

    Rectangle {
        id: contentPanel
        objectName: "contentPanel"
        anchors.fill: parent
        clip: true
        color: mainView.contentPanelColor

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            visible: !internal.contentHidden

            ShellHeader {
                id: header
                Layout.fillWidth: true
                titleKey: Navigation.titleKey(mainView.authPage, mainView.currentSection)
                // An account request waits in a nested event loop that still takes clicks: leaving
                // the sign-in view through the menu then would pull the page from under its answer.
                menuEnabled: !mainView.menuBlockedByPayment && !auth.isLoading
                onMenuRequested: mainView.showMenuPage()
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.dividerColor
            }

            // The ten pages in stack order (Navigation.pages). Each is made the first time it is shown
            // (the connection section when the gate opens) and kept; see LazySection.
            StackLayout {
                id: pageStack
                objectName: "pageStack"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: Navigation.stackIndex(mainView.authPage, mainView.currentSection)

                // Made here rather than by a Repeater: Qt 6.4's StackLayout mixes up the children a
                // Repeater adds while the shell is made asynchronously, as the window makes it.
                Component.onCompleted: {
                    const sections = [];
                    for (let i = 0; i < Navigation.pages.length; ++i)
                        sections.push(lazySectionComponent.createObject(pageStack, { "stackIndex": i, "shell": mainView }));
                    internal.sections = sections;
                }
            }
        }

        SideMenuOverlay {
            id: menuOverlay
            objectName: "menuOverlay"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: contentPanel.width
            open: mainView.showingMenu
            menuPage.isLoggedIn: auth.isLoggedIn
            menuPage.userEmail: auth.userEmail
            menuPage.currentSection: mainView.currentSection
            onEscapePressed: mainView.hideMenuPage()
        }
    }

    // What the shell sets on the pages beside their `active` flags (the requests it takes from them
    // are wired in ShellSection); each applies from the moment its page is made.
    Binding {
        target: mainView.storePage
        property: "menuOpen"
        value: mainView.showingMenu
        when: mainView.storePage !== null
    }

    // The connection page's heroes move only while someone can see them.
    Binding {
        target: mainView.subscriptionsPage
        property: "shownInWindow"
        value: mainView.shownInWindow && !(mainView.aboutDialog !== null && mainView.aboutDialog.visible)
        when: mainView.subscriptionsPage !== null
    }

    Binding {
        target: mainView.resetPasswordView
        property: "resetMode"
        value: mainView.resetPasswordMode
        when: mainView.resetPasswordView !== null
    }

    Connections {
        target: menuOverlay.menuPage

        function onSectionSelected(index) {
            mainView.selectMenuSection(index);
        }
        function onThemeToggleRequested() {
            Theme.darkMode = !Theme.darkMode;
        }
        function onLoginRequested() {
            mainView.showLoginPage();
        }
        function onLogoutRequested() {
            mainView.logout();
        }
        function onCloseRequested() {
            mainView.hideMenuPage();
        }
        function onAboutRequested() {
            aboutDialogLoader.active = true;
            mainView.aboutDialog.open();
        }
    }

    // One section of the stack (see ShellSection).
    Component {
        id: lazySectionComponent

        ShellSection {}
    }

    Loader {
        id: aboutDialogLoader
        objectName: "aboutDialogLoader"
        anchors.fill: parent
        active: false
        sourceComponent: Component {
            AboutDialog {
                objectName: "aboutDialog"
            }
        }
    }
}
