# shellcheck shell=bash
# One step of a script, and how long it took: CI's steps, the release's
# downloads, a library's build. Sourced by the scripts, from anywhere.
#
#   step NAME COMMAND...              the step's output shown as it goes
#   step --log FILE NAME COMMAND...   its output appended to FILE, and the end
#                                     of FILE shown when it fails
#
# It prints "== NAME" before and "== NAME passed in N s" after; a failed step
# ends the script with the command's status. The command runs as the condition
# of an if, where errexit does not hold: a function given as COMMAND chains its
# commands with && (a script run with bash keeps its own set -e).

step() {
  local log='' name started=$SECONDS status=0
  if [ "$1" = --log ]; then
    log=$2
    shift 2
  fi
  name=$1
  shift
  echo "== $name"
  if [ -z "$log" ]; then
    "$@" || status=$?
  else
    "$@" >>"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    if [ -n "$log" ]; then
      tail -40 "$log" >&2
      echo "== $name failed (status $status); the whole log is $log" >&2
    else
      echo "== $name failed (status $status)" >&2
    fi
    exit "$status"
  fi
  echo "== $name passed in $((SECONDS - started)) s"
}
