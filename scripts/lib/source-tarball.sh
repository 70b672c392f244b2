#!/usr/bin/env bash
# Writes the source release of a commit: quorbellinax-<version>.tar.xz, the
# files git tracks under one top folder quorbellinax-<version>/, and prints its
# path. git archive takes every time from the commit and every owner as root,
# in the tree's own order, and xz runs on one thread, so the same commit gives
# the same bytes from any clone. Distributions package from it; Debian's
# package takes it as its orig tarball.
#
#   scripts/lib/source-tarball.sh OUT-DIR [COMMIT]     (COMMIT: HEAD by default)
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 OUT-DIR [COMMIT]" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$1
commit=${2:-HEAD}
# The version of that commit, not of the working tree.
version=$(git -C "$top" show "$commit:CMakeLists.txt" | sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "$0: no version in $commit's CMakeLists.txt" >&2; exit 1; }
mkdir -p "$out"
tarball=$(cd "$out" && pwd)/quorbellinax-$version.tar.xz
# A umask of its own, so that a clone's tar.umask setting cannot change the modes.
git -C "$top" -c tar.umask=0022 archive --format=tar --prefix="quorbellinax-$version/" "$commit" |
  xz -6 --threads=1 --check=crc64 >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
