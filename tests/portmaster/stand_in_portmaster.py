"""A stand-in PortMaster for the port's tests: its folder with control.txt,
providing what PortMaster's does, and a gptokeyb that quits the game on a
hotkey the test presses as PortMaster's gptokeyb does.

    stand_in_portmaster(FOLDER, ROMS, ARCH)   then the launcher finds FOLDER as
                                              $XDG_DATA_HOME/PortMaster

In FOLDER the helpers note their calls (calls.txt), gptokeyb how it was
started and what it sent (gptokeyb.txt); the test presses the hotkey by
making the file FOLDER/hotkey.
"""

# PortMaster's control.txt with what it provides: its own settings, those of
# device_info.txt and the helpers of funcs.txt, which note their calls here.
# get_controls writes the device's controller mapping where PortMaster does
# (/tmp/gamecontrollerdb.txt on a device), here in PortMaster's folder. As on a
# firmware without sudo, ESUDO is empty; pm_finish ends gptokeyb.
CONTROL = """\
directory="{directory}"
controlfolder="{controlfolder}"
CUR_TTY=/dev/null
ESUDO=""
ESUDOKILL="-1"
GPTOKEYB="$controlfolder/gptokeyb"
CFW_NAME=StandIn
CFW_VERSION=1.0
CFW_GLIBC={glibc}
DEVICE_NAME=StandIn
DEVICE_CPU=qemu
DEVICE_ARCH={arch}
DEVICE_RAM=1
DISPLAY_WIDTH={width}
DISPLAY_HEIGHT={height}
DISPLAY_ORIENTATION=0
ASPECT_X={width}
ASPECT_Y={height}
ANALOG_STICKS=1
get_controls() {{
  echo "00000000000000000000000000000000,Stand-in pad,platform:Linux," >"$controlfolder/gamecontrollerdb.txt"
  sdl_controllerconfig="$(cat "$controlfolder/gamecontrollerdb.txt")"
}}
bind_directories() {{ echo "bind_directories $*" >>"$controlfolder/calls.txt"; }}
bind_files() {{ echo "bind_files $*" >>"$controlfolder/calls.txt"; }}
pm_message() {{ echo "$*"; }}
pm_platform_helper() {{ echo "pm_platform_helper $*" >>"$controlfolder/calls.txt"; }}
pm_finish() {{
  echo "pm_finish" >>"$controlfolder/calls.txt"
  kill -9 "$(cat "$controlfolder/gptokeyb.pid")" 2>/dev/null || true
}}
"""

# Stands in for gptokeyb: notes how it was started and, when the test presses
# the hotkey (makes the file "hotkey"), quits the program as gptokeyb does:
# SIGTERM to it by name, 3 s, then SIGKILL to what is left, each noted. Where
# gptokeyb looks at every process of the device, this looks only at the
# launcher's children: other games run on this machine.
GPTOKEYB = """\
#!/bin/bash
echo $$ >"{controlfolder}/gptokeyb.pid"
echo "$*" >"{controlfolder}/gptokeyb.txt"
launcher=$PPID
signal() {{
  local pid
  for pid in $(pgrep -P "$launcher" -f "$1"); do [ "$pid" = $$ ] || kill "-$2" "$pid"; done
}}
while [ ! -e "{controlfolder}/hotkey" ]; do sleep 0.05; done
echo SIGTERM >>"{controlfolder}/gptokeyb.txt"
signal "$1" TERM
sleep 3
if pgrep -P "$launcher" -f "$1" | grep -vx $$ >/dev/null; then
  echo SIGKILL >>"{controlfolder}/gptokeyb.txt"
  signal "$1" KILL
fi
"""


def stand_in_portmaster(folder, roms, arch, glibc="231", size=(640, 480)):
    """Makes the stand-in in FOLDER, for a device whose roms folder is ROMS."""
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "control.txt").write_text(CONTROL.format(
        directory=str(roms).lstrip("/"), controlfolder=folder, arch=arch, glibc=glibc,
        width=size[0], height=size[1]))
    gptokeyb = folder / "gptokeyb"
    gptokeyb.write_text(GPTOKEYB.format(controlfolder=folder))
    gptokeyb.chmod(0o755)
