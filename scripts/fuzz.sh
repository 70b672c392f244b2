#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets with clang in build-fuzz/ and
# runs them side by side, each for a bounded time (FUZZ_SECONDS, 60 by default)
# from the seed corpus in fuzz/corpus/. Inputs they find go to
# build-fuzz/corpus/, a failing input to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
bash scripts/setup.sh

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORBELLINAX_FUZZ=ON -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$buildJobs" --target settings_fuzz split_text_fuzz

seconds=${FUZZ_SECONDS:-60}
# Absolute paths: the settings target works in a folder of its own.
root=$PWD
mkdir -p build-fuzz/artifacts

fuzz() {
  local name=$1
  shift
  local corpus=$root/build-fuzz/corpus/$name log=$root/build-fuzz/$name.log
  mkdir -p "$corpus"
  echo "Fuzzing $name for $seconds s"
  if ! "$root/build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" \
      -artifact_prefix="$root/build-fuzz/artifacts/$name-" "$@" \
      "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "Fuzzing $name failed; the input is in build-fuzz/artifacts/" >&2
    return 1
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done)' "$log"
}

# Each fuzzer runs for a set time on one core: both at once, each reporting
# once both have ended.
fuzz settings -dict="$root/fuzz/settings.dict" >build-fuzz/settings.report 2>&1 &
settings=$!
# Long enough for a text that fills all 100 lines of 255 characters.
fuzz split_text -max_len=30000 >build-fuzz/split_text.report 2>&1 &
splitText=$!
failed=0
wait "$settings" || failed=1
wait "$splitText" || failed=1
cat build-fuzz/settings.report build-fuzz/split_text.report
exit "$failed"
