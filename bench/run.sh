#!/usr/bin/env bash
# Builds the benchmarks in Release and runs both:
#   start-up: the client against a bare Qt Quick Controls window, to the first frame (RUNS starts each,
#             default 20; QT_QPA_PLATFORM offscreen unless set; PREVIOUS_CLIENT=PATH also starts an
#             earlier build of the client in the same rounds, for a before/after under the same load);
#   configuration: node list -> configuration text against serialising the document alone (extra
#             arguments go to Google Benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_config bench_startup bench_connect --parallel 3
echo "Machine load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bench/bench_startup" --client "$build/src/brindlow-vpn" --bare "$build/bench/bareWindow/bench_bare_window" \
    --runs "${RUNS:-20}" ${PREVIOUS_CLIENT:+--previous "$PREVIOUS_CLIENT"}
echo
"$build/bench/bench_config" --benchmark_min_time=1 "$@"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/bench_connect" "$@"
