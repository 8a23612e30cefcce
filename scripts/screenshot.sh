#!/usr/bin/env bash
# Starts the built client under a virtual X server and saves a picture of the screen.
# usage: scripts/screenshot.sh <program> <out.png> [seconds] [program args...]
set -euo pipefail
program=$1 out=$2 wait=${3:-4}
shift 3 || shift $#
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  "$0" "${@:3}" >/tmp/brindlow-screenshot.log 2>&1 &
  pid=$!
  sleep "$2"
  import -window root "$1"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' "$program" "$out" "$wait" "$@"
