#!/usr/bin/env bash
# Instruction counts of the configuration benchmark's rows under callgrind, for a shared machine
# where wall time is noisy: each row's timed step alone (bench_config's run* functions), per call,
# with its ratio to the floor (serialising the same document alone).
#   bench/instructions.sh [sizes...]      default: 100 2000 10000
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_config --parallel 3 >/dev/null
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 2000 10000)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions of one call of `step` while benchmark `row` runs once (one iteration).
count() {
    local row=$1 step=$2 file="$out/callgrind.out"
    local log
    log=$(valgrind --tool=callgrind --callgrind-out-file="$file" --collect-atstart=no \
        --toggle-collect="*${step}*" "$build/bench/bench_config" --benchmark_filter="^${row}\$" \
        --benchmark_min_time=0.000001 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g')
    local iterations
    iterations=$(awk -v r="$row" '$1 == r { print $(NF-1) }' <<<"$log" | head -n1)
    echo $(($(sed -n 's/^summary: //p' "$file") / ${iterations:-1}))
}

printf "%8s %14s %14s %7s %14s %14s %7s\n" links "text road" floor ratio "product road" "stored floor" ratio
for n in "${sizes[@]}"; do
    text=$(count "BM_WholePathText/$n" runTextRoad)
    floor=$(count "BM_SerialiseOnly/$n" runSerialise)
    product=$(count "BM_ProductRoad/$n" runProductRoad)
    stored=$(count "BM_SerialiseStored/$n" runSerialise)
    awk -v n="$n" -v t="$text" -v f="$floor" -v p="$product" -v s="$stored" \
        'BEGIN { printf "%8d %14d %14d %7.2f %14d %14d %7.2f\n", n, t, f, t / f, p, s, p / s }'
done
