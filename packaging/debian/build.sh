#!/usr/bin/env bash
# Builds the Debian package as a sponsor would, from the source release of the
# committed state (scripts/lib/source-tarball.sh, the orig tarball), and
# checks it: the source package, the binary package built by an ordinary user
# in a clean Debian root that holds only its Build-Depends (its unit tests run
# in dh_auto_test), lintian -EviIL +pedantic on the .dsc, the .changes and the
# .deb, the menu entry and AppStream data validated, the autopkgtests
# (debian/tests/) in that root, and then the package installed here with
# apt-get, the game played from the PATH by a new user who is not root, and
# everything removed again, the user included. Needs root (it asks sudo).
#
#   packaging/debian/build.sh [--no-tests] [--out DIR]
#
# --no-tests only builds the package, in the clean root, without its tests;
# without root it builds it on this machine's own packages instead. --out
# puts it in DIR (build-debian/ by default). The last line is the package's
# path (scripts/lib/package-options.sh). --build-only DIR, as before, is
# --no-tests --out DIR. The clean root is made once (a tar kept a day in
# build-debian/roots/) and unpacked afresh for every build.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
package=quorbellinax
source scripts/lib/package-options.sh
source scripts/lib/step.sh
if [ "${1:-}" = --build-only ]; then
  [ $# -eq 2 ] || { echo "usage: $0 [--no-tests] [--out DIR] | --build-only DIR" >&2; exit 2; }
  set -- --no-tests --out "$2"
fi
packageOptions build-debian "$@"
[ ${#packageArgs[@]} -eq 0 ] || { echo "usage: $0 [--no-tests] [--out DIR]" >&2; exit 2; }

if [ "$runTests" = yes ] && [ "$(id -u)" -ne 0 ]; then
  exec sudo QUORBELLINAX_JOBS="$buildJobs" bash "$repo/packaging/debian/build.sh" "$@"
fi
bash scripts/setup.sh
source packaging/debian/clean-root.sh

version=$(bash scripts/lib/project-version.sh)
logs=$repo/build-debian/logs
rm -rf "$logs"
mkdir -p "$logs"
player=quorbellinax-ci-$$
apt_get=(apt-get -o DPkg::Lock::Timeout=900 -y -q)
export DEBIAN_FRONTEND=noninteractive

# Installed, or removed with its configuration left: anything but unknown to dpkg.
package_present() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ -n "$status" ] && [ "$status" != not-installed ]
}

if [ "$runTests" = yes ] && package_present; then
  echo "$package is already installed here; remove it first (apt-get purge $package)." >&2
  exit 1
fi

work=$(mktemp -d /tmp/quorbellinax-package-XXXXXX)
installed=no
cleanup() {
  leaveCleanRoot
  if [ "$installed" = yes ]; then "${apt_get[@]}" purge "$package" >/dev/null || true; fi
  if id "$player" >/dev/null 2>&1; then userdel --remove "$player" 2>/dev/null || true; fi
  # Never remove through a mount that would not go.
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    echo "build.sh: something is still mounted under $work; it is left there" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

# sourcePackage: the release's tarball as the orig tarball, unpacked into
# WORK/quorbellinax-<version> (outside git), and the source package built from it.
sourcePackage() {
  local tarball
  tarball=$(bash scripts/lib/source-tarball.sh "$work/release") &&
    cp "$tarball" "$work/${package}_$version.orig.tar.xz" &&
    tar -xf "$tarball" -C "$work" &&
    source_dir=$work/$package-$version &&
    debVersion=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version) &&
    (cd "$work" && dpkg-source --build "$package-$version") &&
    dsc=$work/${package}_$debVersion.dsc &&
    [ -f "$dsc" ]
}

# What dpkg-buildpackage is told: the jobs, and no tests with --no-tests.
buildOptions="parallel=$buildJobs"
buildProfiles=
if [ "$runTests" = no ]; then
  buildOptions="nocheck $buildOptions"
  buildProfiles=nocheck
fi

# binaryInCleanRoot: the binary package built from the source package by an
# ordinary user in a fresh copy of the clean root, at a fixed path
# (/build), its results copied back to WORK.
binaryInCleanRoot() {
  enterCleanRoot "$work/root" &&
    mkdir "$cleanRoot/build" &&
    cp "$dsc" "$work/${package}_$version.orig.tar.xz" "$work/${package}_$debVersion.debian.tar.xz" \
      "$cleanRoot/build/" &&
    inCleanRoot root "chown -R $cleanRootBuilder:$cleanRootBuilder /build" &&
    inCleanRoot "$cleanRootBuilder" "cd /build && dpkg-source -x $(basename "$dsc") &&
      cd $package-$version && DEB_BUILD_OPTIONS='$buildOptions' DEB_BUILD_PROFILES='$buildProfiles' \
      dpkg-buildpackage -us -uc -b" &&
    cp "$cleanRoot/build/"*.deb "$cleanRoot/build/"*.changes "$cleanRoot/build/"*.buildinfo "$work/"
}

# binaryHere: without root, the binary package built on this machine's packages.
binaryHere() {
  (cd "$source_dir" && DEB_BUILD_OPTIONS="$buildOptions" DEB_BUILD_PROFILES="$buildProfiles" \
    dpkg-buildpackage -us -uc -b)
}

step --log "$logs/source.log" "the source package from the source release" sourcePackage
if [ "$(id -u)" -eq 0 ]; then
  step --log "$logs/root.log" "the clean root (Build-Depends only)" \
    cleanRootImage "$repo/build-debian/roots" "$source_dir/debian"
  tail -1 "$logs/root.log"
  step --log "$logs/binary.log" "the binary package in the clean root" binaryInCleanRoot
else
  echo "build.sh: not root, so the package is built on this machine's packages, not in a clean root" >&2
  step --log "$logs/binary.log" "the binary package" binaryHere
fi
debs=("$work"/"$package"_*.deb)
deb=${debs[0]}
changes=$work/${package}_${debVersion}_amd64.changes
echo "built $(basename "$deb")"
if [ "$runTests" = no ]; then
  leaveCleanRoot
  packageDone "$deb"
  exit 0
fi
# dh_auto_test's summary.
grep -E 'tests passed|tests failed out of' "$logs/binary.log"

lintianTags() {
  local status=0
  lintian -EviIL +pedantic --fail-on error,warning "$dsc" "$changes" "$deb" >"$logs/lintian.txt" 2>&1 ||
    status=$?
  grep -E '^[EWIPXO]: ' "$logs/lintian.txt" | sort -u || true
  return "$status"
}
step "lintian -EviIL +pedantic" lintianTags

echo "== the files for the desktop"
dpkg-deb -x "$deb" "$work/files"
desktop-file-validate "$work/files/usr/share/applications/$package.desktop"
appstreamcli validate-tree --no-net "$work/files"
# One version everywhere: the project's, the changelog's (with Debian's
# revision), the AppStream release's, the manual page's.
if [ "$(dpkg-deb -f "$deb" Version)" != "$debVersion" ] || [ "${debVersion%-*}" != "$version" ]; then
  echo "the package's version $(dpkg-deb -f "$deb" Version) is not $version with Debian's revision" >&2
  exit 1
fi
grep -q "<release version=\"$version\"" "$work"/files/usr/share/metainfo/*.metainfo.xml
zcat "$work/files/usr/share/man/man6/$package.6.gz" | grep -q "^\.TH .*\"$package $version\""
if [ -n "$(dpkg-deb -c "$deb" | grep ' ./usr/bin/')" ]; then
  echo "the package puts something in /usr/bin" >&2
  exit 1
fi

# The root's package lists were left out of its tar; the tests' Depends need them.
step --log "$logs/autopkgtest.log" "the package lists in the clean root" inCleanRoot root "apt-get -q update"
step --log "$logs/autopkgtest.log" "the autopkgtests in the clean root" \
  autopkgtest --output-dir "$work/autopkgtest" "$deb" "$dsc" -- chroot "$cleanRoot"
sed -n '/@@@ summary$/,/^autopkgtest /{/^autopkgtest /d;p}' "$logs/autopkgtest.log"
leaveCleanRoot

echo "== a run folder built from the same source release, for the first picture"
cmake -S "$source_dir" -B "$work/reference" -DQUORBELLINAX_TESTS=OFF >/dev/null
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
  PYTHONPATH="$source_dir" /usr/bin/python3 -B -m tests.debian.installed_game_test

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
