#!/usr/bin/env bash
# Prints the game's one version number, as CMakeLists.txt's project() sets it.
set -euo pipefail
sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt"
