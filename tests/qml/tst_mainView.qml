import QtQuick
import QtTest
import appclient

// The navigation shell over fakes of the application objects: which page shows and is active,
// the sections that need a log-in, the log-in and log-out transitions, the background refresh and
// the messages about the connected subscription.
Item {
    id: host
    width: 400
    height: 700

    AccessibleTestCase {
        id: root
        name: "MainView"
        when: windowShown

        property var view: null
        property var messages: []
        // Connections to the fakes' signals made by a test, undone after it (the fakes outlive it).
        property var connections: []

        Component {
            id: viewComponent
            MainView {
                width: 400
                height: 700
            }
        }

        function init() {
            testSupport.reset();
            Theme.darkMode = false;
            root.messages = [];
            root.view = createTemporaryObject(viewComponent, host);
            verify(root.view !== null);
            root.view.showMessage.connect(function (title, text) {
                root.messages.push(title + " | " + text);
            });
            // The deferred first load and the menu's slide switch on run on the next turn.
            wait(0);
        }

        function cleanup() {
            for (const [signal, handler] of root.connections)
                signal.disconnect(handler);
            root.connections = [];
            Theme.darkMode = false;
        }

        function listen(signal, handler) {
            signal.connect(handler);
            root.connections.push([signal, handler]);
        }

        function child(name) {
            const found = findChild(root.view, name);
            verify(found !== null, "no " + name);
            return found;
        }

        function menu() {
            return child("menuPage");
        }

        // The shell's background watch (SubscriptionWatch): its fetches, timers and messages.
        function watch() {
            return child("subscriptionWatch");
        }

        function title() {
            return child("headerTitle").text;
        }

        function fetches() {
            return subscribeHandler.calls.filter(function (call) {
                return call === "fetchNodes()";
            }).length;
        }

        // Writing a property of a fake raises its change signal, as the real object does.
        function logIn() {
            auth.isLoggedIn = true;
        }

        // The real objects change their state inside these calls, before they return; the fakes only
        // log them.
        function playRealOutcomes() {
            listen(service.callsChanged, function () {
                if (service.calls[service.calls.length - 1] === "forceDisconnect()")
                    service.isConnected = false;
            });
            listen(auth.callsChanged, function () {
                if (auth.calls[auth.calls.length - 1] === "logout()")
                    auth.isLoggedIn = false;
            });
        }

        // A fetch runs from its start until the test ends it (isLoading = false), as the real one does.
        function playFetchesRunning() {
            listen(subscribeHandler.callsChanged, function () {
                if (subscribeHandler.calls[subscribeHandler.calls.length - 1] === "fetchNodes()")
                    subscribeHandler.isLoading = true;
            });
        }

        function connectTo(url, expireTime) {
            subscribeHandler.subscriptions = [{ url: "https://sub.example/other", expire_time: 0 },
                                              { url: url, expire_time: expireTime }];
            subscribeHandler.hasFetchedNodes = true;
            service.selectedSubscription = url;
            service.isConnected = true;
        }

        function test_startsOnTheConnectionSection() {
            compare(root.view.currentSection, 0);
            compare(root.view.authPage, "");
            verify(!root.view.showingMenu);
            compare(title(), "Connect");
            compare(child("pageStack").currentIndex, 0);
            verify(child("subscriptionsPage").active);
            const overlay = child("menuOverlay");
            compare(overlay.x, -overlay.width);
            verify(!overlay.visible);
        }

        // Only the shown page exists at first; every other one is made the first time it shows, and
        // kept with its state.
        function test_pagesMadeWhenFirstShown() {
            for (const name of ["storePage", "ticketPage", "rewardPage", "languagePage", "announcementPage",
                                "websitePage", "loginView", "registerView", "resetPasswordView"])
                compare(findChild(root.view, name), null, name + " is not made before it shows");
            verify(child("subscriptionsPage").active);

            logIn();
            root.view.currentSection = 2;
            const tickets = child("ticketPage");
            verify(tickets.active);
            verify(tickets.visible);
            compare(findChild(root.view, "storePage"), null, "showing one section makes no other");
            root.view.currentSection = 0;
            verify(!tickets.active);
            root.view.currentSection = 2;
            verify(child("ticketPage") === tickets, "kept, not made again");
            verify(tickets.active);

            root.view.showResetPasswordPage("phone");
            verify(child("resetPasswordView").active);
            compare(child("resetPasswordView").resetMode, "phone");
            compare(findChild(root.view, "loginView"), null);
        }

        // Chosen from the side menu: the menu closes at once, the section follows a turn later.
        function test_sectionsNeedingLogIn_data() {
            return [
                { tag: "store, logged out", section: 1, loggedIn: false, expected: 0 },
                { tag: "tickets, logged out", section: 2, loggedIn: false, expected: 0 },
                { tag: "announcements, logged out", section: 5, loggedIn: false, expected: 0 },
                { tag: "rewards, logged out", section: 3, loggedIn: false, expected: 3 },
                { tag: "language, logged out", section: 4, loggedIn: false, expected: 4 },
                { tag: "website, logged out", section: 6, loggedIn: false, expected: 6 },
                { tag: "store, logged in", section: 1, loggedIn: true, expected: 1 },
                { tag: "announcements, logged in", section: 5, loggedIn: true, expected: 5 }
            ];
        }

        function test_sectionsNeedingLogIn(data) {
            auth.isLoggedIn = data.loggedIn;
            root.view.showMenuPage();
            menu().sectionSelected(data.section);
            const refused = data.expected !== data.section;
            compare(root.view.showingMenu, refused, "a refused choice leaves the menu open");
            compare(root.view.currentSection, 0, "the section changes on the next turn");
            wait(0);
            compare(root.view.currentSection, data.expected);
            compare(child("pageStack").currentIndex, data.expected);
        }

        function test_menuChoiceLeavesASignInView() {
            root.view.showLoginPage();
            root.view.showMenuPage();
            compare(title(), "Login");
            verify(!child("subscriptionsPage").active);
            menu().sectionSelected(6);
            verify(!root.view.showingMenu);
            compare(root.view.authPage, "login");
            wait(0);
            compare(root.view.authPage, "");
            compare(title(), "Official Site");
            verify(child("websitePage").active);
        }

        function test_activeFlags() {
            verify(child("subscriptionsPage").active);
            root.view.showMenuPage();
            verify(!child("subscriptionsPage").active, "an open menu deactivates the section page");
            root.view.hideMenuPage();
            verify(child("subscriptionsPage").active);

            // The store page follows the menu.
            root.view.currentSection = 1;
            verify(child("storePage").active);
            verify(!child("subscriptionsPage").active);
            root.view.showMenuPage();
            verify(child("storePage").menuOpen);
            verify(!child("storePage").active);
            root.view.hideMenuPage();
            verify(!child("storePage").menuOpen);
            root.view.currentSection = 0;

            root.view.showLoginPage();
            child("loginView").navigateToRegister();
            compare(root.view.authPage, "register");
            compare(child("pageStack").currentIndex, 8);
            verify(!child("subscriptionsPage").active);
            root.view.showMenuPage();
            verify(child("registerView").active, "the registration view stays active under the menu");
            const reset = findChild(root.view, "resetPasswordView");
            verify(reset === null || !reset.active);
        }

        function test_pageRequests() {
            root.view.showMenuPage();
            child("subscriptionsPage").loginRequested();
            compare(root.view.authPage, "login");
            verify(!root.view.showingMenu);

            child("loginView").navigateToResetPassword("phone");
            compare(root.view.authPage, "reset");
            compare(child("resetPasswordView").resetMode, "phone");
            verify(child("resetPasswordView").active);
            child("resetPasswordView").resetModeChangeRequested("something");
            compare(child("resetPasswordView").resetMode, "email");
            compare(root.view.authPage, "reset");
            child("resetPasswordView").navigateToLogin();
            compare(root.view.authPage, "login");
            child("loginView").navigateToResetPassword("");
            compare(root.view.resetPasswordMode, "email");
            child("resetPasswordView").navigateToLogin();
            child("loginView").navigateToRegister();
            child("registerView").navigateToLogin();
            compare(root.view.authPage, "login");

            // The store without the log-in test, from the connection page and the reward page.
            child("subscriptionsPage").openStoreRequested();
            compare(root.view.currentSection, 1);
            compare(root.view.authPage, "");
            root.view.currentSection = 3;
            root.view.showLoginPage();
            child("rewardPage").openStoreRequested();
            compare(root.view.currentSection, 1);
            compare(root.view.authPage, "");
            child("rewardPage").loginRequested();
            compare(root.view.authPage, "login");
        }

        function test_connectionPageMessagesAndAnnouncementsGoUp() {
            let selected = null;
            listen(root.view.announcementSelected, function (item) {
                selected = item;
            });
            child("subscriptionsPage").showMessage("No route", "Pick another plan.");
            compare(root.messages, ["No route | Pick another plan."]);
            logIn();
            root.view.currentSection = 5;
            child("announcementPage").announcementSelected({ id: 4, title: "Maintenance" });
            compare(selected.id, 4);
        }

        // A registration logs in without loginSucceeded and keeps the section; a log-in goes to 0.
        function test_logInTransitions() {
            root.view.currentSection = 3;
            root.view.showLoginPage();
            root.view.showMenuPage();
            logIn();
            compare(root.view.authPage, "");
            verify(!root.view.showingMenu);
            compare(root.view.currentSection, 3, "a registration returns to the section");
            verify(child("subscriptionSnapshotRefreshTimer").running);

            root.view.showLoginPage();
            auth.loginSucceeded();
            compare(root.view.currentSection, 0, "a log-in shows the connection section");
            compare(root.view.authPage, "");
        }

        function test_sessionLostReturnsToLogIn() {
            logIn();
            root.view.currentSection = 5;
            root.view.showMenuPage();
            auth.isLoggedIn = false;
            compare(root.view.currentSection, 0);
            compare(root.view.authPage, "login");
            verify(!root.view.showingMenu);
            compare(title(), "Login");
            verify(!child("subscriptionSnapshotRefreshTimer").running);
            verify(!child("connectedSubscriptionExpiryTimer").running);
        }

        // The tunnel goes down before the session is cleared, and the disconnect starts no fetch with
        // the token being dropped nor leaves the next user's first failure suppressed.
        function test_logOutWhileConnected() {
            playRealOutcomes();
            logIn();
            connectTo("https://sub.example/vip", Date.now() + 3600000);
            verify(child("connectedSubscriptionExpiryTimer").running);
            child("subscriptionsPage").suppressNextFetchFailure = false;
            const before = testSupport.allCalls.length;

            menu().logoutRequested();
            compare(testSupport.allCalls.slice(before), ["service.forceDisconnect()", "auth.logout()"]);
            verify(!child("subscriptionsPage").suppressNextFetchFailure);
            compare(root.view.authPage, "login");
            compare(root.view.currentSection, 0);
            verify(!child("subscriptionSnapshotRefreshTimer").running);
            verify(!child("connectedSubscriptionExpiryTimer").running);
        }

        function test_logOutWhileDisconnected() {
            playRealOutcomes();
            logIn();
            const before = testSupport.allCalls.length;
            menu().logoutRequested();
            compare(testSupport.allCalls.slice(before), ["auth.logout()"]);
            compare(root.view.authPage, "login");
        }

        function test_sessionLossClearsABackgroundFetchsSuppression() {
            logIn();
            root.view.refreshSubscriptionSnapshot();
            verify(child("subscriptionsPage").suppressNextFetchFailure);
            auth.isLoggedIn = false;
            verify(!child("subscriptionsPage").suppressNextFetchFailure);
        }

        function test_backgroundRefresh_data() {
            return [
                { tag: "logged in", loggedIn: true, initializing: false, loading: false, fetch: true },
                { tag: "logged out", loggedIn: false, initializing: false, loading: false, fetch: false },
                { tag: "session restore running", loggedIn: true, initializing: true, loading: false, fetch: false },
                { tag: "a fetch running", loggedIn: true, initializing: false, loading: true, fetch: false }
            ];
        }

        function test_backgroundRefresh(data) {
            auth.isLoggedIn = data.loggedIn;
            auth.isInitializing = data.initializing;
            subscribeHandler.isLoading = data.loading;
            root.view.refreshSubscriptionSnapshot();
            compare(fetches(), data.fetch ? 1 : 0);
            compare(child("subscriptionsPage").suppressNextFetchFailure, data.fetch);
        }

        function test_refreshPeriods() {
            const timer = child("subscriptionSnapshotRefreshTimer");
            verify(!timer.running, "no refresh while logged out");
            compare(timer.interval, 300000);
            auth.isInitializing = true;
            auth.isLoggedIn = true;
            verify(!timer.running, "no refresh while the session restore runs");
            auth.isInitializing = false;
            verify(timer.running);
            service.isConnected = true;
            compare(timer.interval, 60000);
            service.isConnected = false;
            compare(timer.interval, 300000);
        }

        function test_refreshTimerFetches() {
            watch().idleSubscriptionRefreshMs = 40;
            watch().connectedSubscriptionRefreshMs = 20;
            // The connection page's own first load, 280 ms after the log-in, is no fetch of the
            // shell's timer: here it has ended.
            subscribeHandler.hasFetchedNodes = true;
            logIn();
            tryVerify(function () { return root.fetches() >= 1; }, 5000, "the idle period fetches");
            subscribeHandler.clearCalls();
            subscribeHandler.isLoading = true;
            wait(120);
            compare(fetches(), 0, "a trigger during a fetch is dropped");
            subscribeHandler.isLoading = false;
            playFetchesRunning();
            service.isConnected = true;
            compare(fetches(), 1, "connecting fetches at once");
            subscribeHandler.isLoading = false;
            tryVerify(function () { return root.fetches() >= 2; }, 5000, "the connected period fetches");
        }

        function test_openingTheMenuRefreshes() {
            // The connection page's first load covers the window (menu button included) until it
            // ends; here it has ended.
            subscribeHandler.hasFetchedNodes = true;
            logIn();
            subscribeHandler.isLoading = true;
            root.view.showMenuPage();
            compare(fetches(), 0, "no second fetch while one runs");
            verify(child("subscriptionSnapshotRefreshTimer").running);
            root.view.hideMenuPage();
            subscribeHandler.isLoading = false;
            clickOn(child("menuButton"));
            verify(root.view.showingMenu);
            compare(fetches(), 1);
            const overlay = child("menuOverlay");
            tryCompare(overlay, "x", 0, 2000);
            verify(child("menuInputCatcher").enabled);
        }

        function test_loggedOutTriggersFetchNothing() {
            service.isConnected = true;
            root.view.showMenuPage();
            root.view.handleApplicationActivated();
            compare(fetches(), 0);
            verify(!child("connectedSubscriptionExpiryTimer").running);
        }

        function test_expiryTimer_data() {
            return [
                { tag: "three seconds ahead", offset: 3000, listed: true, interval: 4000 },
                { tag: "ten minutes ahead", offset: 600000, listed: true, interval: 601000 },
                { tag: "thirty days ahead: capped", offset: 30 * 86400000, listed: true, interval: 2147483647 },
                { tag: "already expired", offset: -60000, listed: true, interval: 0 },
                { tag: "no expiry", offset: null, listed: true, interval: 0 },
                { tag: "not in the list", offset: 3000, listed: false, interval: 0 }
            ];
        }

        function test_expiryTimer(data) {
            logIn();
            const url = "https://sub.example/vip";
            // The interval is counted from the moment the timer is armed: on a slow machine that
            // moment lies up to the time the arming took after the expiry was written.
            const before = Date.now();
            connectTo(url, data.offset === null ? 0 : before + data.offset);
            if (!data.listed) {
                service.selectedSubscription = "https://sub.example/gone";
                root.view.scheduleConnectedSubscriptionExpiryCheck();
            }
            const armingTook = Date.now() - before;
            const timer = child("connectedSubscriptionExpiryTimer");
            compare(timer.running, data.interval > 0);
            if (data.interval > 0) {
                verify(timer.interval <= data.interval + 100, "interval " + timer.interval);
                verify(timer.interval >= data.interval - armingTook - 100, "interval " + timer.interval);
            }
            service.isConnected = false;
            verify(!timer.running, "a disconnect stops it");
        }

        // The plan runs out while connected: one message a second later, before any refresh returns;
        // the timer is not re-armed for a plan that has already expired.
        function test_connectedPlanExpires() {
            logIn();
            const url = "https://sub.example/vip";
            // Far enough ahead that a slow machine still arms the timer before the plan runs out.
            connectTo(url, Date.now() + 1500);
            const timer = child("connectedSubscriptionExpiryTimer");
            verify(timer.running);
            subscribeHandler.setResult("connectionUsabilityIssueForSubscription", "subscription_expired");
            subscribeHandler.clearCalls();
            tryVerify(function () { return root.messages.length === 1; }, 15000);
            compare(root.messages[0].split(" | ")[0], "Plan expired");
            compare(fetches(), 1, "the firing asks for a fresh list");
            verify(!timer.running, "an expired plan does not re-arm the timer");

            // The refresh comes back with the same plan: no second message, still no timer.
            subscribeHandler.subscriptionsChanged();
            subscribeHandler.nodesFetched();
            compare(root.messages.length, 1);
            verify(!timer.running);
            verify(service.isConnected, "the shell never disconnects");
            compare(service.calls.indexOf("forceDisconnect()"), -1);
        }

        function test_healthMessagesOncePerDistinctIssue() {
            logIn();
            const url = "https://sub.example/vip";
            connectTo(url, 0);
            const steps = [
                { issue: "no_remaining_traffic", shown: "No remaining traffic" },
                { issue: "no_remaining_traffic", shown: null },
                { issue: "subscription_changed", shown: "Subscription updated" },
                { issue: "", shown: null },
                { issue: "subscription_changed", shown: "Subscription updated" },
                { issue: "subscription_unavailable", shown: "Subscription unavailable" },
                { issue: "subscription_verify_failed", shown: "Could not verify subscription" }
            ];
            for (const step of steps) {
                root.messages = [];
                subscribeHandler.setResult("connectionUsabilityIssueForSubscription", step.issue);
                subscribeHandler.subscriptionsChanged();
                compare(root.messages.map(function (m) { return m.split(" | ")[0]; }),
                        step.shown === null ? [] : [step.shown], "issue " + step.issue);
            }

            // A disconnect forgets the issue: reconnecting to the same unusable plan shows it again.
            service.isConnected = false;
            root.messages = [];
            service.isConnected = true;
            compare(root.messages.length, 1);
            compare(root.messages[0].split(" | ")[0], "Could not verify subscription");
        }

        function test_connectionFailures_data() {
            return [
                { tag: "core refused", error: "Failed to start VPN", title: "Connection failed" },
                { tag: "route refused", error: "VPN service did not accept the selected route", title: "Connection failed" },
                { tag: "no text", error: "", title: "Connection failed" },
                { tag: "an issue code", error: "subscription_expired", title: "Plan expired" }
            ];
        }

        function test_connectionFailures(data) {
            service.connectionFailed(data.error);
            compare(root.messages.length, 1);
            const parts = root.messages[0].split(" | ");
            compare(parts[0], data.title);
            verify(parts[1].indexOf(data.error) < 0 || data.error === "", "the raw text is never shown");
        }

        function test_fetchFailures_data() {
            return [
                { tag: "expired log-in while connected", connected: true, error: "Authentication expired, please log in again", shown: true },
                { tag: "not logged in, odd spacing", connected: true, error: "  not   LOGGED in. ", shown: true },
                { tag: "network failure while connected", connected: true, error: "Unable to connect to server", shown: false },
                { tag: "download failure while connected", connected: true, error: "Failed to fetch subscription config", shown: false },
                { tag: "expired log-in while disconnected", connected: false, error: "Authentication expired, please log in again", shown: false }
            ];
        }

        function test_fetchFailures(data) {
            service.isConnected = data.connected;
            subscribeHandler.fetchFailed(data.error);
            compare(root.messages.length, data.shown ? 1 : 0);
            if (data.shown) {
                compare(root.messages[0].split(" | ")[0], "Subscription check failed");
                subscribeHandler.fetchFailed(data.error);
                compare(root.messages.length, 2, "not deduplicated");
            }
        }

        function test_activation() {
            logIn();
            playFetchesRunning();
            service.selectedSubscription = "https://sub.example/vip";
            service.isConnected = true;
            subscribeHandler.isLoading = false;
            subscribeHandler.clearCalls();

            // Connected before any list arrived: one fetch; the refresh after it is dropped.
            root.view.handleApplicationActivated();
            compare(fetches(), 1);

            // With a list: the expiry timer is armed again and a fresh list asked for.
            subscribeHandler.subscriptions = [{ url: "https://sub.example/vip", expire_time: Date.now() + 60000 }];
            subscribeHandler.hasFetchedNodes = true;
            subscribeHandler.isLoading = false;
            const timer = child("connectedSubscriptionExpiryTimer");
            timer.stop();
            subscribeHandler.clearCalls();
            root.view.handleApplicationActivated();
            verify(timer.running);
            compare(fetches(), 1);
        }

        // The background watch's members stand on the shell itself, and answer there.
        function test_watchMembersOnTheShell_data() {
            return [
                { tag: "connected refresh period", member: "connectedSubscriptionRefreshMs", value: 60000 },
                { tag: "idle refresh period", member: "idleSubscriptionRefreshMs", value: 300000 },
                { tag: "no issue shown yet", member: "lastConnectionHealthIssue", value: "" },
                { tag: "refresh timer", member: "subscriptionSnapshotRefreshTimer", timer: true },
                { tag: "expiry timer", member: "connectedSubscriptionExpiryTimer", timer: true }
            ];
        }

        function test_watchMembersOnTheShell(data) {
            const value = root.view[data.member];
            if (data.timer)
                verify(value === child(data.member), data.member + " is the watch's timer");
            else
                compare(value, data.value);
        }

        function test_watchFunctionsOnTheShell_data() {
            const url = "https://sub.example/vip";
            return [
                { tag: "a subscription by its URL", connected: true, call: v => v.subscriptionByUrl(url).url, result: url },
                { tag: "an unknown URL", connected: true, call: v => Object.keys(v.subscriptionByUrl("https://x.example")).length,
                  result: 0 },
                { tag: "no URL", connected: true, call: v => Object.keys(v.subscriptionByUrl("")).length, result: 0 },
                { tag: "an authentication failure", call: v => v.isSubscriptionAuthFailure("Not logged in"), result: true },
                { tag: "a network failure", call: v => v.isSubscriptionAuthFailure("Unable to connect to server"),
                  result: false },
                { tag: "an issue's message", call: v => v.showServiceConnectionFailure("no_remaining_traffic"),
                  titles: ["No remaining traffic"] },
                { tag: "a connection failure's message", call: v => v.showServiceConnectionFailure("Failed to start VPN"),
                  titles: ["Connection failed"] },
                { tag: "an issue message as given", call: v => v.showSubscriptionIssueMessage("Title", "Text"),
                  titles: ["Title"] },
                { tag: "a refused refresh while connected", connected: true,
                  call: v => v.handleSubscriptionFetchFailure("Authentication expired, please log in again"),
                  titles: ["Subscription check failed"] },
                { tag: "a refused refresh while disconnected",
                  call: v => v.handleSubscriptionFetchFailure("Authentication expired, please log in again"), titles: [] },
                { tag: "the health check remembers the issue", connected: true, issue: "subscription_changed",
                  call: v => { v.checkConnectedSubscriptionHealth(); return v.lastConnectionHealthIssue; },
                  result: "subscription_changed", titles: ["Subscription updated"] },
                { tag: "expiry scheduled while connected", connected: true,
                  call: v => { v.connectedSubscriptionExpiryTimer.stop(); v.ensureConnectedExpiryScheduled();
                               return v.connectedSubscriptionExpiryTimer.running; }, result: true },
                { tag: "expiry re-armed", connected: true,
                  call: v => { v.connectedSubscriptionExpiryTimer.stop(); v.scheduleConnectedSubscriptionExpiryCheck();
                               return v.connectedSubscriptionExpiryTimer.running; }, result: true },
                { tag: "activation fetches", loggedIn: true, call: v => { v.handleApplicationActivated(); return root.fetches(); },
                  result: 1 },
                { tag: "a refresh asked on the shell", loggedIn: true,
                  call: v => { v.refreshSubscriptionSnapshot(); return root.fetches(); }, result: 1 }
            ];
        }

        function test_watchFunctionsOnTheShell(data) {
            if (data.loggedIn || data.connected)
                logIn();
            if (data.connected)
                connectTo("https://sub.example/vip", Date.now() + 3600000);
            if (data.issue)
                subscribeHandler.setResult("connectionUsabilityIssueForSubscription", data.issue);
            root.messages = [];
            subscribeHandler.clearCalls();
            const result = data.call(root.view);
            if (data.result !== undefined)
                compare(result, data.result);
            if (data.titles !== undefined)
                compare(root.messages.map(m => m.split(" | ")[0]), data.titles);
        }

        function test_paymentOverlayHoldsTheMenuBack() {
            logIn();
            root.view.currentSection = 1;
            child("storePage").paymentOverlayOpen = true;
            const button = child("menuButton");
            verify(!button.enabled);
            compare(button.opacity, 0.38);
            verify(!root.view.canShowStartupAnnouncement);
            root.view.currentSection = 0;
            verify(button.enabled);
            compare(button.opacity, 1.0);
            verify(root.view.canShowStartupAnnouncement);
        }

        // A sign-in request waits in a nested loop that still takes clicks: the menu can't be
        // opened to navigate away from under it.
        function test_accountRequestHoldsTheMenuBack() {
            root.view.showLoginPage();
            const button = child("menuButton");
            verify(button.enabled);
            auth.isLoading = true;
            verify(!button.enabled);
            clickOn(button);
            verify(!root.view.showingMenu);
            compare(root.view.authPage, "login");
            auth.isLoading = false;
            verify(button.enabled);
            clickOn(button);
            verify(root.view.showingMenu);
        }

        // The appearance switch recolours the open shell at once and leaves the menu open.
        function test_themeSwitch() {
            root.view.showMenuPage();
            compare(child("contentPanel").color, Qt.color("#ffffff"));
            compare(root.view.color, Qt.color("#eef2f8"));
            menu().themeToggleRequested();
            verify(Theme.darkMode);
            compare(child("contentPanel").color, Qt.color("#181818"));
            compare(root.view.color, Qt.color("#181818"));
            compare(child("headerTitle").color, Qt.color("#f3f7ff"));
            verify(root.view.showingMenu);
            menu().themeToggleRequested();
            verify(!Theme.darkMode);
            compare(child("headerTitle").color, Qt.color("#171717"));
        }

        function test_aboutDialogOverTheMenu() {
            root.view.showMenuPage();
            compare(child("aboutDialogLoader").item, null, "made only when first asked for");
            menu().aboutRequested();
            const dialog = child("aboutDialogLoader").item;
            verify(dialog !== null);
            tryCompare(dialog, "opened", true);
            verify(root.view.showingMenu);
            dialog.close();
        }

        function test_titlesFollowTheLanguage() {
            Translations.setLanguagePreference("zh");
            compare(title(), Translations.t("connect"));
            verify(title() !== "Connect");
            Translations.setLanguagePreference("en");
            compare(title(), "Connect");
        }
    

        // ---- As a screen reader and the keyboard meet the shell ----

        // The keyboard's focus on `item`, as Tab gives it: a key is the user's last input.
        function tabFocus(item) {
            keyClick(Qt.Key_Shift);
            item.forceActiveFocus(Qt.TabFocusReason);
        }

        function openMenuFully() {
            root.view.showMenuPage();
            tryCompare(child("menuOverlay"), "x", 0, 2000);
        }

        function test_accessible_data() {
            return [
                { tag: "menu button", item: "menuButton", role: Accessible.Button, name: "Menu", focusable: true },
                { tag: "menu button in Chinese", language: "zh", item: "menuButton", name: "\u83dc\u5355" },
                { tag: "menu button in Traditional Chinese", language: "zh-Hant", item: "menuButton",
                  name: "\u9078\u55ae" },
                { tag: "section heading", item: "headerTitle", role: Accessible.Heading, name: "Connect",
                  invisible: false },
                { tag: "heading in Chinese", language: "zh", item: "headerTitle", name: "\u8fde\u63a5" },
                { tag: "heading under the open menu", menu: true, item: "headerTitle", invisible: true },
                { tag: "menu button under the open menu", menu: true, item: "menuButton", invisible: true },
                { tag: "the menu's close button", menu: true, item: "closeButton", role: Accessible.Button,
                  invisible: false }
            ];
        }

        function test_accessible(data) {
            if (data.language)
                Translations.setLanguagePreference(data.language);
            if (data.menu)
                openMenuFully();
            try {
                compareAccessible(child(data.item), data);
            } finally {
                Translations.setLanguagePreference("en");
            }
        }

        // By the keyboard the menu opens from its button, keeps the keyboard while open, closes on
        // Escape and gives the keyboard back to its button; the page beneath is out of the Tab chain.
        function test_keyboardOpensKeepsAndClosesTheMenu() {
            const menuButton = child("menuButton");
            tabFocus(menuButton);
            keyClick(Qt.Key_Return);
            verify(root.view.showingMenu);
            tryCompare(child("menuOverlay"), "x", 0, 2000);
            compare(menuButton.Window.activeFocusItem, child("closeButton"));
            for (let step = 0; step < 12; ++step) {
                keyClick(Qt.Key_Tab);
                verify(menu().hasFocus(), "still in the menu after " + (step + 1) + " Tab presses");
            }
            keyClick(Qt.Key_Escape);
            verify(!root.view.showingMenu);
            compare(menuButton.Window.activeFocusItem, menuButton);
            tryCompare(child("menuOverlay"), "visible", false, 2000);
            verify(child("headerTitle").visible);
        }

        // Escape closes the menu from the moment it starts to slide in (sent right after the key that
        // opened it), as once it is in; the keyboard goes back to the menu button.
        function test_escapeWhileTheMenuSlidesIn_data() {
            return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Space", key: Qt.Key_Space }];
        }

        function test_escapeWhileTheMenuSlidesIn(data) {
            const menuButton = child("menuButton");
            tabFocus(menuButton);
            keyClick(data.key);
            verify(root.view.showingMenu);
            verify(menu().hasFocus(), "the menu holds the keyboard as it slides in");
            keyClick(Qt.Key_Escape);
            verify(!root.view.showingMenu, "Escape closed it");
            compare(menuButton.Window.activeFocusItem, menuButton);
            verify(menuButton.visualFocus);
            tryCompare(child("menuOverlay"), "visible", false, 2000);
        }

        // The menu's close button by the keyboard closes it the same way.
        function test_closeButtonByTheKeyboard() {
            const menuButton = child("menuButton");
            tabFocus(menuButton);
            keyClick(Qt.Key_Space);
            tryCompare(child("menuOverlay"), "x", 0, 2000);
            keyClick(Qt.Key_Return);
            verify(!root.view.showingMenu);
            compare(menuButton.Window.activeFocusItem, menuButton);
        }
    }
}
