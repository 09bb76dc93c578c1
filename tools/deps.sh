#!/usr/bin/env bash
# Installs what the build and the tests need from Debian 12's packages,
# only where something is missing; given package names, installs those
# instead (the benchmark's peers).
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev
  libx11-dev libxcb1-dev libxext-dev libxtst-dev libxss-dev libcanberra-dev libfontconfig-dev
  xvfb xauth xdotool x11-utils fonts-liberation2 openbox wmctrl trayer xscreensaver
  qt6-translations-l10n
  dbus dbus-daemon python3-dbusmock
  systemd libsecret-tools
  desktop-file-utils libglib2.0-bin
  libsodium-dev openssl python3
)
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
