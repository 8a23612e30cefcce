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
