#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_config --parallel 3
"$build/bench/bench_config" --benchmark_min_time=1 "$@"
