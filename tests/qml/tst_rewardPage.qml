import QtQuick
import QtQuick.Controls
import QtTest
import appclient

// The reward page without its redemption: what it loads and when, the manual refresh, the invite
// section in its states, and copying the code.
Item {
    id: root
    width: 420
    height: 800

    Component {
        id: pageComponent
        RewardPage {
            anchors.fill: parent
        }
    }

    // Reads the clipboard back the way a user would: by pasting.
    TextField {
        id: pasteTarget
        width: 200
        y: 760
    }

    SignalSpy {
        id: loginSpy
        signalName: "loginRequested"
    }

    AccessibleTestCase {
        name: "RewardPage"
        when: windowShown

        property var page: null

        function init() {
            testSupport.reset();
            page = null;
        }

        function cleanup() {
            Theme.darkMode = false;
            loginSpy.clear();
        }

        function createPage(properties) {
            page = createTemporaryObject(pageComponent, root, properties || {});
            verify(page !== null);
            loginSpy.target = page;
            waitForRendering(page);
            return page;
        }

        function child(name) {
            const item = findChild(page, name);
            verify(item !== null, "no " + name);
            return item;
        }

        function logIn(code) {
            auth.isLoggedIn = true;
            auth.userEmail = "demo@brindlow.example";
            auth.userReferCode = code === undefined ? "BRND2026" : code;
        }

        function callCount(fake, call) {
            return fake.calls.filter(entry => entry === call).length;
        }

        // ---- Loading ----

        function test_showingLoadsProfileOncePerLogInAndStoreEveryTime() {
            logIn();
            createPage();
            compare(auth.calls, []);
            compare(store.calls, []);

            page.active = true;
            compare(auth.calls, ["refreshUserInfo()"]);
            compare(store.calls, ["ensureStoreData()"]);

            page.active = false;
            page.active = true;
            compare(callCount(auth, "refreshUserInfo()"), 1, "the profile once per log-in");
            compare(callCount(store, "ensureStoreData()"), 2, "the store at every showing");

            // A new log-in fetches it again on the next showing (and at once while shown).
            auth.loginSucceeded();
            compare(callCount(auth, "refreshUserInfo()"), 2);
            page.active = false;
            auth.sessionRestored();
            compare(callCount(auth, "refreshUserInfo()"), 2, "not while hidden");
            page.active = true;
            compare(callCount(auth, "refreshUserInfo()"), 3);
        }

        function test_loggedOutLoadsNothing() {
            createPage({ active: true });
            page.active = false;
            page.active = true;
            page.manualRefreshRewards();
            page.refreshRewardStorePlan(true);
            compare(auth.calls, []);
            compare(store.calls, []);
            verify(!page.manualRefreshInProgress);
        }

        function test_createdActiveLoadsAtOnce() {
            logIn();
            createPage({ active: true });
            compare(auth.calls, ["refreshUserInfo()"]);
            compare(store.calls, ["ensureStoreData()"]);
        }

        // ---- Manual refresh ----

        function test_manualRefreshFetchesOnTheNextTurnAndEndsWithTheStore_data() {
            return [
                { tag: "store data changed", end: () => store.storeDataChanged() },
                { tag: "plan list changed", end: () => store.subscriptionsChanged() },
                { tag: "payment methods changed", end: () => store.paymentMethodsChanged() },
                { tag: "store failure", end: () => store.operationFailed("Failed to fetch subscriptions") },
                { tag: "log-in", end: () => auth.loginSucceeded() },
                { tag: "session restored", end: () => auth.sessionRestored() },
                { tag: "log-out", end: () => { auth.isLoggedIn = false; auth.isLoggedInChanged(); } },
            ];
        }

        function test_manualRefreshFetchesOnTheNextTurnAndEndsWithTheStore(data) {
            logIn();
            createPage({ active: true });
            auth.clearCalls();
            store.clearCalls();
            const overlay = findChild(page, "rewardLoadingOverlay");

            page.manualRefreshRewards();
            verify(page.manualRefreshInProgress);
            verify(overlay.active);
            compare(auth.calls, [], "deferred to the next turn");
            tryCompare(store, "calls", ["refreshStoreData()"]);
            compare(auth.calls, ["refreshUserInfo()"]);

            page.manualRefreshRewards();
            wait(0);
            compare(store.calls, ["refreshStoreData()"], "a pull while one runs starts nothing");

            data.end();
            verify(!page.manualRefreshInProgress);
            verify(!overlay.active);
        }

        function test_endBeforeTheNextTurnCancelsTheFetches() {
            logIn();
            createPage({ active: true });
            auth.clearCalls();
            store.clearCalls();
            page.manualRefreshRewards();
            auth.isLoggedIn = false;
            auth.isLoggedInChanged();
            wait(20);
            compare(auth.calls, []);
            compare(store.calls, []);
            // And the next showing after a new log-in fetches the profile again.
            logIn();
            auth.loginSucceeded();
            page.active = false;
            page.active = true;
            verify(auth.calls.indexOf("refreshUserInfo()") !== -1);
        }

        // ---- Invite section ----

        function test_inviteSectionStates_data() {
            return [
                { tag: "logged out", loggedIn: false, code: "", title: "Please log in", codeShown: false, hint: true,
                  button: "Log In", enabled: true },
                { tag: "no code yet", loggedIn: true, code: "", title: "My Invite Code", codeShown: true,
                  codeText: "Invite code is loading...", codeSize: Theme.bodyFontSize, hint: false,
                  button: "Share Now", enabled: false },
                { tag: "code", loggedIn: true, code: "BRND2026", title: "My Invite Code", codeShown: true,
                  codeText: "BRND2026", codeSize: 26, hint: false, button: "Share Now", enabled: true },
                // A code from the backend is text, never markup.
                { tag: "markup in the code", loggedIn: true, code: "<b>X</b>&amp;", title: "My Invite Code",
                  codeShown: true, codeText: "<b>X</b>&amp;", codeSize: 26, hint: false, button: "Share Now",
                  enabled: true },
            ];
        }

        function test_inviteSectionStates(data) {
            if (data.loggedIn)
                logIn(data.code);
            createPage({ active: true });
            compare(child("inviteTitle").text, data.title);
            const codeText = child("inviteCodeText");
            compare(codeText.visible, data.codeShown);
            compare(child("inviteLoginHint").visible, data.hint);
            if (data.codeShown) {
                compare(codeText.text, data.codeText);
                compare(codeText.textFormat, Text.PlainText);
                compare(codeText.font.pixelSize, data.codeSize);
            }
            const button = child("inviteActionButton");
            compare(button.text, data.button);
            compare(button.enabled, data.enabled);
            const background = findChild(button, "actionButtonBackground");
            tryVerify(() => Qt.colorEqual(background.color,
                                          data.enabled ? Theme.accentColor : Theme.hoverBackgroundColor));
            compare(findChild(button, "actionButtonLabel").color,
                    data.enabled ? Qt.color("white") : Theme.subtleTextColor);
        }

        function test_loggedOutButtonAsksForTheLogIn() {
            createPage({ active: true });
            clickOn(child("inviteActionButton"));
            compare(loginSpy.count, 1);
            verify(!page.inviteCopied);
        }

        // The code alone, as plain text, reaches the clipboard; the copied state lasts 1600 ms from
        // the latest copy.
        function test_copyPutsTheCodeOnTheClipboardAndShowsCopied() {
            logIn("BRND2026");
            createPage({ active: true });
            const button = child("inviteActionButton");
            const background = findChild(button, "actionButtonBackground");
            const resetTimer = findChild(page, "copiedResetTimer");
            compare(resetTimer.interval, 1600);

            clickOn(button);
            verify(page.inviteCopied);
            compare(button.text, "Copied");
            tryVerify(() => Qt.colorEqual(background.color, Theme.successColor));
            pasteTarget.text = "";
            pasteTarget.paste();
            compare(pasteTarget.text, "BRND2026");

            wait(800);
            // Taken before the click: the click restarts the time, and a slow frame may pass
            // before the click returns.
            const secondCopy = Date.now();
            clickOn(button);
            tryCompare(page, "inviteCopied", false, 5000);
            verify(Date.now() - secondCopy >= 1550, "the second copy restarted the time");
            compare(button.text, "Share Now");
        }

        function test_nothingToCopyWithoutACode() {
            logIn("");
            createPage({ active: true });
            pasteTarget.text = "before";
            page.copyInviteCode();
            verify(!page.inviteCopied);
            verify(!findChild(page, "copiedResetTimer").running);
        }

        // Each section below the one before, whatever wrapping the texts went through while the
        // page was being sized.
        function test_sectionsStackWithoutOverlap_data() {
            return [{ tag: "logged out", loggedIn: false }, { tag: "logged in", loggedIn: true }];
        }

        function test_sectionsStackWithoutOverlap(data) {
            if (data.loggedIn)
                logIn();
            createPage({ active: true });
            let bottom = 0;
            for (const name of ["inviteSection", "pointsSection", "helpSection"]) {
                const section = child(name);
                const top = section.mapToItem(page, 0, 0).y;
                verify(top >= bottom, name + " starts at " + top + ", above " + bottom);
                bottom = top + section.height;
                // Its own last child ends inside it.
                const last = section.children[section.children.length - 1];
                verify(last.mapToItem(section, 0, last.height).y <= section.height + 0.5, name);
            }
            const balance = child("pointsBalance");
            compare(balance.height, balance.implicitHeight);
        }

        // ---- Texts ----

        function test_languageSwitchesEveryText() {
            logIn("BRND2026");
            createPage({ active: true });
            Translations.setLanguagePreference("zh-Hant");
            compare(child("inviteTitle").text, Translations.t("my_invite_code"));
            compare(child("inviteActionButton").text, Translations.t("share_invite_now"));
            compare(child("helpTitle").text, Translations.t("invite_rewards_title"));
            compare(child("pointsTitle").text, Translations.t("reward_points"));
            verify(child("helpTitle").text !== "Invite Rewards");
            // The example's figures are the same in every language.
            compare(findChild(child("exampleFriend"), "exampleFigure").text, "100");
            compare(findChild(child("exampleYou"), "exampleFigure").text, "15");
        }
    

        // ---- As a screen reader and the keyboard meet the page ----

        function test_accessible_data() {
            return [
                { tag: "invite title", item: "inviteTitle", role: Accessible.Heading, name: "My Invite Code" },
                { tag: "invite title, logged out", loggedOut: true, item: "inviteTitle", name: "Please log in" },
                { tag: "the code", item: "inviteCodeText", role: Accessible.StaticText, name: "BRND2026",
                  invisible: false },
                { tag: "log-in hint", loggedOut: true, item: "inviteLoginHint", role: Accessible.StaticText,
                  invisible: false },
                { tag: "share", item: "inviteActionButton", role: Accessible.Button, name: "Share Now", disabled: false,
                  focusable: true },
                { tag: "share greyed without a code", code: "", item: "inviteActionButton", disabled: true },
                { tag: "log in", loggedOut: true, item: "inviteActionButton", name: "Log In", disabled: false },
                { tag: "help title", item: "helpTitle", role: Accessible.Heading },
                { tag: "help text", item: "helpBody", role: Accessible.StaticText },
                { tag: "help example", item: "helpExample", role: Accessible.StaticText }
            ];
        }

        function test_accessible(data) {
            if (!data.loggedOut)
                logIn(data.code);
            createPage({ active: true });
            compareAccessible(child(data.item), data);
            if (data.item.startsWith("help"))
                verify(testSupport.accessible(child(data.item)).name !== "", "named");
        }

        // Return or Space on the share button copies the code, as a click does, and the keyboard
        // stays on the button, its ring in sight, where it reads "Copied".
        function test_keyboardCopiesTheCode_data() {
            return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Space", key: Qt.Key_Space }];
        }

        function test_keyboardCopiesTheCode(data) {
            logIn("BRND2026");
            createPage({ active: true });
            const button = child("inviteActionButton");
            verify(tabTo(button), "Tab reaches Share Now");
            keyClick(data.key);
            verify(page.inviteCopied);
            verify(button.activeFocus, "the keyboard stays on the button");
            verify(ringShown(button), "its ring in sight");
            compare(button.text, "Copied");
            pasteTarget.text = "";
            pasteTarget.paste();
            compare(pasteTarget.text, "BRND2026");
        }
    }
}
