#!/usr/bin/env bash
# Makes the README's pictures from the real program against the demo backend: the connection page
# in light and dark and the store, each logged in as the demo account, under a virtual X server.
# usage: scripts/readme-screenshots.sh [build dir] [out dir] [display]
#   build dir  a build with the client and the fake backend (default: build)
#   out dir    where the pictures go (default: docs/screenshots)
#   display    the X display to start Xvfb on (default: the first free one from :90)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-docs/screenshots}
display=${3:-}
client="$build/src/brindlow-vpn"
backend="$build/tools/fake-backend/brindlow-fake-backend"
for tool in Xvfb import xdotool curl python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$client" ] && [ -x "$backend" ] || { echo "build the client and the fake backend in $build first" >&2; exit 1; }
mkdir -p "$out"

if [ -z "$display" ]; then
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  display=":$n"
fi

work=$(mktemp -d -t brindlow-readme.XXXXXX)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_all EXIT

Xvfb "$display" -screen 0 1280x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=18900
while port_in_use "$port"; do port=$((port + 1)); done
"$backend" --port "$port" >"$work/backend.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do port_in_use "$port" && break; sleep 0.1; done
base="http://127.0.0.1:$port"

# Starts the client logged in as the demo account with a theme, in a home of its own; prints the
# window's id once the window is up.
start_client() {
  local theme=$1 home
  home=$(mktemp -d "$work/home.XXXXXX")
  local token
  token=$(curl -sf -X POST -H 'Content-Type: application/json' \
    -d '{"email":"demo@brindlow.example","password":"demo-pass-2026"}' "$base/v1/auth/login" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["data"]["token"])')
  mkdir -p "$home/.config/brindlow"
  printf '[Auth]\ntoken=%s\nemail=demo@brindlow.example\nloginType=email\n\n[Language]\nlanguage=en\nlanguagePreferenceSaved=true\n' \
    "$token" >"$home/.config/brindlow/brindlow.ini"
  [ "$theme" = dark ] && printf '[Theme]\ndarkMode=true\n' >"$home/.config/brindlow/brindlow.conf"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent BRINDLOW_API_BASE=$base \
    BRINDLOW_VERSION_URL="$base/gh/tarnhollow/minsupver@main/brindlow.json" \
    "$client" >"$home/client.log" 2>&1 &
  client_pid=$!
  pids+=("$client_pid")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Brindlow VPN$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { cat "$home/client.log" >&2; echo "the client's window did not appear" >&2; exit 1; }
}

stop_client() {
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
}

# A click at a point of the window, in the window's own coordinates.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

snapshot() {
  import -window "$window" -depth 8 rgb:- 2>/dev/null | md5sum
}

# The start-up gate, the plans' first fetch and the log-in greeting take a moment; the picture
# waits for the screen to stop changing, or at most ten seconds (the connection page's hero moves
# on its own while it waits for a click).
settle() {
  local previous="" current
  for _ in $(seq 20); do
    sleep 0.5
    current=$(snapshot)
    [ "$current" = "$previous" ] && return 0
    previous=$current
  done
  return 0
}

# The pointer rests off the window before a picture, so that no row shows the hover of the last
# click (the store's rows lie under the menu item that opened it); settle then waits out the hover's
# fade.
rest_pointer() {
  xdotool mousemove 1279 999
}

shoot() {
  rest_pointer
  settle
  import -window "$window" "$out/$1.png"
  echo "$out/$1.png"
}

# The log-in greets with the announcements' dialog, which may come a moment after the window.
# Escape closes it once the window has the keyboard (there is no window manager to give it); an
# Escape with no dialog open changes nothing, so a few of them over some seconds are safe.
dismiss_greeting() {
  settle
  for _ in $(seq 6); do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key Escape
    sleep 1
  done
}

for theme in light dark; do
  start_client "$theme"
  dismiss_greeting
  shoot "connection-$theme"
  if [ "$theme" = light ]; then
    # The header's menu button, then the menu's store item.
    click_at 30 32
    settle
    click_at 100 "${BRINDLOW_STORE_ITEM_Y:-420}"
    shoot store
  fi
  stop_client
done
