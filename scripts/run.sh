#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in build/run/, where
# it finds ./font.ttf and keeps ./settings.dat. Without a display it plays a
# short game in a virtual X server instead and leaves it as build/demo.gif.
# It plays on sdl12-compat; SDL_LIBRARY=classic plays on classic SDL 1.2.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
source scripts/sdl-library.sh
if [ "${SDL_LIBRARY:-compat}" != classic ]; then
  export LD_LIBRARY_PATH="$SDL12_COMPAT_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): playing a short game in a virtual X server."
  /usr/bin/python3 -B tests/e2e/showcase.py demo build/run build/demo.gif
  echo "Watch it in $(pwd)/build/demo.gif; run this from a desktop session to play."
  exit 0
fi
cd build/run
exec ./quorbellinax
