# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # sets what the benchmark scripts read, reads their $work and sets their failed
# Sourced by the benchmark scripts (x86-64 and ARM): the budgets, how many
# frames and mazes a count covers, callgrind's count, and how a count compares
# with its baseline and with the GP2X's frame. Needs $work, a scratch folder.

# A frame may cost this many times the same library calls alone; a maze of
# 63 × 47 this many times its floor (the grid reset and the same rand() draws).
frameBudget=1.05
generatorBudget=2.00
# Frames per counted run: a screen run also holds the screen's entry, so each
# figure is the difference between runs of 2 × frames and of frames.
frames=10
mazes=20

# callgrindCount PROGRAM ARGUMENTS...: the instructions callgrind counts inside
# measuredWork for one run; a failed run shows its output and ends the script.
callgrindCount() {
  if ! valgrind --tool=callgrind --toggle-collect=measuredWork \
    --callgrind-out-file="$work/callgrind.out" "$@" >"$work/run.log" 2>&1; then
    echo "$* failed:" >&2
    cat "$work/run.log" >&2
    exit 1
  fi
  awk '/^totals:/ { print $2 }' "$work/callgrind.out"
}

# perFrameOf COUNTER ARGUMENTS...: what COUNTER ARGUMENTS... FRAMES counts for
# one frame, the run's start-up and the screen's entry left out.
perFrameOf() {
  local once twice
  once=$("$@" "$frames")
  twice=$("$@" $((2 * frames)))
  echo $(((twice - once) / frames))
}

# ratio OURS BASELINE: three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# share COUNT: instructions as a share of the GP2X's 3.3 million cycles per frame.
share() { awk -v n="$1" 'BEGIN { printf "%.0f%%", 100 * n / 3300000 }'; }

# verdict RATIO BUDGET: "ok" or "MISSED"; nothing for a budget of "-", which is
# shown without being checked.
verdict() {
  [ "$2" = "-" ] && return 0
  if awk -v r="$1" -v b="$2" 'BEGIN { exit !(r <= b) }'; then echo ok; else echo MISSED; fi
}

# judge OURS BASELINE BUDGET: sets ratioText and verdictText for a table row; a
# missed budget sets failed=1.
judge() {
  ratioText=$(ratio "$1" "$2")
  verdictText=$(verdict "$ratioText" "$3")
  [ "$verdictText" != MISSED ] || failed=1
}
