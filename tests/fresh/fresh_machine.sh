#!/usr/bin/env bash
# The README's two commands on a fresh Debian machine. A bare root of this
# machine's Debian release (apt and git, nothing of the game's), made with
# mmdebstrap from the machine's own apt sources, gets a clone of the
# committed state; inside it, as its root user would on a new machine,
# scripts/run.sh (without a display, so it plays the demo) and then
# scripts/test.sh must install all they need and pass. A step that works here
# only because something was installed by hand fails there.
#
#   tests/fresh/fresh_machine.sh      (as root; the root is kept in build-fresh/)
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_machine.sh makes a root and enters it with chroot: run it as root" >&2
  exit 1
fi
bash scripts/setup.sh --play mmdebstrap
source scripts/lib/private-apt.sh

root=$PWD/build-fresh/root
mounts=(proc sys dev dev/pts dev/shm)
unmountAll() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    if mountpoint -q "$root/${mounts[$i]}"; then umount "$root/${mounts[$i]}"; fi
  done
}
trap unmountAll EXIT
# Never delete through a mount left by an interrupted run.
unmountAll
rm -rf "$root"
mkdir -p "$root"

suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
echo "== a bare Debian $suite root in $root"
debianSources | grep '^deb ' |
  mmdebstrap --quiet --variant=apt --include=git "$suite" "$root" - >build-fresh/mmdebstrap.log 2>&1 ||
  { cat build-fresh/mmdebstrap.log >&2; exit 1; }
git clone -q "$PWD" "$root/root/quorbellinax"
for folder in "${mounts[@]}"; do mount --bind "/$folder" "$root/$folder"; done
cp /etc/resolv.conf "$root/etc/resolv.conf"

inFreshMachine() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    /bin/bash -c "cd /root/quorbellinax && $1"
}
echo "== scripts/run.sh there, without a display"
inFreshMachine 'scripts/run.sh && test -s build/demo.gif'
echo "== scripts/test.sh there"
inFreshMachine scripts/test.sh
echo "fresh machine: both of the README's commands installed what they need and passed"
