#!/usr/bin/env bash
# Bare device roots for the port's test: Debian's C and C++ libraries and SDL2
# of one architecture and release, with what they need and nothing else: what
# the port may count on. Sourced by packaging/portmaster/build.sh, from the checkout's top,
# after scripts/lib/private-apt.sh:
#
#   root=$(deviceRoot build-port/roots arm64 bullseye)

# unpackRoot CACHE ROOT PACKAGE=VERSION...: ROOT holds exactly the named
# versions of the packages, unpacked from CACHE; every other .deb in CACHE,
# such as one the archive has since replaced, is deleted, so that no two
# versions of a package are ever unpacked together. ROOT is made afresh only
# when the list changes.
unpackRoot() {
  local cache=$1 root=$2 entry version found wanted=() deb keep
  shift 2
  for entry in "$@"; do
    # A version's epoch colon is %3a in the file's name.
    version=${entry#*=}
    found=("$cache/${entry%%=*}_${version//:/%3a}_"*.deb)
    if [ ! -f "${found[0]}" ]; then
      echo "No $entry in $cache" >&2
      return 1
    fi
    wanted+=("${found[0]}")
  done
  for deb in "$cache"/*.deb; do
    keep=no
    for entry in "${wanted[@]}"; do [ "$deb" = "$entry" ] && keep=yes; done
    [ $keep = yes ] || rm -f "$deb"
  done
  if [ ! -f "$root/.packages" ] || ! printf '%s\n' "$@" | cmp -s - "$root/.packages"; then
    rm -rf "$root"
    mkdir -p "$root"
    for deb in "${wanted[@]}"; do dpkg-deb -x "$deb" "$root"; done
    printf '%s\n' "$@" >"$root/.packages"
  fi
}

# mergedUsr ROOT: /lib, /lib64, /bin and /sbin as links into /usr, as on
# every system since Debian 12, whose newer packages (Debian 13's) no longer
# hold their files outside /usr.
mergedUsr() {
  local folder
  for folder in lib lib64 bin sbin; do
    if [ ! -e "$1/$folder" ] && [ -d "$1/usr/$folder" ]; then ln -s "usr/$folder" "$1/$folder"; fi
  done
}

# deviceRoot FOLDER ARCH SUITE: prints the folder of the root of ARCH on the
# Debian release SUITE, made in FOLDER/SUITE-ARCH/ with the newest version of
# each package that the release's index names.
deviceRoot() {
  local work=$1/$3-$2 chosen
  local packages=(libc6 libstdc++6 libsdl2-2.0-0)
  privateApt "$work/apt" "$2" "$3"
  privateAptUpdate
  aptGet install -y --download-only --no-install-recommends "${packages[@]}" >"$work/download.log"
  # What apt chose, as "package=version": one version of each.
  chosen=$(aptGet install -s --no-install-recommends "${packages[@]}" |
    awk '$1 == "Inst" { sub(/^\(/, "", $3); print $2 "=" $3 }')
  # shellcheck disable=SC2086
  unpackRoot "$work/apt/archives" "$work/root" $chosen
  mergedUsr "$work/root"
  echo "$work/root"
}
