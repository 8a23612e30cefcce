#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UndefinedBehaviorSanitizer and runs the
# whole suite headless through CTest. The benchmarks are built too (not run), so they keep compiling.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/check-format.sh

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DBRINDLOW_BUILD_TESTS=ON -DBRINDLOW_BUILD_BENCH=ON -DBRINDLOW_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600

# Every parser of outside input under libFuzzer (clang, ASan + UBSan), 60 s in all, each on a fresh
# copy of its seed corpus so the committed seeds never change. Only the fuzz targets are built, in
# their own folder. Share links get the largest share: they are the largest parser; the rich-text
# sanitiser, whose input the window lays out, and the picture gate, whose input it decodes, the
# next; the masking of secrets, which every log line and error text goes through, a few seconds.
fuzz_build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_FUZZ=ON >/dev/null
fuzz_targets=(sharelink:13 records:8 versiondocument:7 controlapi_request:7 richtext:12 picture:10 redact:3)
fuzz_names=()
for entry in "${fuzz_targets[@]}"; do
    fuzz_names+=("fuzz_${entry%%:*}")
done
cmake --build "$fuzz_build" --parallel --target "${fuzz_names[@]}"
rm -rf fuzz/corpus-run
mkdir -p fuzz/corpus-run
for entry in "${fuzz_targets[@]}"; do
    target=${entry%%:*}
    seconds=${entry##*:}
    cp -r "fuzz/corpus/$target" "fuzz/corpus-run/$target"
    "$fuzz_build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$fuzz_build/$target-" "fuzz/corpus-run/$target"
done
