# shellcheck shell=bash
# Debian's source of a package, fetched and unpacked in a build folder through
# the private apt of scripts/lib/private-apt.sh. Sourced by the scripts that build
# a library from source for a target Debian has no binaries for:
#
#   source scripts/lib/debian-source.sh
#   dir=$(debianSource build-libs/sources libsdl1.2)   # the unpacked tree
#   version=$(debianSourceVersion build-libs/sources libsdl1.2)
#
# Each package's .dsc and tarballs stay cached in FOLDER/PACKAGE/, and its tree
# is unpacked afresh only when the archive's version changes.
# shellcheck source=scripts/lib/private-apt.sh
source "$(dirname "${BASH_SOURCE[0]}")/private-apt.sh"

# debianSourceVersion FOLDER PACKAGE: the version the archive serves.
debianSourceVersion() {
  sourceApt "$1"
  aptGet source --print-uris --only-source "$2" 2>/dev/null |
    awk -v package="$2" '$2 ~ "^" package "_.*\\.dsc$" {
      sub("^" package "_", "", $2); sub(/\.dsc$/, "", $2); print $2 }' | tail -1
}

# sourceApt FOLDER: the private apt for source packages, in FOLDER/apt.
sourceApt() {
  privateApt "$1/apt" "$(dpkg --print-architecture)"
  privateAptUpdate
}

# debianSource FOLDER PACKAGE: prints the folder of the unpacked, patched source.
# Builds running side by side take turns on FOLDER: its private apt's lists
# and the unpacked trees are shared, and are rewritten while they are read.
debianSource() (
  local folder=$1 package=$2 version work tree turn
  mkdir -p "$folder"
  exec {turn}>"$folder/.turn"
  flock "$turn"
  sourceApt "$folder"
  version=$(debianSourceVersion "$folder" "$package")
  if [ -z "$version" ]; then
    echo "Debian's archive serves no source for $package" >&2
    return 1
  fi
  work=$folder/$package
  tree=$work/tree-$version
  if [ ! -f "$tree/.unpacked" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && aptGet source --download-only "$package=$version" >download.log 2>&1) || {
      cat "$work/download.log" >&2
      return 1
    }
    dpkg-source --no-check -x "$work"/*.dsc "$tree" >"$work/unpack.log"
    touch "$tree/.unpacked"
  fi
  realpath "$tree"
)
