import QtQuick
import QtQuick.Layouts

import appclient

import "../js/navigation.js" as Navigation
import "../js/subscriptionHealth.js" as Health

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

    // Background refresh periods; writable so tests can shorten them.
    property int connectedSubscriptionRefreshMs: 60000
    property int idleSubscriptionRefreshMs: 300000
    // The issue last shown for the connected subscription; "" after a usable check or a disconnect.
    property string lastConnectionHealthIssue: ""

    readonly property bool sessionReady: auth.isLoggedIn && !auth.isInitializing
    // The side menu has slid in over the whole content panel.
    readonly property bool menuCoversContent: showingMenu && menuOverlay.x >= 0
    // Made on the first request and kept for the run (null until then).
    readonly property var aboutDialog: aboutDialogLoader.item

    color: shellBackgroundColor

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
        // The menu came by the keyboard: its first control shows the focus ring, and the menu
        // button gets the keyboard back when it goes.
        property bool menuByKeyboard: false
        // How the keyboard is handed to the page shown once a page switch has taken effect.
        property int laterFocusReason: Qt.OtherFocusReason
    }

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
        internal.menuByKeyboard = header.menuButton.visualFocus;
        mainView.showingMenu = true;
        mainView.refreshSubscriptionSnapshot();
        if (mainView.sessionReady)
            subscriptionSnapshotRefreshTimer.restart();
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
        if (!page)
            return;
        switch (mainView.currentSection) {
        case 0:
            page.ensureSubscriptionsLoaded();
            break;
        case 1:
            page.ensureStoreDataLoaded();
            break;
        case 2:
            page.ensureTicketsLoaded();
            break;
        case 5:
            page.ensureAnnouncementsLoaded();
            break;
        }
    }

    // The page of section 0 to 6, or null while it has not been shown yet.
    function sectionPage(sectionIndex) {
        const section = [subscriptionsSection, storeSection, ticketSection, rewardSection, languageSection,
                         announcementSection, websiteSection][sectionIndex];
        return section ? section.item : null;
    }

    // The page the stack shows: a section's or a sign-in view; null while it has not been made.
    function shownPage() {
        const section = pageStack.children[pageStack.currentIndex];
        return section ? section.item : null;
    }

    // The keyboard goes to the page shown, where the user's next step is, when what held it has
    // gone with the page it was on (a sign-in view left, a pop-up closed after the page changed).
    // A page names that step with takeKeyboardFocus(reason); any other takes the focus itself, so
    // that Tab goes on through it.
    function focusShownPage(reason) {
        const page = mainView.shownPage();
        if (!page)
            mainView.forceActiveFocus(reason);
        else if (typeof page.takeKeyboardFocus === "function")
            page.takeKeyboardFocus(reason);
        else
            page.forceActiveFocus(reason);
    }

    // The same once the page switch under way has taken effect.
    function focusShownPageLater(reason) {
        internal.laterFocusReason = reason;
        pageFocusTimer.restart();
    }

    // False while the store page has not been made: it has no overlay then.
    function storePaymentOverlayOpen() {
        const page = mainView.sectionPage(1);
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
        const page = subscriptionsSection.item;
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

    // Background refresh and the connected subscription

    // Every fetch the shell starts by itself; one that would overlap a running fetch is dropped.
    function refreshSubscriptionSnapshot() {
        if (!mainView.sessionReady || subscribeHandler.isLoading || internal.loggingOut)
            return;
        mainView.setSuppressNextFetchFailure(true);
        subscribeHandler.fetchNodes();
    }

    function subscriptionByUrl(subscriptionUrl) {
        if (!subscriptionUrl)
            return {};
        for (let i = 0; i < subscribeHandler.subscriptionCount; ++i) {
            const candidate = subscribeHandler.getSubscription(i);
            if ((candidate.url || "") === subscriptionUrl)
                return candidate;
        }
        return {};
    }

    function scheduleConnectedSubscriptionExpiryCheck() {
        connectedSubscriptionExpiryTimer.stop();
        if (!service.isConnected)
            return;
        const selected = mainView.subscriptionByUrl(service.selectedSubscription || "");
        const delay = Health.expiryCheckDelay(selected.expire_time, Date.now());
        if (delay <= 0)
            return;
        connectedSubscriptionExpiryTimer.interval = delay;
        connectedSubscriptionExpiryTimer.restart();
    }

    function ensureConnectedExpiryScheduled() {
        if (!service.isConnected) {
            connectedSubscriptionExpiryTimer.stop();
            return;
        }
        if (!subscribeHandler.hasFetchedNodes) {
            // The completed fetch arms the timer.
            mainView.refreshSubscriptionSnapshot();
            return;
        }
        mainView.scheduleConnectedSubscriptionExpiryCheck();
    }

    // Each distinct issue is shown once; it shows again only after a usable check, another issue
    // or a disconnect. The check informs only: the tunnel stays as it is.
    function checkConnectedSubscriptionHealth() {
        if (!service.isConnected) {
            mainView.lastConnectionHealthIssue = "";
            return;
        }
        const issue = subscribeHandler.connectionUsabilityIssueForSubscription(service.selectedSubscription || "");
        if (!issue) {
            mainView.lastConnectionHealthIssue = "";
            return;
        }
        if (issue === mainView.lastConnectionHealthIssue)
            return;
        mainView.lastConnectionHealthIssue = issue;
        mainView.showServiceConnectionFailure(issue);
    }

    function showServiceConnectionFailure(error) {
        const keys = Health.messageKeys(error);
        mainView.showMessage(Translations.t(keys.title), Translations.t(keys.text));
    }

    function isSubscriptionAuthFailure(error) {
        return Health.isAuthFailureKey(Translations.errorKey(error));
    }

    function handleSubscriptionFetchFailure(error) {
        if (!service.isConnected || !mainView.isSubscriptionAuthFailure(error))
            return;
        mainView.showSubscriptionIssueMessage(Translations.t("subscription_check_failed_title"),
                                              Translations.t("subscription_check_failed_message"));
    }

    function showSubscriptionIssueMessage(title, message) {
        mainView.showMessage(title, message);
    }

    function handleApplicationActivated() {
        if (!mainView.sessionReady)
            return;
        if (service.isConnected)
            mainView.ensureConnectedExpiryScheduled();
        mainView.refreshSubscriptionSnapshot();
    }

    Component.onCompleted: mainView.scheduleCurrentSectionLoad()

    FocusReturn {
        id: shellFocus
    }

    // The log-in view resets its form when it shows again; coming out from under the menu is no
    // such showing, so it is told before the content hides and after it shows again. Only while
    // it is the page shown: a view that the menu then brings in from elsewhere is shown anew.
    onMenuCoversContentChanged: {
        const login = loginSection.item;
        if (mainView.menuCoversContent) {
            if (login && mainView.authPage === "login")
                login.coveredByMenu = true;
            internal.contentHidden = true;
            menuOverlay.menuPage.takeFocus(internal.menuByKeyboard);
            return;
        }
        internal.contentHidden = false;
        if (login)
            login.coveredByMenu = false;
    }

    onShowingMenuChanged: {
        if (mainView.showingMenu || !menuOverlay.menuPage.hasFocus())
            return;
        // Back where the menu was asked for.
        if (header.menuButton.enabled)
            header.menuButton.forceActiveFocus(internal.menuByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason);
        else
            mainView.forceActiveFocus();
    }

    Timer {
        id: sectionSwitchTimer
        interval: 0
        onTriggered: {
            mainView.currentSection = internal.pendingSection;
            mainView.clearAuthPage();
        }
    }

    Timer {
        id: pageFocusTimer
        interval: 0
        onTriggered: mainView.focusShownPage(internal.laterFocusReason)
    }

    Timer {
        id: sectionLoadTimer
        interval: 0
        onTriggered: mainView.ensureCurrentSectionLoaded()
    }

    Timer {
        id: subscriptionSnapshotRefreshTimer
        objectName: "subscriptionSnapshotRefreshTimer"
        interval: service.isConnected ? mainView.connectedSubscriptionRefreshMs : mainView.idleSubscriptionRefreshMs
        repeat: true
        running: mainView.sessionReady
        onTriggered: mainView.refreshSubscriptionSnapshot()
    }

    Timer {
        id: connectedSubscriptionExpiryTimer
        objectName: "connectedSubscriptionExpiryTimer"
        repeat: false
        onTriggered: {
            mainView.ensureConnectedExpiryScheduled();
            mainView.checkConnectedSubscriptionHealth();
            mainView.refreshSubscriptionSnapshot();
        }
    }

    Connections {
        target: auth

        function onIsLoggedInChanged() {
            if (auth.isLoggedIn) {
                mainView.clearAuthPage();
                mainView.hideMenuPage();
                mainView.scheduleCurrentSectionLoad();
                if (mainView.sessionReady)
                    subscriptionSnapshotRefreshTimer.restart();
                return;
            }
            mainView.currentSection = 0;
            mainView.hideMenuPage();
            mainView.showLoginPage();
            subscriptionSnapshotRefreshTimer.stop();
            connectedSubscriptionExpiryTimer.stop();
            // A background fetch the session change cut short never reports its failure; its
            // suppression must not swallow the next user's first one.
            mainView.setSuppressNextFetchFailure(false);
        }

        function onLoginSucceeded() {
            // The keyboard leaves with the log-in view (Return in its password field): it goes on
            // to the connection page, once that shows.
            const focused = mainView.Window.activeFocusItem;
            const keyboardInLogIn = loginSection.item !== null && shellFocus.isInside(focused, loginSection.item);
            mainView.currentSection = 0;
            mainView.clearAuthPage();
            mainView.hideMenuPage();
            mainView.scheduleCurrentSectionLoad();
            if (keyboardInLogIn)
                mainView.focusShownPageLater(shellFocus.keyboardFocused(focused) ? Qt.TabFocusReason
                                                                                 : Qt.OtherFocusReason);
        }
    }

    Connections {
        target: subscribeHandler

        function onFetchFailed(error) {
            mainView.handleSubscriptionFetchFailure(error);
        }
        function onNodesFetched() {
            mainView.ensureConnectedExpiryScheduled();
            mainView.checkConnectedSubscriptionHealth();
        }
        function onSubscriptionsChanged() {
            mainView.scheduleConnectedSubscriptionExpiryCheck();
            mainView.checkConnectedSubscriptionHealth();
        }
    }

    Connections {
        target: service

        function onIsConnectedChanged() {
            if (mainView.sessionReady)
                subscriptionSnapshotRefreshTimer.restart();
            else
                subscriptionSnapshotRefreshTimer.stop();
            if (service.isConnected) {
                mainView.ensureConnectedExpiryScheduled();
                mainView.checkConnectedSubscriptionHealth();
            } else {
                connectedSubscriptionExpiryTimer.stop();
                mainView.lastConnectionHealthIssue = "";
            }
            mainView.refreshSubscriptionSnapshot();
        }
        function onConnectionFailed(error) {
            mainView.showServiceConnectionFailure(error);
        }
    }

    Connections {
        target: Qt.application

        function onStateChanged(state) {
            if (state === Qt.ApplicationActive)
                mainView.handleApplicationActivated();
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

            // The ten pages in stack order. Each is made the first time it is shown (the connection
            // section when the gate opens) and kept; see LazySection.
            StackLayout {
                id: pageStack
                objectName: "pageStack"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: Navigation.stackIndex(mainView.authPage, mainView.currentSection)

                LazySection {
                    id: subscriptionsSection
                    shown: mainView.stackShows(0)
                    pageActive: mainView.sectionActive(0)
                    sourceComponent: Component {
                        SubscriptionsPage {
                            objectName: "subscriptionsPage"
                        }
                    }
                }
                LazySection {
                    id: storeSection
                    shown: mainView.stackShows(1)
                    pageActive: mainView.sectionActive(1)
                    sourceComponent: Component {
                        StorePage {
                            objectName: "storePage"
                        }
                    }
                }
                LazySection {
                    id: ticketSection
                    shown: mainView.stackShows(2)
                    pageActive: mainView.sectionActive(2)
                    sourceComponent: Component {
                        TicketPage {
                            objectName: "ticketPage"
                        }
                    }
                }
                LazySection {
                    id: rewardSection
                    shown: mainView.stackShows(3)
                    pageActive: mainView.sectionActive(3)
                    sourceComponent: Component {
                        RewardPage {
                            objectName: "rewardPage"
                        }
                    }
                }
                LazySection {
                    id: languageSection
                    shown: mainView.stackShows(4)
                    pageActive: mainView.sectionActive(4)
                    sourceComponent: Component {
                        LanguagePage {
                            objectName: "languagePage"
                        }
                    }
                }
                LazySection {
                    id: announcementSection
                    shown: mainView.stackShows(5)
                    pageActive: mainView.sectionActive(5)
                    sourceComponent: Component {
                        AnnouncementPage {
                            objectName: "announcementPage"
                        }
                    }
                }
                LazySection {
                    id: websiteSection
                    shown: mainView.stackShows(6)
                    pageActive: mainView.sectionActive(6)
                    sourceComponent: Component {
                        WebsitePage {
                            objectName: "websitePage"
                        }
                    }
                }
                LazySection {
                    id: loginSection
                    shown: mainView.stackShows(7)
                    hasActiveFlag: false
                    sourceComponent: Component {
                        LoginView {
                            objectName: "loginView"
                        }
                    }
                }
                LazySection {
                    id: registerSection
                    shown: mainView.stackShows(8)
                    pageActive: mainView.authPage === "register"
                    sourceComponent: Component {
                        RegisterView {
                            objectName: "registerView"
                        }
                    }
                }
                LazySection {
                    id: resetPasswordSection
                    shown: mainView.stackShows(9)
                    pageActive: mainView.authPage === "reset"
                    sourceComponent: Component {
                        ResetPasswordView {
                            objectName: "resetPasswordView"
                        }
                    }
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

    // What the shell sets on the pages beside their `active` flags, and the requests it takes from
    // them; each applies from the moment its page is made.
    Binding {
        target: storeSection.item
        property: "menuOpen"
        value: mainView.showingMenu
        when: storeSection.item !== null
    }

    // The connection page's heroes move only while someone can see them.
    Binding {
        target: subscriptionsSection.item
        property: "shownInWindow"
        value: mainView.shownInWindow && !(mainView.aboutDialog !== null && mainView.aboutDialog.visible)
        when: subscriptionsSection.item !== null
    }

    Binding {
        target: resetPasswordSection.item
        property: "resetMode"
        value: mainView.resetPasswordMode
        when: resetPasswordSection.item !== null
    }

    Connections {
        target: subscriptionsSection.item
        ignoreUnknownSignals: true

        function onShowMessage(title, text) {
            mainView.showMessage(title, text);
        }
        function onLoginRequested() {
            mainView.showLoginPage();
        }
        function onOpenStoreRequested() {
            mainView.currentSection = 1;
            mainView.clearAuthPage();
        }
    }

    Connections {
        target: rewardSection.item
        ignoreUnknownSignals: true

        function onLoginRequested() {
            mainView.showLoginPage();
        }
        function onOpenStoreRequested() {
            mainView.currentSection = 1;
            mainView.clearAuthPage();
        }
    }

    Connections {
        target: announcementSection.item
        ignoreUnknownSignals: true

        function onAnnouncementSelected(item) {
            mainView.announcementSelected(item);
        }
    }

    Connections {
        target: loginSection.item
        ignoreUnknownSignals: true

        function onNavigateToRegister() {
            mainView.showRegisterPage();
        }
        function onNavigateToResetPassword(mode) {
            mainView.showResetPasswordPage(mode);
        }
    }

    Connections {
        target: registerSection.item
        ignoreUnknownSignals: true

        function onNavigateToLogin() {
            mainView.showLoginPage();
        }
    }

    Connections {
        target: resetPasswordSection.item
        ignoreUnknownSignals: true

        function onResetModeChangeRequested(mode) {
            mainView.resetPasswordMode = Navigation.resetMode(mode);
        }
        function onNavigateToLogin() {
            mainView.showLoginPage();
        }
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
