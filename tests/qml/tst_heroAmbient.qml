import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/heroMotion.js" as HeroMotion

// The heroes' ambient loops run only while someone can see the hero: they stop behind another
// section, the side menu or a sign-in view, in a window out of sight or under one of its dialogs,
// under the route picker or one of the page's dialogs, and in the hero the page does not show, and
// run again, from where they were, once it shows. Also the motion's pure rules.
TestCase {
    id: root
    name: "HeroAmbient"
    when: windowShown
    visible: true
    width: 400
    height: 720

    readonly property string vipUrl: "https://api.brindlow.example/api/subscribe?token=vip"

    property var page: null

    Component {
        id: pageComponent
        SubscriptionsPage {
            anchors.fill: parent
            active: true
        }
    }

    function plan() {
        return { url: root.vipUrl, tier: "vip", traffic: 0, download: 0, upload: 0, expire_time: 0, reset_time: 0,
                 has_remaining_traffic: true };
    }

    function makePage(withPlan) {
        subscribeHandler.subscriptions = withPlan ? [plan()] : [];
        subscribeHandler.subscriptionsChanged();
        root.page = createTemporaryObject(pageComponent, root);
        verify(root.page !== null);
        return root.page;
    }

    function item(name) {
        const found = findChild(root.page, name);
        verify(found !== null, "no item " + name);
        return found;
    }

    // The loops of the hero named by `prefix` ("power" on the plan card, "emptyPower" in the empty
    // state) run: the backdrop is told so and its clock, which drives all three, is running.
    function loopsRun(prefix) {
        const backdrop = item(prefix + "Backdrop");
        const clock = findChild(backdrop, "ambientClock");
        verify(clock !== null);
        compare(clock.running, backdrop.running, "the clock follows the backdrop");
        return clock.running;
    }

    function init() {
        testSupport.reset();
        auth.isLoggedIn = true;
        subscribeHandler.hasFetchedNodes = true;
        subscribeHandler.setResult("getNodes(0)", [{ name: "JP::vip", section: "vip", enabled: true }]);
    }

    // --- What hides the hero ---------------------------------------------------------------------

    function test_loopsStopWhileTheHeroCannotBeSeen_data() {
        return [
            { tag: "another section, the menu or a sign-in view", withPlan: false, prefix: "emptyPower",
              hide: function (page) { page.active = false; },
              show: function (page) { page.active = true; } },
            { tag: "the window out of sight or under a dialog", withPlan: false, prefix: "emptyPower",
              hide: function (page) { page.shownInWindow = false; },
              show: function (page) { page.shownInWindow = true; } },
            { tag: "the section's stack hides the page", withPlan: true, prefix: "power",
              hide: function (page) { page.visible = false; },
              show: function (page) { page.visible = true; } },
            { tag: "the no-traffic dialog", withPlan: true, prefix: "power",
              hide: function (page) { page.showNoRemainingTraffic(); },
              show: function (page) { findChild(page, "noRemainingTrafficDialog").close(); } },
            { tag: "the route picker", withPlan: true, prefix: "power",
              hide: function (page) { page.openNodePicker(0, root.vipUrl); },
              show: function (page) { page.closeNodePicker(); } },
            { tag: "the route picker over the empty state", withPlan: false, prefix: "emptyPower",
              hide: function (page) { page.openNodePicker(0, ""); },
              show: function (page) { page.closeNodePicker(); } }
        ];
    }

    function test_loopsStopWhileTheHeroCannotBeSeen(data) {
        makePage(data.withPlan);
        verify(loopsRun(data.prefix), "a hero in view moves");

        data.hide(root.page);
        tryVerify(function () { return !loopsRun(data.prefix); }, 5000, "hidden, it stops");

        data.show(root.page);
        tryVerify(function () { return loopsRun(data.prefix); }, 5000, "shown again, it moves again");
    }

    // The empty state's hero and the card's never both move: only the one the page shows does.
    function test_onlyTheShownHeroMoves() {
        makePage(false);
        verify(loopsRun("emptyPower"));

        subscribeHandler.subscriptions = [plan()];
        subscribeHandler.subscriptionsChanged();
        verify(root.page.hasDisplaySubscription);
        verify(loopsRun("power"), "the card's hero moves");
        verify(!loopsRun("emptyPower"), "the hidden empty state's does not");

        subscribeHandler.subscriptions = [];
        subscribeHandler.subscriptionsChanged();
        verify(!root.page.hasDisplaySubscription);
        verify(loopsRun("emptyPower"));
    }

    // Stopped, the loops hold their place; they go on from there, not from the start.
    function test_loopsResumeWhereTheyStopped() {
        makePage(false);
        const backdrop = item("emptyPowerBackdrop");
        root.page.active = false;
        verify(!loopsRun("emptyPower"));
        backdrop.elapsed = 5000;
        const held = [backdrop.driftA, backdrop.driftB, backdrop.breathe];
        compare(held, [HeroMotion.loopValue(5000, 2200), HeroMotion.loopValue(5000, 2800),
                       HeroMotion.loopValue(5000, 1800)]);

        root.page.active = true;
        verify(loopsRun("emptyPower"));
        tryVerify(function () { return backdrop.elapsed > 5000; }, 5000, "the clock goes on from where it was");
        verify(backdrop.elapsed < 5000 + 60000);
    }

    // Colours and opacities follow the connection, the motion does not.
    function test_connectingChangesNoMotion() {
        makePage(true);
        verify(loopsRun("power"));
        service.selectedSubscription = root.vipUrl;
        service.isConnected = true;
        compare(item("powerBackdrop").haloOpacity, 0.14);
        verify(loopsRun("power"));
    }

    // --- The motion's rules ----------------------------------------------------------------------

    // Each loop goes 0 → 1 in its half period and back to 0 in the next, eased in and out on a sine.
    function test_loopValue_data() {
        return [
            { tag: "start", elapsed: 0, half: 2200, expected: 0 },
            { tag: "a quarter of the way up", elapsed: 550, half: 2200, expected: (1 - Math.cos(Math.PI / 4)) / 2 },
            { tag: "half way up", elapsed: 1100, half: 2200, expected: 0.5 },
            { tag: "top", elapsed: 2200, half: 2200, expected: 1 },
            { tag: "half way down", elapsed: 3300, half: 2200, expected: 0.5 },
            { tag: "back at the start", elapsed: 4400, half: 2200, expected: 0 },
            { tag: "a later loop", elapsed: 4400 * 7 + 1100, half: 2200, expected: 0.5 },
            { tag: "breathe's top", elapsed: 1800, half: 1800, expected: 1 },
            { tag: "no half period", elapsed: 500, half: 0, expected: 0 },
            { tag: "no time", elapsed: NaN, half: 1800, expected: 0 }
        ];
    }

    function test_loopValue(data) {
        fuzzyCompare(HeroMotion.loopValue(data.elapsed, data.half), data.expected, 1e-9);
    }

    function test_halfPeriods() {
        compare([HeroMotion.driftAHalfPeriod, HeroMotion.driftBHalfPeriod, HeroMotion.breatheHalfPeriod],
                [2200, 2800, 1800]);
    }

    // Between two ticks the loops move on by the time that passed, but never back and never by more
    // than a second's jump of the wall clock.
    function test_step_data() {
        return [
            { tag: "a tick", previous: 1000, now: 1066, expected: 66 },
            { tag: "a late tick", previous: 1000, now: 1400, expected: 400 },
            { tag: "clock set back", previous: 5000, now: 1000, expected: 66 },
            { tag: "clock set forward", previous: 1000, now: 1000 + 3600000, expected: 66 },
            { tag: "no earlier tick", previous: NaN, now: 1000, expected: 66 }
        ];
    }

    function test_step(data) {
        compare(HeroMotion.step(data.previous, data.now, 66), data.expected);
    }
}
