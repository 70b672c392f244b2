#!/usr/bin/env bash
# Installs what building and playing need, builds the game alone (no tests) and
# starts it in build/run/, where it finds ./font.ttf and keeps ./settings.dat.
# Without a display it plays a short game in a virtual X server instead and
# leaves it as build/demo.gif. It plays on sdl12-compat; SDL_LIBRARY=classic
# plays on classic SDL 1.2.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
if [ -z "${DISPLAY:-}" ]; then
  # The headless demo: a virtual X server, key presses, and its screenshots
  # turned into an animated picture.
  bash scripts/setup.sh --play xvfb xauth xdotool imagemagick python3-xlib
else
  bash scripts/setup.sh --play
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build build -j "$buildJobs" --target quorbellinax font
source scripts/lib/sdl-library.sh
if [ "${SDL_LIBRARY:-compat}" != classic ]; then
  export LD_LIBRARY_PATH="$SDL12_COMPAT_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): playing a short game in a virtual X server."
  /usr/bin/python3 -B -m tests.e2e.showcase demo build/run build/demo.gif
  echo "Watch it in $(pwd)/build/demo.gif; run this from a desktop session to play."
  exit 0
fi
cd build/run
exec ./quorbellinax
