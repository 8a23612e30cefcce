#!/usr/bin/env bash
# Installs what is missing, builds and starts the client.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel

exec "$build/src/brindlow-vpn" "$@"
