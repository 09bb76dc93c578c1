#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program quorvel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Keine Anzeige gefunden (DISPLAY ist nicht gesetzt): quorvel braucht einen grafischen Desktop." >&2
  exit 1
fi
exec build/bin/quorvel
