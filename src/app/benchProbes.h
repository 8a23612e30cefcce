#pragma once

class QObject;

// The benchmarks' marks, installed only when the environment asks for them (any value but empty or
// "0"); unset, the default, nothing is installed. Both the client and the bare window of bench/
// carry them, so that the two are measured alike.
//
// BRINDLOW_EXIT_AFTER_FIRST_FRAME (bench_startup): the first frame the window swaps prints one line
// on standard output,
//   first-frame <monotonic clock, ns> <peak resident memory, KiB> <width>x<height>
// and then ends the event loop with 0.
//
// BRINDLOW_REPORT_FRAMES (bench_idle): every frame the window swaps prints one line,
//   frame <frames swapped so far>
// so that a reader who takes the last line at two moments knows how many frames lay between them,
// and a window drawing nothing prints nothing.
namespace BenchProbes {

// `root` is the engine's root object, the window. Returns whether any probe was installed.
bool installIfRequested(QObject *root);

} // namespace BenchProbes
