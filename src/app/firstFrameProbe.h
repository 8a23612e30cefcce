#pragma once

class QObject;

// The start-up benchmark's end mark. With BRINDLOW_EXIT_AFTER_FIRST_FRAME set (any value but empty
// or "0"), the first frame the window swaps prints one line on standard output,
//   first-frame <monotonic clock, ns> <peak resident memory, KiB> <width>x<height>
// and then ends the event loop with 0. Unset (the default), nothing is installed.
namespace FirstFrameProbe {

// `root` is the engine's root object, the window. Returns whether the probe was installed.
bool installIfRequested(QObject *root);

} // namespace FirstFrameProbe
