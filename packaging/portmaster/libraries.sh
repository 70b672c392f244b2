# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # sets what scripts/lib/source-libs.sh reads, reads what it sets
# The handhelds' port's choices for the libraries scripts/lib/source-libs.sh
# builds from Debian's sources (source-libs.sh port-ARCH), all static, with the
# compilers of Debian 11's sysroot (scripts/lib/arm-sysroot.sh ARCH bullseye).
# Sourced by source-libs.sh, which sets repo, prefix and libsArch; the
# patches would be in packaging/portmaster/patches/.

# SDL 1.2's configure takes the GNU host's generic Unix code: pthreads and
# Unix timers, but no Linux joystick driver, which would read the device's
# pads a second time beside the port's SDL2.
source scripts/lib/arm-targets.sh
compilers=$repo/build-arm/$libsArch-bullseye/bin
host=$(armTriplet "$libsArch")
portHost=${host%%-*}-unknown-gnu${host##*-gnu}

librariesSetup() {
  [ -x "$compilers/$host-gcc" ] || bash scripts/lib/arm-sysroot.sh "$libsArch" bullseye >/dev/null
  compilerVersion="$("$compilers/$host-gcc" --version | head -1) $(cat "$compilers/$host-gcc")"
}

# No folder of this machine in the libraries' debug data (see
# cmake/toolchains/debian11.toolchain.cmake).
configureTool() {
  "$@" --host="$portHost" CC="$compilers/$host-gcc" CXX="$compilers/$host-g++" \
    CFLAGS="-g -O2 -ffile-prefix-map=$repo=."
}
makeTool() { make -j"$buildJobs" "$@"; }

# Drawn into the dummy driver's memory, which the port shows through the
# device's SDL2; the audio device is opened and set, never played.
sdlTargetOptions=(--disable-video-x11 --disable-video-fbcon --disable-video-directfb
  --disable-video-opengl --disable-video-ggi --disable-video-svga --disable-video-aalib
  --disable-video-caca --disable-video-nanox --disable-video-qtopia --disable-video-ps3
  --disable-video-wscons --disable-video-dga --disable-dga --disable-input-tslib
  --enable-video-dummy --disable-oss --disable-alsa
  --disable-esd --disable-pulseaudio --disable-arts --disable-nas --disable-diskaudio
  --enable-dummyaudio --disable-pth)

freetypeConfigure=(cmake)
freetypeToolchain=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_C_COMPILER="$compilers/$host-gcc"
  -DCMAKE_FIND_ROOT_PATH="$prefix")

# sdlPcLibs STATIC-LIBS: sdl-config's static libraries as they are.
sdlPcLibs() { echo "$1"; }
