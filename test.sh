#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UndefinedBehaviorSanitizer and runs the
# whole suite headless through CTest.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DBRINDLOW_BUILD_TESTS=ON -DBRINDLOW_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600

# Share-link parsing under libFuzzer (clang, ASan + UBSan) for a minute, on a fresh copy of the seed
# corpus so the committed seeds never change. Only the fuzz target is built in its own folder.
fuzz_build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRINDLOW_BUILD_TESTS=OFF -DBRINDLOW_BUILD_FUZZ=ON >/dev/null
cmake --build "$fuzz_build" --target fuzz_sharelink --parallel
rm -rf fuzz/corpus-run
cp -r fuzz/corpus fuzz/corpus-run
"$fuzz_build/fuzz/fuzz_sharelink" -max_total_time=60 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$fuzz_build/" fuzz/corpus-run
