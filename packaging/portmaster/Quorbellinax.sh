#!/bin/bash
# Starts Quorbellinax from PortMaster's ports folder, in its own folder, where
# it finds its font and keeps its settings and log.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

# shellcheck source=/dev/null # PortMaster's, on the device only
source "$controlfolder/control.txt"
# shellcheck source=/dev/null
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

# shellcheck disable=SC2154 # directory and sdl_controllerconfig come from control.txt
GAMEDIR="/$directory/ports/quorbellinax"
cd "$GAMEDIR" || {
  echo "No quorbellinax/ in /$directory/ports/, where PortMaster runs this port from: unzip it there" >&2
  exit 1
}
: >"$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

# shellcheck disable=SC2154 # (as above)
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"
program="quorbellinax.${DEVICE_ARCH}"
# A card formatted FAT, or an unzip that drops modes, loses the run bit.
chmod +x "./$program"

# The game reads the pad itself: gptokeyb maps no button, for its quit hotkey alone.
$GPTOKEYB "$program" -c "./quorbellinax.gptk" &
pm_platform_helper "$GAMEDIR/$program"
"./$program"
pm_finish
