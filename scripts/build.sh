#!/usr/bin/env bash
# Installs what is missing, then configures and builds the game and its tests in build/
# (the tests are switched on again after scripts/run.sh built the game alone there).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_TESTS=ON "$@" >/dev/null
cmake --build build -j "$buildJobs"
