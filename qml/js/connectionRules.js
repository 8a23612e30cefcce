.pragma library

// Pure rules of the connection page: the route kind in the status line, the glyph of the route
// selector, which failures become a flash instead of an inline line, and the wait text of a
// refused free-plan claim.

// Translation key of the kind of route a connection runs on. A free plan, or a tag of the free
// set, is the free route even when the tag also reads VIP.
function connectedRouteLabelKey(tier, tag) {
    const upper = String(tag || "").toUpperCase();
    if (tier === "free" || upper.indexOf("FREE") >= 0)
        return "auto_free_route";
    if (upper.indexOf("VIP") >= 0)
        return "vip_premium_route";
    return "vip_standard_route";
}

// Translation key of the title of a section of the route picker: the VIP routes for "vip", the
// standard routes for any other section.
function routeSectionKey(section) {
    return section === "vip" ? "vip_premium_route" : "vip_standard_route";
}

// The Auto text of a plan's route: the free route for a free plan.
function autoRouteKey(tier) {
    return tier === "free" ? "auto_free_route" : "auto_route";
}

// What the route selector draws in its icon slot: "auto", the cluster's "flag", a "globe" for a
// cluster without a flag, or a "pin" while no route is chosen.
function routeSelectorGlyph(isAuto, hasSelection, hasFlag) {
    if (isAuto)
        return "auto";
    if (!hasSelection)
        return "pin";
    return hasFlag ? "flag" : "globe";
}

// Failures that the page shows as a flash, by their error key: a session that ran out, and a
// server that cannot be reached. { titleKey, messageKey }, or null for every other failure.
function flashForFailureKey(key) {
    if (key === "error_auth_expired")
        return { titleKey: "error_auth_expired_title", messageKey: "error_auth_expired" };
    if (key === "error_timeout" || key === "error_connection")
        return { titleKey: "error_connection_restart_title", messageKey: "error_connection_restart_message" };
    return null;
}

// The wait until the next free-plan claim, in whole minutes rounded up and never below one:
// "You can claim again in 1h 1m." `translate` is Translations.t.
function formatClaimRemaining(seconds, translate) {
    const number = Number(seconds);
    const remaining = Math.max(0, isFinite(number) ? number : 0);
    const totalMinutes = Math.max(1, Math.ceil(remaining / 60));
    const hours = Math.floor(totalMinutes / 60);
    const minutes = totalMinutes % 60;
    if (hours > 0 && minutes === 0)
        return translate("free_plan_claim_wait_hours_only").arg(hours);
    if (hours > 0)
        return translate("free_plan_claim_wait_hours").arg(hours).arg(minutes);
    return translate("free_plan_claim_wait_minutes").arg(minutes);
}
