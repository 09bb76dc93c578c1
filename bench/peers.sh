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
bash "$here/../tools/deps.sh" kshutdown qshutdown

exec "$here/startup.sh" "${1:-$here/../build/bin/quorvel}" "${2:-9}" /usr/bin/kshutdown /usr/bin/qshutdown
