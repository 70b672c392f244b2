#!/usr/bin/env bash
# Installs what is missing, builds the game and every test with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/, and runs the whole test suite
# there: any invalid memory access, undefined behaviour or leak fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
bash scripts/setup.sh

# Exported before the build too: test discovery runs the test programs.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the system's libraries only; see the file for why. Some tests run
# the game as the user nobody, who must be able to read the file wherever this
# checkout is, so they get a readable copy of it.
suppressions=$(mktemp /tmp/quorbellinax-lsan-XXXXXX)
trap 'rm -f "$suppressions"' EXIT
cp scripts/lsan-suppressions.txt "$suppressions"
chmod 644 "$suppressions"
export LSAN_OPTIONS=suppressions=$suppressions:print_suppressions=0

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$buildJobs"
cd build-asan
ctest --output-on-failure -j "$buildJobs"
