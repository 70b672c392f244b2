#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in build/run/, where
# it finds ./font.ttf and keeps ./settings.dat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: DISPLAY is not set, so the game has no window to open." >&2
  echo "Run this from a desktop session (or over ssh -X)." >&2
  exit 1
fi
cd build/run
exec ./quorbellinax
