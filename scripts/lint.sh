#!/usr/bin/env bash
# Checks every shell script of the repository with Debian's shellcheck: no
# error and no warning. The scripts are the committed files named *.sh, those
# whose first line starts a shell (.ci/run, the launchers), and the Debian
# launcher's template with its @VARS@ filled in as CMake fills them.
#
#   scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh shellcheck

# shellScripts: the committed shell scripts, one a line.
shellScripts() {
  local file
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    case $file in
      *.in) continue ;;
      *.sh) echo "$file" ;;
      *) head -n1 "$file" | grep -Eq '^#!.*[/ ](sh|bash|dash|ash)( |$)' && echo "$file" ;;
    esac
  done
}

mapfile -t scripts < <(shellScripts)
templates=$(mktemp -d)
trap 'rm -rf "$templates"' EXIT
# The template's values are quoted strings: any path stands for them.
mkdir -p "$templates/packaging/debian"
sed 's/@[A-Z0-9_]*@/\/usr\/share\/filled-in/g' packaging/debian/quorbellinax.in \
  >"$templates/packaging/debian/quorbellinax"
# From the top, where the scripts' own `source scripts/lib/...` lines point.
shellcheck --external-sources --severity=warning "${scripts[@]}" \
  "$templates/packaging/debian/quorbellinax"
echo "shellcheck: ${#scripts[@]} scripts and 1 template, no error and no warning"
