import QtQuick
import QtTest
import appclient

// What every page test stands on: the fakes published under the program's names, their call log
// and answers, signals raised from QML, and the reset that init() runs between tests.
TestCase {
    id: root
    name: "TestHarness"

    SignalSpy {
        id: loginFailedSpy
        target: auth
        signalName: "loginFailed"
    }

    SignalSpy {
        id: canUseAppSpy
        target: versionChecker
        signalName: "canUseAppChanged"
    }

    function init() {
        testSupport.reset();
        loginFailedSpy.clear();
        canUseAppSpy.clear();
    }

    function test_publishedAsInTheProgram() {
        for (const fake of [auth, service, subscribeHandler, store, ticket, announcement, versionChecker, qrCode,
                            trayHandler])
            verify(fake !== null && typeof fake === "object");
        compare(subscription, null, "no page reads it, so it has no fake");
        compare(appInfo.name, "Brindlow VPN");
    }

    // Acting calls are logged per object and across objects; queries are not.
    function test_callLog() {
        service.forceDisconnect();
        auth.logout();
        auth.registerAccount("new@brindlow.example", "pass-2026");
        service.tunEnabled = true;
        subscribeHandler.getSubscription(0);
        ticket.createImageFollow(7, "file:///tmp/shot.png");

        compare(auth.calls, ["logout()", "registerAccount(\"new@brindlow.example\",\"pass-2026\",\"\")"]);
        compare(testSupport.allCalls, [
            "service.forceDisconnect()",
            "auth.logout()",
            "auth.registerAccount(\"new@brindlow.example\",\"pass-2026\",\"\")",
            "service.setTunEnabled(true)",
            "ticket.createImageFollow(7,\"file:///tmp/shot.png\")"
        ]);
        auth.clearCalls();
        compare(auth.calls, []);
    }

    function test_answers_data() {
        return [
            { tag: "default", fake: auth, results: [], call: () => auth.login("a@b.example", "pw"), expected: true },
            { tag: "by name", fake: auth, results: [["login", false]], call: () => auth.login("a@b.example", "pw"),
              expected: false },
            { tag: "exact call wins", fake: subscribeHandler,
              results: [["getNodes", [{ name: "JP::vip" }]], ["getNodes(1)", [{ name: "US::standard" }]]],
              call: () => subscribeHandler.getNodes(1)[0].name, expected: "US::standard" },
            { tag: "other call takes the name's", fake: subscribeHandler,
              results: [["getNodes", [{ name: "JP::vip" }]], ["getNodes(1)", []]],
              call: () => subscribeHandler.getNodes(0)[0].name, expected: "JP::vip" },
            { tag: "map answer", fake: store, results: [["getOrderPreview(3,1,2)", { amount: 9.5 }]],
              call: () => store.getOrderPreview(3, 1, 2).amount, expected: 9.5 },
            { tag: "list-backed getter out of range", fake: store, results: [],
              call: () => Object.keys(store.getSubscription(0)).length, expected: 0 }
        ];
    }

    function test_answers(data) {
        for (const [call, value] of data.results)
            data.fake.setResult(call, value);
        compare(data.call(), data.expected);
    }

    function test_signalsAndDerivedState() {
        auth.loginFailed("Invalid email or password");
        compare(loginFailedSpy.count, 1);
        compare(loginFailedSpy.signalArguments[0][0], "Invalid email or password");

        // canUseApp follows the gate's state as in the real object.
        versionChecker.checked = true;
        verify(versionChecker.canUseApp);
        versionChecker.updateRequired = true;
        verify(!versionChecker.canUseApp);
        compare(canUseAppSpy.count, 2);

        subscribeHandler.subscriptions = [{ url: "https://a.example/api/subscribe?token=1", tier: "vip" }, { tier: "free" }];
        compare(subscribeHandler.subscriptionCount, 2);
        compare(subscribeHandler.currentTier, "vip");
        compare(subscribeHandler.getSubscription(1).tier, "free");
        compare(store.subscriptionNames, []);
        store.plans = [{ id: 1, name: "Monthly" }];
        compare(store.subscriptionNames, ["Monthly"]);
    }

    function test_resetRestoresEverything() {
        auth.isLoggedIn = true;
        auth.setResult("login", false);
        subscribeHandler.subscriptions = [{ tier: "vip" }];
        trayHandler.available = false;
        trayHandler.closeBehavior = "exit";
        versionChecker.checked = true;
        Translations.setLanguagePreference("zh-Hant");
        auth.logout();

        testSupport.reset();
        verify(!auth.isLoggedIn);
        verify(auth.login("a@b.example", "pw"), "answers are forgotten");
        compare(subscribeHandler.subscriptionCount, 0);
        verify(trayHandler.available);
        compare(trayHandler.closeBehavior, "ask");
        verify(!versionChecker.canUseApp);
        compare(trayHandler.calls, []);
        compare(testSupport.allCalls, ["auth.login(\"a@b.example\",\"pw\")"]);
        compare(Translations.currentLanguage, "en");
        verify(!Translations.hasLanguagePreference);
        verify(!testSupport.hasStoredValue("ini", "Language/language"));
    }
}
