#!/usr/bin/env bash
# Installs what is missing, builds the soak test in build-reliability/ and runs a
# scripted session of it (MEMCHECK_EVENTS button events, 30000 by default: every
# screen, several games, on the LCD and the TV output) under valgrind's memcheck.
# Any invalid access, use of uninitialised memory or leak fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
bash scripts/setup.sh

cmake -S . -B build-reliability -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-reliability -j "$buildJobs" --target soak_test

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export QUORBELLINAX_SOAK_EVENTS=${MEMCHECK_EVENTS:-30000}
# Memory still reachable at exit is the libraries' own, kept until the process
# ends; every block that nothing points to any more is a leak.
valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  --track-origins=yes \
  build-reliability/tests/soak_test
