#!/usr/bin/env bash
# Syntax check of the Windows build, which is never compiled here otherwise: every product source
# (src/ with main.cpp and every area folder, platform/ and platform/windows/) goes through the MinGW-w64
# cross compiler in -fsyntax-only mode, so _WIN32 and Q_OS_WIN are set and the Windows headers are
# the real ones, against Qt's headers and the headers that the Linux build generated.
# An error fails the check; warnings in our own code are shown, those in Qt's and other system
# headers are not.
#
# Usage: scripts/check-windows.sh <folder of a configured Linux build> [source...]
#        (the sources, relative to the repository, default to all of them)
# Run by ./test.sh as the CTest entry windows_syntax_check.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: $0 <folder of a configured Linux build> [source...]}" && pwd)
shift
cxx=${BRINDLOW_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
jobs=${BRINDLOW_CHECK_JOBS:-4}

if ! command -v "$cxx" >/dev/null; then
  echo "check-windows: $cxx is missing; scripts/install-deps.sh installs g++-mingw-w64-x86-64-posix" >&2
  exit 1
fi

tmp=$(mktemp -d -t brindlow-check-windows.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# Third-party headers as system headers. Never /usr/include itself (glibc's headers would shadow
# MinGW's): QtKeychain, included as <qt6keychain/...>, is reached through a folder of its own.
system_includes=()
for flag in $(pkg-config --cflags-only-I Qt6Core Qt6Gui Qt6Network Qt6Qml Qt6Quick Qt6Sql Qt6Widgets \
                Qt6Svg Qt6DBus Qt6Concurrent qrcodegencpp); do
  dir=${flag#-I}
  case "$dir" in */mkspecs/*) continue ;; esac # the Linux mkspec's platform definitions
  system_includes+=(-isystem "$dir")
done
mkdir -p "$tmp/include"
ln -s /usr/include/qt6keychain "$tmp/include/qt6keychain"
# zlib the same way: its two headers only.
ln -s /usr/include/zlib.h "$tmp/include/zlib.h"
ln -s /usr/include/zconf.h "$tmp/include/zconf.h"
system_includes+=(-isystem "$tmp/include")

# Headers the Linux build configured (buildConfig.h and the like), wherever they are.
generated_includes=()
while IFS= read -r dir; do
  generated_includes+=(-I "$dir")
done < <(find "$build" -name '*.h' -not -path '*_autogen*' -not -path '*/CMakeFiles/*' \
           -not -path '*/.rcc/*' -not -path "$build/tests/*" -printf '%h\n' | sort -u)

# Each area folder of src/ is on the include path, as in the product library.
area_includes=()
for dir in "$root"/src/*/; do
  area_includes+=(-I "${dir%/}")
done

flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Wno-unused-parameter -DUNICODE -D_UNICODE
       -I "$root/include" "${area_includes[@]}" -I "$root/platform"
       "${generated_includes[@]}" "${system_includes[@]}")

cd "$root"
if [ $# -gt 0 ]; then
  sources=("$@")
else
  mapfile -t sources < <(ls src/*.cpp src/*/*.cpp platform/*.cpp platform/windows/*.cpp)
fi

compile() {
  local source=$1
  local log="$tmp/${source//\//_}.log"
  if ! "$cxx" "${flags[@]}" "$source" >"$log" 2>&1; then
    echo "$source" >>"$tmp/failed"
  fi
}

running=0
for source in "${sources[@]}"; do
  compile "$source" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

# The executable's resource: its manifest must reach the binary asking for administrator rights.
windres=${BRINDLOW_MINGW_WINDRES:-x86_64-w64-mingw32-windres}
if [ $# -eq 0 ]; then
  manifest="$root/platform/windows/brindlow-vpn.manifest"
  sed "s|@BRINDLOW_MANIFEST@|$manifest|" platform/windows/brindlow-vpn.rc.in >"$tmp/brindlow-vpn.rc"
  if ! "$windres" -O coff -i "$tmp/brindlow-vpn.rc" -o "$tmp/brindlow-vpn.res.o" >"$tmp/resource.log" 2>&1; then
    echo "platform/windows/brindlow-vpn.rc.in" >>"$tmp/failed"
  elif command -v xmllint >/dev/null && ! xmllint --noout "$manifest" >"$tmp/resource.log" 2>&1; then
    echo "platform/windows/brindlow-vpn.manifest" >>"$tmp/failed"
  elif ! grep -aq 'level="requireAdministrator"' "$tmp/brindlow-vpn.res.o"; then
    echo "manifest without requireAdministrator in the resource" >>"$tmp/resource.log"
    echo "platform/windows/brindlow-vpn.manifest" >>"$tmp/failed"
  fi
fi

for log in "$tmp"/*.log; do
  [ -s "$log" ] && cat "$log"
done
if [ -s "$tmp/failed" ]; then
  echo "check-windows: $(wc -l <"$tmp/failed") of ${#sources[@]} sources fail to compile for Windows:" >&2
  sed 's/^/  /' "$tmp/failed" >&2
  exit 1
fi
echo "check-windows: ${#sources[@]} sources compile for Windows ($cxx -fsyntax-only)"
