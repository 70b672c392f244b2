#!/usr/bin/env bash
# Builds SDL 1.2, FreeType and SDL_mixer from Debian's sources for a target
# Debian has no binaries for, and installs them in build-libs/TARGET/prefix/
# (include/, lib/, lib/pkgconfig/ with sdl.pc, freetype2.pc, SDL_mixer.pc):
#
#   scripts/lib/source-libs.sh web       # static libraries built with emcc
#   scripts/lib/source-libs.sh windows   # static libraries built with mingw-w64
#   scripts/lib/source-libs.sh port-arm64   # the handhelds' port, against Debian 11
#   scripts/lib/source-libs.sh port-armhf   # (scripts/lib/arm-sysroot.sh ARCH bullseye)
#
# The built prefix is kept and rebuilt only when the source versions, the
# compiler, the target's patches (packaging/web/patches/, packaging/windows/patches/
# or packaging/portmaster/patches/, one folder per library) or this script change.
# The last line printed is the prefix.
# (Windows' SDL is the exception to "static": it comes as prefix/bin/SDL.dll,
# with its import library, so that a player may put in another, as its LGPL
# asks.)
set -euo pipefail
target=${1:-}
case $target in
  web | windows | port-arm64 | port-armhf) ;;
  *)
    echo "usage: $0 web|windows|port-arm64|port-armhf" >&2
    exit 2
    ;;
esac
cd "$(dirname "$0")/../.."
repo=$PWD
libsRoot=$repo/build-libs
prefix=$libsRoot/$target/prefix
work=$libsRoot/$target/work
# Our patches to a library's source, beside the files of the target they serve.
case $target in
  port-*) patches=$repo/packaging/portmaster/patches ;;
  *) patches=$repo/packaging/$target/patches ;;
esac
source scripts/lib/debian-source.sh
jobs=2

case $target in
  web) bash scripts/setup.sh emscripten binaryen ;;
  windows) bash scripts/setup.sh gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix ;;
esac

# The three source trees, fetched (or found in the cache) through the private apt.
sdlTree=$(debianSource "$libsRoot/sources" libsdl1.2)
freetypeTree=$(debianSource "$libsRoot/sources" freetype)
mixerTree=$(debianSource "$libsRoot/sources" sdl-mixer1.2)

