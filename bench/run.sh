#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them:
#   start-up: the client against a bare Qt Quick Controls window, to the first frame (RUNS starts each,
#             default 20; QT_QPA_PLATFORM offscreen unless set; PREVIOUS_CLIENT=PATH also starts an
#             earlier build of the client in the same rounds, for a before/after under the same load);
#   idle: the client at rest against the bare window, shown and hidden, under OpenGL and Qt's
#             software renderer (IDLE_RUNS runs, default 3, of IDLE_SPAN seconds, default 20, per
#             state; on a virtual X display of its own, which needs xvfb-run and xdotool);
#   configuration: node list -> configuration text against serialising the document alone (extra
#             arguments go to Google Benchmark);
#   announcement: the heaviest announcements the content bounds let through, from the backend's text
#             to the dialog's first frame, against an ordinary announcement;
#   pictures: the costliest picture shapes through the picture gate and the decoder as a ticket
#             picture: the gate's verdict, the decoding's time and its peak memory;
#   masking: a megabyte of the costliest shapes for the masking of secrets and of a JSON reply,
#             against a megabyte of ordinary log lines.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_config bench_startup bench_connect bench_idle bench_announcement \
    bench_pictures bench_redact --parallel 3
echo "Machine load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bench/bench_startup" --client "$build/src/brindlow-vpn" --bare "$build/bench/bareWindow/bench_bare_window" \
    --runs "${RUNS:-20}" ${PREVIOUS_CLIENT:+--previous "$PREVIOUS_CLIENT"}
echo
xvfb-run -a -s "-screen 0 1280x900x24" "$build/bench/bench_idle" --client "$build/src/brindlow-vpn" \
    --bare "$build/bench/bareWindow/bench_bare_window" --backend "$build/tools/fake-backend/brindlow-fake-backend" \
    --runs "${IDLE_RUNS:-3}" --span "${IDLE_SPAN:-20}"
echo
"$build/bench/bench_config" --benchmark_min_time=1 "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/bench_connect" "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/bench_announcement" "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/bench_pictures" "$@"
"$build/bench/bench_redact" "$@"
