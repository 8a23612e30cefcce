.pragma library

// Rules of the shell's watch over the connected subscription: when to check its expiry and which
// message an issue or a connection failure gets.

// The largest interval a timer takes (a 32-bit signed count of milliseconds, about 24.8 days).
var maximumTimerInterval = 2147483647;

// The delay, in ms, of the expiry check for a subscription expiring at `expireTime` (ms since the
// epoch) seen at `now`: one second after the expiry moment, at most the timer's maximum (a later
// expiry is reached by re-arming when the timer fires). 0 means "no timer": the subscription does
// not expire, or it has already expired. An expired plan's issue is judged by the check that
// follows every fetch and list change; re-arming every second for it would ask for a fresh list
// every second for as long as the tunnel stays up.
function expiryCheckDelay(expireTime, now) {
    const expiry = Number(expireTime || 0);
    if (!isFinite(expiry) || expiry <= 0 || expiry <= now)
        return 0;
    return Math.min(Math.max(1000, expiry - now + 1000), maximumTimerInterval);
}

// The message keys of an issue code; every other text (a failure of the connection) gets the
// generic connection-failed pair. The text itself is never shown.
var issueMessages = Object.freeze({
    "subscription_expired": { title: "subscription_expired_title", text: "subscription_expired_message" },
    "no_remaining_traffic": { title: "no_remaining_traffic_title", text: "no_remaining_traffic_message" },
    "subscription_unavailable": { title: "subscription_unavailable_title", text: "subscription_unavailable_message" },
    "subscription_verify_failed": { title: "subscription_verify_failed_title",
                                    text: "subscription_verify_failed_message" },
    "subscription_changed": { title: "subscription_changed_title", text: "subscription_changed_message" }
});

var connectionFailedMessage = Object.freeze({ title: "vpn_connection_failed_title",
                                              text: "vpn_connection_failed_message" });

function messageKeys(error) {
    const keys = typeof error === "string" && Object.prototype.hasOwnProperty.call(issueMessages, error)
            ? issueMessages[error] : undefined;
    return keys !== undefined ? keys : connectionFailedMessage;
}

// The error keys that mean the fetch was refused for a missing or expired log-in.
function isAuthFailureKey(key) {
    return key === "error_auth_expired" || key === "error_auth_required";
}
