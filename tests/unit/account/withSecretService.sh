#!/bin/sh
# Runs a test program against a real Secret Service: a private D-Bus session with a fresh,
# unlocked gnome-keyring in a throw-away home, so no keyring of the user is ever touched.
# Exits 77, which CTest reports as skipped, when the tools are missing.
set -u
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"

# The keyring daemon detaches; the test starts once it owns the Secret Service name, and the
# daemon is stopped by its process id (found through that name) when the test is over.
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
BRINDLOW_SECRET_SERVICE=1 \
    dbus-run-session -- sh -c '
        printf x | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
        daemon=
        tries=0
        while [ -z "$daemon" ] && [ $tries -lt 100 ]; do
            daemon=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
                     org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets \
                     2>/dev/null | awk "{ print \$2 }")
            [ -n "$daemon" ] || sleep 0.1
            tries=$((tries + 1))
        done
        if [ -z "$daemon" ]; then echo "The Secret Service did not come up" >&2; exit 1; fi
        "$@"
        status=$?
        if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null; fi
        exit $status' sh "$@"
