#!/bin/bash
# Starts the game on a Linux handheld from its ports folder. With PortMaster it
# takes the device's controls and helpers from PortMaster's control.txt;
# without it, it finds the architecture from the dynamic loader present. The
# game runs in its own folder, where it finds its font and keeps its settings:
# nothing is written outside that folder.

findPortMaster() {
  local folder
  for folder in /opt/system/Tools/PortMaster /opt/tools/PortMaster \
    "${XDG_DATA_HOME:-$HOME/.local/share}/PortMaster" /roms/ports/PortMaster; do
    if [ -f "$folder/control.txt" ]; then
      echo "$folder"
      return 0
    fi
  done
  return 1
}

# The architecture of the libraries the device runs programs with.
loaderArch() {
  if [ -e /lib/ld-linux-aarch64.so.1 ]; then
    echo aarch64
  elif [ -e /lib/ld-linux-armhf.so.3 ]; then
    echo armhf
  else
    uname -m
  fi
}

# With CDPATH set, cd to a relative folder may go elsewhere, and says so on
# standard output, which the folder's name would then take in too.
unset CDPATH

if controlfolder=$(findPortMaster); then
  # control.txt and its helpers read variables they do not set. They are
  # PortMaster's, found on the device only: nothing here to check.
  # shellcheck source=/dev/null
  source "$controlfolder/control.txt"
  # shellcheck source=/dev/null
  [ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
  get_controls
  # shellcheck disable=SC2154 # directory and sdl_controllerconfig come from control.txt
  GAMEDIR="/$directory/ports/quorbellinax"
  # shellcheck disable=SC2154 # (as above)
  export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
else
  GAMEDIR=$(cd "$(dirname "$0")/quorbellinax" 2>/dev/null && pwd)
  DEVICE_ARCH=$(loaderArch)
fi

# Without its folder (renamed, or not unpacked) the game has nowhere to run,
# and an empty name would put the log at the root of the device: stop first.
if [ -z "$GAMEDIR" ] || ! cd "$GAMEDIR" 2>/dev/null; then
  echo "The game's folder quorbellinax/ is missing${GAMEDIR:+ ($GAMEDIR)}: unzip the whole port into the ports folder, beside Quorbellinax.sh" >&2
  exit 1
fi
: >"$GAMEDIR/log.txt"
exec > >(tee "$GAMEDIR/log.txt") 2>&1

program="./quorbellinax.${DEVICE_ARCH}"
if [ ! -x "$program" ]; then
  echo "No build of the game for this device's architecture (${DEVICE_ARCH})"
  exit 1
fi
if [ -n "$controlfolder" ]; then
  pm_platform_helper "$GAMEDIR/quorbellinax.${DEVICE_ARCH}"
fi
$ESUDO "$program"
status=$?
if [ -n "$controlfolder" ]; then
  pm_finish
fi
exit $status
