# shellcheck shell=bash
# The options every packaging/<target>/build.sh takes, sourced by each:
#
#   packaging/<target>/build.sh [--no-tests] [--out DIR]
#
#   --no-tests  build the download only, and run no test
#   --out DIR   put the download in DIR (made when missing); each target has a
#               folder of its own under the checkout by default, never build/
#
# The last line a script prints on standard output is its download's absolute
# path (packageDone). The jobs of its builds are scripts/lib/jobs.sh's.
#
#   packageOptions DEFAULT-OUT "$@"   sets runTests (yes or no), out (an
#                                     absolute folder, made) and packageArgs
#                                     (the arguments left: a target's own)
# shellcheck source=scripts/lib/jobs.sh
source "$(dirname "${BASH_SOURCE[0]}")/jobs.sh"

# shellcheck disable=SC2034 # runTests is read by the script that sources this
packageOptions() {
  local usage="usage: $0 [--no-tests] [--out DIR]"
  out=$1
  shift
  runTests=yes
  packageArgs=()
  while [ $# -gt 0 ]; do
    case $1 in
      --no-tests) runTests=no ;;
      --out)
        [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
        out=$2
        shift
        ;;
      --out=*) out=${1#--out=} ;;
      -h | --help)
        echo "$usage"
        exit 0
        ;;
      -*)
        echo "$0: unknown option $1; $usage" >&2
        exit 2
        ;;
      *) packageArgs+=("$1") ;;
    esac
    shift
  done
  mkdir -p "$out"
  out=$(realpath "$out")
}

# packageDone FILE: puts FILE in the download folder (unless it is there) and
# prints its absolute path, the script's last line.
packageDone() {
  local file
  file=$(realpath "$1")
  if [ "$(dirname "$file")" != "$out" ]; then
    cp "$file" "$out/"
    file=$out/$(basename "$file")
  fi
  echo "$file"
}
