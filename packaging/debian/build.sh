#!/usr/bin/env bash
# Builds the Debian package from a clean clone of this repository's committed
# state and checks it as a player would meet it: lintian, the menu entry and
# AppStream data validated, the package installed with apt-get, the game
# played from the PATH by a new user who is not root, and everything removed
# again, the user included. Needs root (it asks sudo when not run as root).
#
#   packaging/debian/build.sh [--no-tests] [--out DIR]
#
# --no-tests only builds the package (no root needed); --out puts it in DIR
# (build-debian/ by default). The last line is the package's path
# (scripts/lib/package-options.sh). --build-only DIR, as before, is
# --no-tests --out DIR.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
package=quorbellinax
source scripts/lib/package-options.sh
if [ "${1:-}" = --build-only ]; then
  [ $# -eq 2 ] || { echo "usage: $0 [--no-tests] [--out DIR] | --build-only DIR" >&2; exit 2; }
  set -- --no-tests --out "$2"
fi
packageOptions build-debian "$@"
[ ${#packageArgs[@]} -eq 0 ] || { echo "usage: $0 [--no-tests] [--out DIR]" >&2; exit 2; }

# buildPackage WORK: the package built from a clean clone of the committed
# state in WORK/src, into WORK; Debian's tools date it by the changelog's top
# entry (SOURCE_DATE_EPOCH) and keep build paths out of it.
buildPackage() {
  local work=$1
  git clone -q "$repo" "$work/src"
  (cd "$work/src" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || {
    tail -40 "$work/build.log"
    exit 1
  }
}

if [ "$runTests" = no ]; then
  bash scripts/setup.sh
  work=$(mktemp -d /tmp/quorbellinax-package-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  buildPackage "$work"
  debs=("$work"/"$package"_*.deb)
  packageDone "${debs[0]}"
  exit 0
fi

[ "$(id -u)" -eq 0 ] || exec sudo QUORBELLINAX_JOBS="$buildJobs" bash "$(pwd)/packaging/debian/build.sh" "$@"
bash scripts/setup.sh

player=quorbellinax-ci-$$
apt_get=(apt-get -o DPkg::Lock::Timeout=900 -y -q)
export DEBIAN_FRONTEND=noninteractive

# Installed, or removed with its configuration left: anything but unknown to dpkg.
package_present() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ -n "$status" ] && [ "$status" != not-installed ]
}

if package_present; then
  echo "$package is already installed here; remove it first (apt-get purge $package)." >&2
  exit 1
fi

work=$(mktemp -d /tmp/quorbellinax-package-XXXXXX)
installed=no
cleanup() {
  if [ "$installed" = yes ]; then "${apt_get[@]}" purge "$package" >/dev/null || true; fi
  if id "$player" >/dev/null 2>&1; then userdel --remove "$player" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

echo "== building the package from a clean clone"
buildPackage "$work"
debs=("$work"/"$package"_*.deb)
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "built $(basename "$deb")"

echo "== lintian"
lintian_status=0
lintian --fail-on error,warning --info "$work"/*.changes >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ]

echo "== the files for the desktop"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/$package.desktop"
appstreamcli validate-tree --no-net "$work/root"
# One version everywhere: the changelog's, the AppStream release's, the manual page's.
grep -q "<release version=\"$version\"" "$work"/root/usr/share/metainfo/*.metainfo.xml
zcat "$work/root/usr/share/man/man6/$package.6.gz" | grep -q "^\.TH .*\"$package $version\""
if [ -n "$(dpkg-deb -c "$deb" | grep ' ./usr/bin/')" ]; then
  echo "the package puts something in /usr/bin" >&2
  exit 1
fi

echo "== a run folder built from the same clone, for the first picture"
cmake -S "$work/src" -B "$work/reference" -DQUORBELLINAX_TESTS=OFF >/dev/null
cmake --build "$work/reference" -j "$buildJobs" --target quorbellinax font >/dev/null

echo "== installing it with apt-get"
installed=yes
"${apt_get[@]}" install "$deb" >/dev/null
useradd --create-home --user-group --shell /bin/sh "$player"
as_player=(setpriv --reuid="$player" --regid="$player" --init-groups --reset-env -- /bin/sh -lc)
[ "$("${as_player[@]}" 'command -v quorbellinax')" = /usr/games/quorbellinax ]
[ "$("${as_player[@]}" 'quorbellinax --version')" = "$package $version" ]

echo "== playing it as $player"
# The launcher plays on sdl12-compat where it is installed, as scripts/setup.sh
# installs it: the run folder's game, the reference, runs on it too.
source scripts/lib/sdl-library.sh
LD_LIBRARY_PATH=$SDL12_COMPAT_DIR \
  QUORBELLINAX_SDL12_COMPAT_DIR=$SDL12_COMPAT_DIR \
  QUORBELLINAX_PLAYER=$player \
  QUORBELLINAX_PROGRAM="$work/reference/run/quorbellinax" \
  QUORBELLINAX_FONT="$work/reference/run/font.ttf" \
  PYTHONPATH="$work/src" /usr/bin/python3 -B -m tests.debian.installed_game_test

echo "== removing it"
"${apt_get[@]}" purge "$package" >/dev/null
installed=no
# (userdel notes the mail spool the player never had; the check below is what counts.)
userdel --remove "$player" 2>/dev/null
if package_present || [ -e /usr/games/$package ] || [ -e /usr/libexec/$package ] || id "$player" >/dev/null 2>&1; then
  echo "the package or its player is still here" >&2
  exit 1
fi
echo "The package $(basename "$deb") passed every check in $SECONDS s."
packageDone "$deb"
