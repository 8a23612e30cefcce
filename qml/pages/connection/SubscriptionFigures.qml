import QtQuick

import appclient

import "../../js/connectionRules.js" as ConnectionRules
import "../../js/planFigures.js" as PlanFigures

// The connection page's functions that turn a subscription map into the figures and texts of its
// card: traffic, share used, days to the reset, expiry, byte amounts, the usage bar's colour and
// the route kind of the status line. The page is one (SubscriptionsPage derives from it), so they
// are the page's own; the arithmetic is planFigures.js's and connectionRules.js's, which the side
// menu's card shares. None has side effects. `subscriptionData` is a map of
// subscribeHandler.getSubscription(); a figure the client could not read gives NaN, as in
// planFigures.js.
Item {
    // "1.5 GB"; 0 reads "0 GB" when `zeroAsGb` is exactly true, else "0 B".
    function formatTrafficBytes(bytes, zeroAsGb) {
        return PlanFigures.formatTrafficBytes(bytes, zeroAsGb === true);
    }

    function subscriptionTrafficTotal(subscriptionData) {
        return PlanFigures.trafficTotal(subscriptionData);
    }

    function subscriptionTrafficUsed(subscriptionData) {
        return PlanFigures.trafficUsed(subscriptionData);
    }

    function subscriptionTrafficRatio(subscriptionData) {
        return PlanFigures.trafficUsageRatio(subscriptionData);
    }

    // Whole days to the next traffic reset from now; -1 without one.
    function subscriptionResetDays(subscriptionData) {
        return PlanFigures.resetDays(subscriptionData, Date.now());
    }

    function padSubscriptionDatePart(value) {
        return PlanFigures.padDatePart(value);
    }

    // "2025-03-07 09:05 UTC+8" for epoch milliseconds; "" for no expiry.
    function subscriptionExpiryDateTime(timestamp) {
        return PlanFigures.formatExpiry(timestamp);
    }

    function trafficProgressColor(ratio) {
        return PlanFigures.trafficProgressColor(ratio, Theme.accentColor);
    }

    // The kind of route a connection of this tier runs on `tag`, as the status line names it.
    function connectedRouteLabel(tier, tag) {
        return Translations.t(ConnectionRules.connectedRouteLabelKey(tier, tag));
    }
}
