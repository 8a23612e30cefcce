.pragma library

// Window sizing rules of the main window, per axis.

// The preferred size clamped into [minimum, maximum]; the minimum wins when the limits cross.
function fittedWindowSize(preferred, minimum, maximum) {
    return Math.max(minimum, Math.min(preferred, maximum));
}

// A saved size when it is a finite number within the limits, rounded to a whole pixel
// (halves upward); otherwise the fallback.
function sanitizedWindowSize(value, fallback, minimum, maximum) {
    const number = Number(value);
    if (!isFinite(number) || number < minimum || number > maximum)
        return fallback;
    return Math.floor(number + 0.5);
}

// The room a window has on one axis: the desktop's available size (screens less task bars),
// capped by the window's own screen, whichever of the two the platform reports (0 or nothing
// when it reports none); the preferred size when it reports neither.
function availableSize(desktopAvailable, screen, preferred) {
    const reported = [Number(desktopAvailable) || 0, Number(screen) || 0].filter(function (value) {
        return value > 0;
    });
    return reported.length > 0 ? Math.min.apply(null, reported) : preferred;
}

// The largest window on one axis: the design's maximum, lowered to fit the available room, but
// never below the design's minimum (a window that small could not show its content), and at
// least 1.
function maximumWindowSize(available, designMinimum, designMaximum) {
    return Math.max(1, Math.min(designMaximum, Math.max(designMinimum, available)));
}
