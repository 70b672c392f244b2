#!/bin/sh
# Starts Quorbellinax from the folder it was unpacked in, on any Linux desktop
# or the Steam Deck: in a window at the largest whole-number scale that fits
# (F11 for full screen; QUORBELLINAX_FULL_SCREEN=1 starts there), its settings
# kept in $XDG_DATA_HOME/quorbellinax/, as the Debian package keeps them.
set -eu
# A relative CDPATH would otherwise send cd elsewhere.
unset CDPATH
here=$(cd "$(dirname "$0")" && pwd)
# The XDG base directory rules take an absolute XDG_DATA_HOME only.
case "${XDG_DATA_HOME-}" in
  /*) folder=$XDG_DATA_HOME/quorbellinax ;;
  *) folder=$HOME/.local/share/quorbellinax ;;
esac
mkdir -p "$folder"
# The game reads ./font.ttf where it runs: a link to this folder's font, made
# again each time, in case this folder has moved.
ln -sfn "$here/font.ttf" "$folder/font.ttf"
cd "$folder"
QUORBELLINAX_FULL_SCREEN=${QUORBELLINAX_FULL_SCREEN:-0}
export QUORBELLINAX_FULL_SCREEN
exec "$here/quorbellinax.x86_64"
