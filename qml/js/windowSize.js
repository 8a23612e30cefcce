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

// The largest of the screen's values (0 when it gives none) and the preferred size.
function availableSize(desktopAvailable, screen, preferred) {
    return Math.max(Number(desktopAvailable) || 0, Number(screen) || 0, preferred);
}
