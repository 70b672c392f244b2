# shellcheck shell=bash
# A clean Debian root of the machine's own release that holds the package's
# Build-Depends and nothing else (mmdebstrap's buildd variant, from the
# machine's own apt sources), where the package is built by an ordinary user
# and its autopkgtests run. Sourced by packaging/debian/build.sh, as root:
#
#   cleanRootImage CACHE-DIR DEBIAN-DIR   makes the root once, as a tar in CACHE-DIR
#                                         (kept a day, while the sources and the
#                                         Build-Depends stay the same), and sets
#                                         cleanRootTar to it
#   enterCleanRoot FOLDER                 unpacks it into FOLDER and mounts what a
#                                         build and apt need there
#   leaveCleanRoot                        unmounts them again (also on exit)
#   inCleanRoot USER COMMAND              runs the shell COMMAND there as USER
# shellcheck source=scripts/lib/private-apt.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/private-apt.sh"

cleanRootMounts=(proc sys dev dev/pts dev/shm)
cleanRoot=
# The ordinary user the package is built as, in the root.
cleanRootBuilder=builder

cleanRootImage() {
  local cache=$1 debian=$2 suite key sources
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  sources=$(debianSources | grep '^deb ')
  key=$({
    echo "$sources"
    sed -n '/^Build-Depends:/,/^[^ ]/p' "$debian/control"
  } | sha256sum | cut -c1-16)
  mkdir -p "$cache"
  cleanRootTar=$cache/$suite-buildd-$key.tar
  if [ -n "$(find "$cache" -maxdepth 1 -name "$(basename "$cleanRootTar")" -mtime -1 -print -quit)" ]; then
    echo "the clean root: $cleanRootTar, made $(stat -c %y "$cleanRootTar" | cut -d. -f1)"
    return
  fi
  rm -f "$cache"/*.tar
  local started=$SECONDS
  # apt-get build-dep reads the Build-Depends from the package's own control
  # file, with every build profile's (the tests' among them).
  echo "$sources" | mmdebstrap --quiet --variant=buildd \
    --customize-hook='mkdir -p "$1/tmp/package/debian"' \
    --customize-hook="copy-in $debian/control $debian/changelog /tmp/package/debian" \
    --customize-hook='chroot "$1" apt-get -q -y --no-install-recommends build-dep /tmp/package' \
    --customize-hook='rm -rf "$1/tmp/package"' \
    --customize-hook='chroot "$1" apt-get clean' \
    --customize-hook="chroot \"\$1\" useradd --create-home --user-group $cleanRootBuilder" \
    --format=tar "$suite" "$cleanRootTar.part" - >"$cache/mmdebstrap.log" 2>&1 || {
    tail -40 "$cache/mmdebstrap.log" >&2
    return 1
  }
  mv "$cleanRootTar.part" "$cleanRootTar"
  echo "the clean root: made in $((SECONDS - started)) s ($(du -h "$cleanRootTar" | cut -f1)), $cleanRootTar"
}

enterCleanRoot() {
  cleanRoot=$1
  mkdir -p "$cleanRoot"
  tar -xf "$cleanRootTar" -C "$cleanRoot" --numeric-owner
  local folder
  for folder in "${cleanRootMounts[@]}"; do
    mkdir -p "$cleanRoot/$folder"
    mount --bind "/$folder" "$cleanRoot/$folder"
  done
  cp /etc/resolv.conf "$cleanRoot/etc/resolv.conf"
}

# Never leaves a mount behind, so that removing the folder cannot reach the
# machine's own /dev or /proc.
leaveCleanRoot() {
  [ -n "$cleanRoot" ] || return 0
  local i
  for ((i = ${#cleanRootMounts[@]} - 1; i >= 0; i--)); do
    if mountpoint -q "$cleanRoot/${cleanRootMounts[$i]}"; then umount "$cleanRoot/${cleanRootMounts[$i]}"; fi
  done
}

inCleanRoot() {
  local user=$1 home=/root
  [ "$user" = root ] || home=/home/$user
  chroot --userspec="$user:$user" "$cleanRoot" /usr/bin/env -i HOME="$home" \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 /bin/sh -c "$2"
}
