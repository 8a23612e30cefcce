#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the demo and the tests need.
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-5compat-dev qt6-image-formats-plugins qt6-l10n-tools
  libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-dialogs qml6-module-qtquick-shapes
  qml6-module-qtquick-templates qml6-module-qtqml-workerscript qml6-module-qtcore
  qml6-module-qt-labs-settings qml6-module-qttest qml6-module-qt5compat-graphicaleffects
  qml6-module-qtqml
  # The file dialog's own implementation (where the platform has no native one) lists folders with
  # the first; ListModel's types for qmllint come with the second.
  qml6-module-qt-labs-folderlistmodel qml6-module-qtqml-models
  libqrcodegencpp-dev qtkeychain-qt6-dev libbenchmark-dev
  fonts-inter fonts-noto-cjk python3-fonttools iso-flags-svg
  tor-geoipdb zlib1g-dev
  g++-mingw-w64-x86-64-posix
  clang libclang-rt-14-dev clang-format
  xvfb xauth dbus-x11 gnome-keyring
  # The idle benchmark unmaps its windows with it, as the window system does on minimising.
  xdotool
  # scripts/readme-screenshots.sh takes the README's pictures with ImageMagick's import and logs the
  # demo account in with the other two (its Xvfb and xdotool are above).
  imagemagick curl python3
)
# npm fetches the icon set below; a node.js that bundles its own npm serves as well.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The interface's icons: the Lucide set (ISC licence) from its npm package, at a pinned version and
# checksum, unpacked outside the repository. The build copies the icons it uses from here.
lucide_version=1.62.0
lucide_sha256=386f9080c440d6f5049cefe3456ae8357f7a0c7f76e59670cd1cb83bc7050a44
lucide_dir=/usr/local/share/brindlow/lucide-static-$lucide_version
if [ ! -f "$lucide_dir/LICENSE" ]; then
  echo "Installing lucide-static $lucide_version into $lucide_dir"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack --silent "lucide-static@$lucide_version" >/dev/null)
  echo "$lucide_sha256  $work/lucide-static-$lucide_version.tgz" | sha256sum --check --quiet
  mkdir "$work/unpacked"
  tar -xzf "$work/lucide-static-$lucide_version.tgz" -C "$work/unpacked" --strip-components=1 \
    package/icons package/LICENSE package/package.json
  # Moved into place whole, so an interrupted run never leaves a folder that looks complete.
  $sudo mkdir -p "$(dirname "$lucide_dir")"
  $sudo rm -rf "$lucide_dir.partial"
  $sudo cp -r "$work/unpacked" "$lucide_dir.partial"
  $sudo chmod -R a+rX "$lucide_dir.partial"
  $sudo mv "$lucide_dir.partial" "$lucide_dir"
fi