case $target in
  web)
    export NODE_PATH=/usr/share/nodejs
    compilerVersion=$(emcc --version | head -1)
    ;;
  windows)
    host=x86_64-w64-mingw32
    compilerVersion=$($host-gcc-posix --version | head -1)
    ;;
  port-*)
    # The compilers of Debian 11's sysroot. SDL 1.2's configure takes the
    # GNU host's generic Unix code: pthreads and Unix timers, but no Linux
    # joystick driver, which would read the device's pads a second time
    # beside the port's SDL2.
    source scripts/lib/arm-targets.sh
    portArch=${target#port-}
    compilers=$repo/build-arm/$portArch-bullseye/bin
    host=$(armTriplet "$portArch")
    [ -x "$compilers/$host-gcc" ] || bash scripts/lib/arm-sysroot.sh "$portArch" bullseye >/dev/null
    portHost=${host%%-*}-unknown-gnu${host##*-gnu}
    compilerVersion="$($compilers/$host-gcc --version | head -1) $(cat "$compilers/$host-gcc")"
    ;;
esac

buildKey() {
  {
    echo "$sdlTree" "$freetypeTree" "$mixerTree" "$compilerVersion"
    sha256sum scripts/lib/source-libs.sh
    if [ -d "$patches" ]; then
      find "$patches" -name '*.patch' -print0 | sort -z | xargs -0r sha256sum
    fi
  } | sed "s|$repo/||g" | sha256sum | cut -d' ' -f1
}
key=$(buildKey)
if [ "$(cat "$prefix/.build-key" 2>/dev/null)" = "$key" ]; then
  echo "$target libraries are up to date"
  echo "$prefix"
  exit 0
fi

# freshCopy TREE NAME: a clean copy of TREE to build in, with our patches applied.
freshCopy() {
  local copy=$work/$2 patch
  rm -rf "$copy"
  cp -a "$1" "$copy"
  for patch in "$patches/$2"/*.patch; do
    [ -f "$patch" ] || continue
    echo "Applying $(basename "$patch") to $2" >&2
    patch -d "$copy" -p1 --quiet <"$patch"
  done
  echo "$copy"
}

# timed NAME STEP: runs a build step with its log in the work folder. The steps
# chain their commands with && because errexit does not hold inside an if.
timed() {
  local name=$1 start=$SECONDS
  if [ -f "$work/$name.done" ]; then
    echo "== $name for $target is built already"
    return
  fi
  echo "== Building $name for $target"
  if ! "$2" >"$work/$name.log" 2>&1; then
    tail -40 "$work/$name.log" >&2
    echo "Building $name for $target failed; the whole log is $work/$name.log" >&2
    exit 1
  fi
  cd "$repo"
  touch "$work/$name.done"
  echo "   $name took $((SECONDS - start)) s"
}

# configureTool: how autoconf scripts are run for the target. SDL 1.2's
# configure knows no Emscripten host: the GNU host takes its generic code, the
# dummy joystick and no platform driver of its own, and makes configure cross
# compile (emcc's programs do not run here).
configureTool() {
  case $target in
    web) emconfigure "$@" --host=x86_64-pc-gnu ;;
    windows) "$@" --host=$host CC=$host-gcc-posix CXX=$host-g++-posix ;;
    # No folder of this machine in the libraries' debug data (see cmake/toolchains/debian11.toolchain.cmake).
    port-*) "$@" --host="$portHost" CC="$compilers/$host-gcc" CXX="$compilers/$host-g++" \
      CFLAGS="-g -O2 -ffile-prefix-map=$repo=." ;;
  esac
}
makeTool() {
  case $target in
    web) emmake make -j$jobs "$@" ;;
    windows) make -j$jobs "$@" ;;
    port-*) make -j$jobs "$@" ;;
  esac
}

sdlOptions() {
  local common=(--prefix="$prefix" --disable-shared --enable-static --disable-cdrom
    --disable-loadso --disable-assembly --disable-nasm --disable-rpath)
  case $target in
    web)
      echo "${common[@]}" --disable-threads --disable-pthreads \
        --disable-video-x11 --disable-video-fbcon --disable-video-directfb \
        --disable-video-opengl --disable-video-ggi --disable-video-svga --disable-video-aalib \
        --disable-video-caca --disable-video-nanox --disable-video-qtopia \
        --disable-video-picogui --disable-video-ps3 --disable-video-wscons \
        --disable-video-vgl --disable-video-dga --disable-dga --disable-input-tslib \
        --enable-video-dummy --disable-oss --disable-alsa --disable-esd --disable-pulseaudio \
        --disable-arts --disable-nas --disable-diskaudio --enable-dummyaudio --disable-pth
      ;;
    windows)
      # Shared: SDL.dll beside the program, which a player may replace; with
      # no link time stamp, the same source gives the same bytes.
      echo "${common[@]}" --enable-shared --disable-static LDFLAGS=-Wl,--no-insert-timestamp \
        --disable-stdio-redirect --disable-directx --disable-video-opengl
      ;;
    # Drawn into the dummy driver's memory, which the port shows through the
    # device's SDL2; the audio device is opened and set, never played.
    port-*)
      echo "${common[@]}" --disable-video-x11 --disable-video-fbcon --disable-video-directfb \
        --disable-video-opengl --disable-video-ggi --disable-video-svga --disable-video-aalib \
        --disable-video-caca --disable-video-nanox --disable-video-qtopia --disable-video-ps3 \
        --disable-video-wscons --disable-video-dga --disable-dga --disable-input-tslib \
        --enable-video-dummy --disable-oss --disable-alsa \
        --disable-esd --disable-pulseaudio --disable-arts --disable-nas --disable-diskaudio \
        --enable-dummyaudio --disable-pth
      ;;
  esac
}

buildSdl() {
  local tree
  tree=$(freshCopy "$sdlTree" libsdl1.2) || return
  # shellcheck disable=SC2046
  cd "$tree" && configureTool ./configure $(sdlOptions) && makeTool && make install &&
    completeSdlPc
}

buildFreetype() {
  local tree toolchain=() configure=(cmake)
  tree=$(freshCopy "$freetypeTree" freetype) || return
  case $target in
    web) configure=(emcmake cmake) ;;
    windows)
      toolchain=(-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$host-gcc-posix
        -DCMAKE_RC_COMPILER=$host-windres -DCMAKE_FIND_ROOT_PATH="$prefix")
      ;;
    port-*)
      toolchain=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_C_COMPILER="$compilers/$host-gcc"
        -DCMAKE_FIND_ROOT_PATH="$prefix")
      ;;
  esac
  "${configure[@]}" -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON "${toolchain[@]}" &&
    cmake --build "$tree/build" -j $jobs && cmake --install "$tree/build"
}

# SDL_mixer's core only: the game opens the device and sets volumes, and loads
# no sound, so no decoder is built. Its demo programs are not built either.
buildMixer() {
  local tree
  tree=$(freshCopy "$mixerTree" sdl-mixer1.2) || return
  cd "$tree" && configureTool ./configure --prefix="$prefix" --disable-shared --enable-static \
    --with-sdl-prefix="$prefix" --disable-sdltest --disable-music-cmd \
    --disable-music-mod --disable-music-mod-modplug --disable-music-midi \
    --disable-music-ogg --disable-music-flac --disable-music-mp3 --disable-music-mp3-mad-gpl \
    --disable-smpegtest && mkdir -p build && makeTool build/libSDL_mixer.la && make install-hdrs install-lib
}

# Debian's packaging cuts sdl.pc's libraries down to -lSDL, which suits its
# shared library; for the static one here, the Libs line gets everything a
# program must link (for Windows: SDLmain's WinMain and the system libraries).
# emcc takes -lSDL for its own JavaScript SDL, so the browser's names the file.
# Windows names SDL.dll's import library by its file name, which a program
# linked with -static still takes, and the system libraries SDLmain calls.
completeSdlPc() {
  local pc=$prefix/lib/pkgconfig/sdl.pc libs
  libs=$("$prefix/bin/sdl-config" --static-libs | sed "s|$prefix/lib|\${libdir}|g")
  if [ $target = web ]; then
    libs=$(echo "$libs" | sed 's|-lSDL\b|${libdir}/libSDL.a|')
  fi
  if [ $target = windows ]; then
    libs='-L${libdir} -l:libSDL.dll.a -luser32 -lgdi32 -lwinmm'
    sed -i '/^Libs.private:/d' "$pc"
  fi
  sed -i "s|^Libs:.*|Libs: $libs|" "$pc"
}

if [ "$(cat "$work/.build-key" 2>/dev/null)" != "$key" ]; then
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  echo "$key" >"$work/.build-key"
fi
timed libsdl1.2 buildSdl
timed freetype buildFreetype
timed sdl-mixer1.2 buildMixer
echo "$key" >"$prefix/.build-key"
echo "$prefix"
