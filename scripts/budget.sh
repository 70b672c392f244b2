# Sourced by the benchmark scripts: how an instruction count compares with its
# baseline, and with the handheld's frame.

# ratio OURS BASELINE: three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# share COUNT: instructions as a share of the handheld's 3.3 million cycles per frame.
share() { awk -v n="$1" 'BEGIN { printf "%.0f%%", 100 * n / 3300000 }'; }

# verdict RATIO BUDGET: "ok" or "MISSED"; nothing for a budget of "-", which is
# shown without being checked.
verdict() {
  [ "$2" = "-" ] && return 0
  if awk -v r="$1" -v b="$2" 'BEGIN { exit !(r <= b) }'; then echo ok; else echo MISSED; fi
}
