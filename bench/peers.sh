#!/bin/bash
# Installs the peers of the field, kshutdown and qshutdown (Debian packages),
# where they are missing, and runs the start-up benchmark with them beside
# quorvel and the bare Qt window. Installing needs root or sudo.
#
#   bench/peers.sh [path/to/quorvel] [runs]
#
# Not part of the test run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
peers=(kshutdown qshutdown)
missing=()
for p in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "Installiere: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

exec "$here/startup.sh" "${1:-$here/../build/bin/quorvel}" "${2:-9}" /usr/bin/kshutdown /usr/bin/qshutdown
