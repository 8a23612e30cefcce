.pragma library

// The heroes' ambient motion as a function of time. Each value runs 0 → 1 → 0 without end, both
// halves eased in and out on a sine (Qt's Easing.InOutSine, (1 - cos(πp)) / 2 at progress p), so
// over one whole loop the value is a raised cosine of the loop's time: the hero can show the value
// of any moment without stepping through the moments before it.

// The loops' half periods (0 → 1, and again 1 → 0), in milliseconds.
const driftAHalfPeriod = 2200;
const driftBHalfPeriod = 2800;
const breatheHalfPeriod = 1800;

// The value of a loop with the given half period `elapsedMs` after it started at 0.
function loopValue(elapsedMs, halfPeriodMs) {
    if (!(halfPeriodMs > 0) || !isFinite(elapsedMs))
        return 0;
    const t = elapsedMs % (2 * halfPeriodMs);
    return (1 - Math.cos(Math.PI * t / halfPeriodMs)) / 2;
}

// How far the loops move on between two ticks of their clock, read `previousMs` and `nowMs` from
// the wall clock. A wall clock set back, or forward by more than a second (the machine slept, the
// clock was set), moves them by one `intervalMs` only: the motion never runs backwards or jumps.
function step(previousMs, nowMs, intervalMs) {
    const passed = nowMs - previousMs;
    if (!(passed >= 0) || passed > 1000)
        return intervalMs;
    return passed;
}
