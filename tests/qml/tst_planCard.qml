import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/planFigures.js" as PlanFigures

// The plan card as each of its users sets it up: the side menu's (bare part names), the
// connection page's ("subscription" parts, its own reset-traffic names, the days to the reset
// alone in the footer) and the empty state's (a placeholder of "noPlan" parts). The pages' tests
// read the first two through their pages; here every part is found under the name its user gives
// it, and the placeholder shows its dashes whatever figures it is handed.
Item {
    id: root
    width: 400
    height: 400

    Component {
        id: cardComponent
        PlanCard {
            width: 360
        }
    }

    AccessibleTestCase {
        name: "PlanCard"
        when: windowShown

        readonly property real gib: 1024 * 1024 * 1024
        readonly property real day: 86400000

        function figures(plan) {
            return PlanFigures.summarize(Object.assign({ traffic: 100 * gib, download: 30 * gib, upload: 4 * gib,
                                                         expire_time: 0, reset_time: 0 }, plan),
                                         Date.now());
        }

        // `shown`: part name to its text, or to true for a shown part without one to read; `hidden`:
        // the parts that are there but not shown.
        function test_parts_data() {
            return [
                { tag: "bare names", props: { tierKey: "vip", resetOffered: true, figures: figures({}) },
                  shown: { tierText: "VIP", tierCrown: true, expiryText: "Expires No expiration limit",
                           usageLabel: "Data used", usageText: "34.0 GB / 100 GB", resetTrafficButton: true,
                           resetTrafficLabel: "Reset Traffic", trafficTrack: true, trafficFill: true,
                           remainingText: "66% remaining" },
                  hidden: ["resetDaysText"] },
                { tag: "a prefix, and the reset button's own",
                  props: { namePrefix: "subscription", resetTrafficNamePrefix: "summaryResetTraffic", tierKey: "free",
                           resetOffered: true, figures: figures({ reset_time: Date.now() + 2 * day - 3600000 }) },
                  shown: { subscriptionTierText: "Free", subscriptionExpiryText: "Expires No expiration limit",
                           subscriptionUsageText: "34.0 GB / 100 GB", summaryResetTrafficButton: true,
                           summaryResetTrafficIcon: true, subscriptionTrafficFill: true,
                           subscriptionRemainingText: "66% remaining",
                           subscriptionResetDaysText: "Days until reset 2d" },
                  hidden: ["subscriptionTierCrown"] },
                { tag: "placeholder: dashes whatever the figures",
                  props: { namePrefix: "noPlan", placeholder: true, tierKey: "vip", resetOffered: false,
                           figures: figures({ reset_time: Date.now() + day }) },
                  shown: { noPlanTierText: "No Plan", noPlanExpiryText: "Expires —", noPlanUsageLabel: "Data used",
                           noPlanUsageText: "— / —", noPlanTrafficTrack: true, noPlanRemainingText: "— remaining" },
                  hidden: ["noPlanTierCrown", "noPlanTrafficFill", "noPlanResetDaysText", "noPlanResetTrafficButton"] },
                { tag: "no traffic: the days to the reset alone, where the user lets them stand alone",
                  props: { namePrefix: "subscription", tierKey: "vip", resetDaysStandAlone: true,
                           figures: figures({ traffic: 0, reset_time: Date.now() + day - 3600000 }) },
                  shown: { subscriptionFooterRow: true, subscriptionResetDaysText: "Days until reset 1d" },
                  hidden: ["subscriptionUsageRow", "subscriptionTrafficTrack", "subscriptionRemainingText"] },
                { tag: "no traffic: nothing but the header where they do not",
                  props: { tierKey: "vip", figures: figures({ traffic: 0, reset_time: Date.now() + day - 3600000 }) },
                  shown: { tierText: "VIP" },
                  hidden: ["usageRow", "trafficTrack", "footerRow", "resetDaysText"] }
            ];
        }

        function test_parts(data) {
            const card = createTemporaryObject(cardComponent, root, data.props);
            verify(card !== null);
            waitForRendering(card);
            for (const name in data.shown) {
                const part = findChild(card, name);
                verify(part !== null, "no " + name);
                verify(part.visible, name + " is shown");
                if (data.shown[name] !== true)
                    compare(part.text, data.shown[name], name);
            }
            for (const name of data.hidden) {
                const part = findChild(card, name);
                verify(part !== null, "no " + name);
                verify(!part.visible, name + " is hidden");
            }
        }

        // Only the placeholder is a button, which a tap activates.
        function test_onlyThePlaceholderActivates_data() {
            return [
                { tag: "placeholder", placeholder: true, activations: 1, role: Accessible.Button, focusable: true },
                { tag: "a plan", placeholder: false, activations: 0, role: Accessible.StaticText, focusable: false }
            ];
        }

        function test_onlyThePlaceholderActivates(data) {
            const card = createTemporaryObject(cardComponent, root,
                                               { placeholder: data.placeholder, tierKey: "vip", figures: figures({}) });
            verify(card !== null);
            let activations = 0;
            card.activated.connect(() => ++activations);
            clickOn(card, 20, 20);
            compare(activations, data.activations);
            compareAccessible(card, data);
        }
    }
}
