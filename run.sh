#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo backend on loopback and the client against it.
# The backend stops when the client exits.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel

# A fixed port for the demo (the client remembers subscription URLs with it); the next free one
# when it is taken.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=${BRINDLOW_DEMO_PORT:-18787}
while port_in_use "$port"; do port=$((port + 1)); done

backend_log=$(mktemp -t brindlow-fake-backend.XXXXXX)
"$build/tools/fake-backend/brindlow-fake-backend" --port "$port" >"$backend_log" 2>&1 &
backend_pid=$!
trap 'kill "$backend_pid" 2>/dev/null || true; wait "$backend_pid" 2>/dev/null || true; rm -f "$backend_log"' EXIT

for _ in $(seq 50); do
  port_in_use "$port" && break
  kill -0 "$backend_pid" 2>/dev/null || { cat "$backend_log"; echo "the demo backend did not start" >&2; exit 1; }
  sleep 0.1
done
cat "$backend_log"

export BRINDLOW_API_BASE="http://127.0.0.1:$port"
export BRINDLOW_VERSION_URL="$BRINDLOW_API_BASE/gh/tarnhollow/minsupver@main/brindlow.json"
"$build/src/brindlow-vpn" "$@"
