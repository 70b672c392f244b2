# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # sets what scripts/lib/source-libs.sh reads, reads what it sets
# The browser's choices for the libraries scripts/lib/source-libs.sh builds
# from Debian's sources with Emscripten: all static. Sourced by
# source-libs.sh, which sets repo and prefix; the patches are in
# packaging/web/patches/.

librariesSetup() {
  bash scripts/setup.sh emscripten binaryen
  # emcc's JavaScript optimiser needs Debian's acorn.
  export NODE_PATH=/usr/share/nodejs
  compilerVersion=$(emcc --version | head -1)
}

# SDL 1.2's configure knows no Emscripten host: the GNU host takes its generic
# code, the dummy joystick and no platform driver of its own, and makes
# configure cross compile (emcc's programs do not run here).
configureTool() { emconfigure "$@" --host=x86_64-pc-gnu; }
makeTool() { emmake make -j"$buildJobs" "$@"; }

sdlTargetOptions=(--disable-threads --disable-pthreads
  --disable-video-x11 --disable-video-fbcon --disable-video-directfb
  --disable-video-opengl --disable-video-ggi --disable-video-svga --disable-video-aalib
  --disable-video-caca --disable-video-nanox --disable-video-qtopia
  --disable-video-picogui --disable-video-ps3 --disable-video-wscons
  --disable-video-vgl --disable-video-dga --disable-dga --disable-input-tslib
  --enable-video-dummy --disable-oss --disable-alsa --disable-esd --disable-pulseaudio
  --disable-arts --disable-nas --disable-diskaudio --enable-dummyaudio --disable-pth)

freetypeConfigure=(emcmake cmake)
freetypeToolchain=()

# sdlPcLibs STATIC-LIBS: emcc takes -lSDL for its own JavaScript SDL, so the
# browser's names the file.
sdlPcLibs() {
  # shellcheck disable=SC2016 # ${libdir} is pkg-config's, written as it is
  sed 's|-lSDL\b|${libdir}/libSDL.a|' <<<"$1"
}
