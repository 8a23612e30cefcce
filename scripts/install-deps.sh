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
  libqrcodegencpp-dev qtkeychain-qt6-dev libbenchmark-dev
  fonts-inter fonts-noto-cjk iso-flags-svg
  tor-geoipdb zlib1g-dev
  g++-mingw-w64-x86-64-posix
  clang libclang-rt-14-dev
  xvfb xauth dbus-x11 gnome-keyring
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
