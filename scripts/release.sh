#!/usr/bin/env bash
# Builds every download of the committed state into dist/<version>/, with
# SHA256SUMS over them and a README saying what each one is for. It runs no
# test (CI does), and refuses a checkout with uncommitted changes, so that a
# download is always that of a commit. Every archive is dated by the last
# commit (SOURCE_DATE_EPOCH), so that two builds of a commit give the same bytes.
#
#   scripts/release.sh
#
# The GP2X's SD-card zip needs the GP2X's own toolchain (docs/gp2x.md),
# which no Debian package holds: GP2X_TOOLCHAIN_PREFIX and GP2X_SDL_ROOT
# name it as for cmake/toolchains/gp2x.toolchain.cmake, the Open2x folder by default. Without
# it that zip is left out, and the README says so.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "$(git status --porcelain)" ]; then
  echo "release.sh: the checkout has uncommitted changes; commit or stash them first:" >&2
  git status --short >&2
  exit 1
fi

version=$(bash scripts/lib/project-version.sh)
commit=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
dist=$PWD/dist/$version
rm -rf "$dist"
mkdir -p "$dist"

# step NAME COMMAND...: a target's build, its output kept in dist/build.log.
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@" >>"$PWD/dist/build.log" 2>&1; then
    echo "release.sh: $name failed; the end of dist/build.log:" >&2
    tail -30 "$PWD/dist/build.log" >&2
    exit 1
  fi
}
: >dist/build.log

step "the Debian package" bash packaging/debian/build.sh --build-only "$dist"
step "the PortMaster port" bash packaging/portmaster/build.sh --no-tests
cp build-port/quorbellinax.zip "$dist/quorbellinax.zip"
step "the Windows zip" bash packaging/windows/build.sh --no-tests
cp build-windows/quorbellinax-windows.zip "$dist/quorbellinax-$version-windows.zip"
step "the site's zip" bash packaging/web/build.sh build
cp build-web/quorbellinax-web.zip "$dist/quorbellinax-$version-web.zip"

# The GP2X's card folder, built as docs/gp2x.md tells a GP2X owner to.
gp2x=quorbellinax-$version-gp2x-sdcard.zip
gp2xPrefix=${GP2X_TOOLCHAIN_PREFIX:-/opt/open2x/gcc-4.1.1-glibc-2.3.6/bin/arm-open2x-linux-}
if [ -x "${gp2xPrefix}g++" ]; then
  step "the GP2X's SD-card zip" cmake -S . -B build-release-gp2x \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/gp2x.toolchain.cmake -DGP2X_TOOLCHAIN_PREFIX="$gp2xPrefix" \
    ${GP2X_SDL_ROOT:+-DGP2X_SDL_ROOT="$GP2X_SDL_ROOT"}
  step "the GP2X's SD-card zip" cmake --build build-release-gp2x --target gp2x_card
  cp build-release-gp2x/quorbellinax-gp2x.zip "$dist/$gp2x"
  gp2xEntry="$gp2x
    The GP2X (F100, F200): unzip onto the SD card and start Quorbellinax
    from the menu."
else
  echo "== the GP2X's SD-card zip: left out, as ${gp2xPrefix}g++ is not installed (docs/gp2x.md)"
  gp2xEntry="(No SD-card zip for the GP2X: this release was built without the GP2X's toolchain.)"
fi

deb=$(cd "$dist" && ls quorbellinax_*.deb)
cat >"$dist/README" <<README
Quorbellinax $version, built from commit $commit.

$deb
    Debian 12 and later: sudo apt install ./$deb, then start
    Quorbellinax from the menu or quorbellinax from a terminal.
quorbellinax.zip
    Today's Linux handhelds (PortMaster, arm64 and armhf): unzip into the
    device's ports folder and start Quorbellinax.sh.
quorbellinax-$version-windows.zip
    Windows 10 and 11 (64-bit): unzip anywhere and start quorbellinax.exe.
quorbellinax-$version-web.zip
    Web browsers: put its files on any static web host, or upload it to a web
    game store; index.html is at its root.
$gp2xEntry
SHA256SUMS
    The SHA-256 of every file above: sha256sum -c SHA256SUMS
README
(cd "$dist" && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "Every download of $version is in $dist:"
cat "$dist/SHA256SUMS"
