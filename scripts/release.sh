#!/usr/bin/env bash
# Builds every download of the committed state into dist/<version>/, and its
# source release (quorbellinax-<version>.tar.xz, scripts/lib/source-tarball.sh),
# with SHA256SUMS over them and a README saying what each one is for. It runs no
# test (CI does), and refuses a checkout with uncommitted changes, so that a
# download is always that of a commit. Every archive is dated by the last
# commit (SOURCE_DATE_EPOCH), so that two builds of a commit give the same bytes.
#
#   scripts/release.sh
#
# Each download comes from its target's packaging/<target>/build.sh
# --no-tests, whose last line is its path; any other file it puts in its
# --out folder is a further download (the port's Linux download). The GP2X's SD-card zip needs the
# GP2X's own toolchain (docs/gp2x.md), which no Debian package holds; without
# it, packaging/gp2x/build.sh makes none, that zip is left out, and the README
# says so. A target may say what its downloads are for in the README in
# packaging/<target>/release-readme.txt, with @VERSION@ for the version.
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

source scripts/lib/step.sh
log=$PWD/dist/build.log
: >"$log"
staging=$PWD/dist/staging
rm -rf "$staging"

# releaseName TARGET FILE: the download's name in the release.
releaseName() {
  case $1 in
    windows | web) echo "quorbellinax-$version-$1.zip" ;;
    gp2x) echo "quorbellinax-$version-gp2x-sdcard.zip" ;;
    # The package's own name carries Debian's revision (1.0.0-1); the
    # release's keeps the project's version alone, as it always has.
    debian) echo "quorbellinax_${version}_amd64.deb" ;;
    *) basename "$2" ;;
  esac
}

# packageTarget TARGET: the target's download, built into the staging folder;
# its standard output kept apart too, for the last line.
packageTarget() {
  bash "packaging/$1/build.sh" --no-tests --out "$staging/$1" | tee "$staging/$1.stdout"
}

step --log "$log" "the source release" bash scripts/lib/source-tarball.sh "$dist"
sourceRelease=quorbellinax-$version.tar.xz

gp2xEntry="(No SD-card zip for the GP2X: this release was built without the GP2X's toolchain.)"
for script in packaging/*/build.sh; do
  target=$(basename "$(dirname "$script")")
  mkdir -p "$staging/$target"
  step --log "$log" "the $target download" packageTarget "$target"
  download=$(tail -1 "$staging/$target.stdout")
  if [ -z "$download" ] || [ ! -f "$download" ]; then
    [ "$target" = gp2x ] || { echo "release.sh: packaging/$target/build.sh made no download" >&2; exit 1; }
    echo "== the GP2X's SD-card zip: left out ($(tail -1 "$log"))"
    continue
  fi
  cp "$download" "$dist/$(releaseName "$target" "$download")"
  # A target's further downloads beside its own (the port's Linux download)
  # keep the names they were given.
  for extra in "$staging/$target"/*; do
    [ ! -f "$extra" ] || [ "$extra" -ef "$download" ] || cp "$extra" "$dist/"
  done
  if [ "$target" = gp2x ]; then
    gp2xEntry="$(releaseName gp2x "$download")
    The GP2X (F100, F200): unzip onto the SD card and start Quorbellinax
    from the menu."
  fi
done
rm -rf "$staging"

# targetEntries: the README's entries that the targets keep beside their scripts.
targetEntries() {
  local entry
  for entry in packaging/*/release-readme.txt; do
    if [ -f "$entry" ]; then sed "s/@VERSION@/$version/g" "$entry"; fi
  done
}

debs=("$dist"/quorbellinax_*.deb)
deb=$(basename "${debs[0]}")
cat >"$dist/README" <<README
Quorbellinax $version, built from commit $commit.

$sourceRelease
    The source of this release, for building it and for distributions to
    package: tar xf $sourceRelease, then see README.md in it.
$deb
    Debian 12 and later: sudo apt install ./$deb, then start
    Quorbellinax from the menu or quorbellinax from a terminal.
quorbellinax.zip
    Today's Linux handhelds (PortMaster, aarch64, armhf and x86_64): unzip
    into the device's ports folder and start Quorbellinax.sh.
quorbellinax-$version-linux-x86_64.tar.gz
    Any Linux desktop on x86-64, and the Steam Deck: unpack anywhere and
    start quorbellinax.sh.
quorbellinax-$version-windows.zip
    Windows 10 and 11 (64-bit): unzip anywhere and start quorbellinax.exe.
quorbellinax-$version-web.zip
    Web browsers: put its files on any static web host, or upload it to a web
    game store; index.html is at its root.
$gp2xEntry
$(targetEntries)
SHA256SUMS
    The SHA-256 of every file above: sha256sum -c SHA256SUMS
README
(cd "$dist" && sha256sum -- "$sourceRelease" *.deb *.zip *.tar.gz >SHA256SUMS)
echo "Every download of $version is in $dist:"
cat "$dist/SHA256SUMS"
