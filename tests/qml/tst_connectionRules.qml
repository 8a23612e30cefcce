import QtQuick
import QtTest
import appclient

import "qrc:/appclient/js/connectionRules.js" as ConnectionRules

// The connection page's pure rules: the route kind in the status line, the selector's glyph, the
// failures that become a flash, and the wait text of a refused free-plan claim.
TestCase {
    name: "ConnectionRules"

    function init() {
        testSupport.reset();
    }

    function test_connectedRouteLabelKey_data() {
        return [
            { tag: "vip plan, VIP tag", tier: "vip", routeTag: "JP-VIP-1", expected: "vip_premium_route" },
            { tag: "VIP in any case", tier: "vip", routeTag: "jp-vip-2", expected: "vip_premium_route" },
            { tag: "trial plan, VIP tag", tier: "vip_trial", routeTag: "US-VIP-1", expected: "vip_premium_route" },
            { tag: "free plan wins over a VIP tag", tier: "free", routeTag: "JP-VIP-1", expected: "auto_free_route" },
            { tag: "vip plan, plain tag", tier: "vip", routeTag: "US-1", expected: "vip_standard_route" },
            { tag: "no tier, FREE tag", tier: "", routeTag: "HK-Free-1", expected: "auto_free_route" },
            { tag: "FREE wins over VIP in one tag", tier: "vip", routeTag: "VIP-FREE-1", expected: "auto_free_route" },
            { tag: "no tag yet", tier: "vip", routeTag: undefined, expected: "vip_standard_route" }
        ];
    }

    function test_connectedRouteLabelKey(data) {
        compare(ConnectionRules.connectedRouteLabelKey(data.tier, data.routeTag), data.expected);
    }

    function test_routeSelectorGlyph_data() {
        return [
            { tag: "auto whatever else", isAuto: true, hasSelection: true, hasFlag: true, expected: "auto" },
            { tag: "country with a flag", isAuto: false, hasSelection: true, hasFlag: true, expected: "flag" },
            { tag: "cluster without a flag", isAuto: false, hasSelection: true, hasFlag: false, expected: "globe" },
            { tag: "remembered route gone", isAuto: false, hasSelection: false, hasFlag: false, expected: "pin" }
        ];
    }

    function test_routeSelectorGlyph(data) {
        compare(ConnectionRules.routeSelectorGlyph(data.isAuto, data.hasSelection, data.hasFlag), data.expected);
    }

    function test_flashForFailureKey_data() {
        return [
            { tag: "session ran out", key: "error_auth_expired",
              expected: { titleKey: "error_auth_expired_title", messageKey: "error_auth_expired" } },
            { tag: "time-out", key: "error_timeout",
              expected: { titleKey: "error_connection_restart_title", messageKey: "error_connection_restart_message" } },
            { tag: "unreachable", key: "error_connection",
              expected: { titleKey: "error_connection_restart_title", messageKey: "error_connection_restart_message" } },
            { tag: "fetch failed: inline", key: "error_fetch_failed", expected: null },
            { tag: "unknown text: inline", key: "", expected: null }
        ];
    }

    function test_flashForFailureKey(data) {
        compare(ConnectionRules.flashForFailureKey(data.key), data.expected);
    }

    function test_formatClaimRemaining_data() {
        return [
            { tag: "1 s", seconds: 1, expected: "You can claim again in 1m." },
            { tag: "59 s", seconds: 59, expected: "You can claim again in 1m." },
            { tag: "60 s", seconds: 60, expected: "You can claim again in 1m." },
            { tag: "61 s", seconds: 61, expected: "You can claim again in 2m." },
            { tag: "3540 s", seconds: 3540, expected: "You can claim again in 59m." },
            { tag: "3541 s", seconds: 3541, expected: "You can claim again in 1h." },
            { tag: "3600 s", seconds: 3600, expected: "You can claim again in 1h." },
            { tag: "3601 s", seconds: 3601, expected: "You can claim again in 1h 1m." },
            { tag: "3660 s", seconds: 3660, expected: "You can claim again in 1h 1m." },
            { tag: "a day stays hours", seconds: 86400, expected: "You can claim again in 24h." },
            { tag: "90061 s", seconds: 90061, expected: "You can claim again in 25h 2m." },
            { tag: "nothing left still waits a minute", seconds: 0, expected: "You can claim again in 1m." },
            { tag: "missing", seconds: undefined, expected: "You can claim again in 1m." }
        ];
    }

    function test_formatClaimRemaining(data) {
        compare(ConnectionRules.formatClaimRemaining(data.seconds, Translations.t), data.expected);
    }

    function test_formatClaimRemainingFollowsTheLanguage() {
        Translations.setLanguagePreference("zh");
        verify(ConnectionRules.formatClaimRemaining(3660, Translations.t)
               === Translations.t("free_plan_claim_wait_hours").arg(1).arg(1));
        verify(ConnectionRules.formatClaimRemaining(3660, Translations.t) !== "You can claim again in 1h 1m.");
    }
}
