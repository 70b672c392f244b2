#!/usr/bin/env bash
# Builds SDL 1.2, FreeType and SDL_mixer from Debian's sources for a target
# Debian has no binaries for, and installs them in build-libs/TARGET/prefix/
# (include/, lib/, lib/pkgconfig/ with sdl.pc, freetype2.pc, SDL_mixer.pc):
#
#   scripts/lib/source-libs.sh web       # static libraries built with emcc
#   scripts/lib/source-libs.sh windows   # static libraries built with mingw-w64
#   scripts/lib/source-libs.sh port-arm64   # the handhelds' port, against Debian 11
#   scripts/lib/source-libs.sh port-armhf   # (scripts/lib/arm-sysroot.sh ARCH bullseye)
#   scripts/lib/source-libs.sh port-amd64
#   scripts/lib/source-libs.sh FOLDER-ARCH  # packaging/FOLDER/libraries.sh for ARCH
#                                           # (a target built for several systems)
#
# The built prefix is kept and rebuilt only when the source versions, the
# compiler, the target's patches (packaging/web/patches/, packaging/windows/patches/
# or packaging/portmaster/patches/, one folder per library), the target's
# choices (packaging/<target>/libraries.sh) or this script change.
# The last line printed is the prefix.
# (Windows' SDL is the exception to "static": it comes as prefix/bin/SDL.dll,
# with its import library, so that a player may put in another, as its LGPL
# asks.)
set -euo pipefail
target=${1:-}
cd "$(dirname "$0")/../.."
# Each target's choices (its host, compilers, configure options and the
# libraries' pkg-config lines) are in packaging/TARGET/libraries.sh; a target
# built for several architectures takes the name FOLDER-ARCH, its choices in
# packaging/FOLDER/libraries.sh reading libsArch (the port's folder is
# packaging/portmaster/).
folder=${target%%-*}
[ "$folder" != port ] || folder=portmaster
case $target in
  web | windows) targetDir=$target ;;
  *[!a-z0-9-]* | -* | *-) targetDir='' ;;
  *-*)
    targetDir=$folder
    # shellcheck disable=SC2034 # read by packaging/FOLDER/libraries.sh
    libsArch=${target#*-}
    ;;
  *) targetDir='' ;;
esac
if [ -z "$targetDir" ] || [ ! -f "packaging/$targetDir/libraries.sh" ]; then
  echo "usage: $0 web|windows|port-arm64|port-armhf|port-amd64|FOLDER-ARCH" \
    "(with packaging/FOLDER/libraries.sh)" >&2
  exit 2
fi
repo=$PWD
libsRoot=$repo/build-libs
prefix=$libsRoot/$target/prefix
work=$libsRoot/$target/work
# Our patches to a library's source, beside the files of the target they serve.
patches=$repo/packaging/$targetDir/patches
choices=packaging/$targetDir/libraries.sh
source scripts/lib/debian-source.sh
source scripts/lib/jobs.sh
source scripts/lib/step.sh
# What a target leaves unsaid; librariesSetup sets compilerVersion.
compilerVersion='' sdlTargetOptions=() freetypeConfigure=(cmake) freetypeToolchain=()
# shellcheck source=/dev/null # one of packaging/*/libraries.sh, each checked on its own
source "$choices"
librariesSetup

# The three source trees, fetched (or found in the cache) through the private apt.
sdlTree=$(debianSource "$libsRoot/sources" libsdl1.2)
freetypeTree=$(debianSource "$libsRoot/sources" freetype)
mixerTree=$(debianSource "$libsRoot/sources" sdl-mixer1.2)

buildKey() {
  {
    echo "$sdlTree" "$freetypeTree" "$mixerTree" "$compilerVersion"
    sha256sum scripts/lib/source-libs.sh "$choices"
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

# The options of SDL 1.2's configure: these, then the target's sdlTargetOptions.
sdlOptions=(--prefix="$prefix" --disable-shared --enable-static --disable-cdrom
  --disable-loadso --disable-assembly --disable-nasm --disable-rpath "${sdlTargetOptions[@]}")

buildSdl() {
  local tree
  tree=$(freshCopy "$sdlTree" libsdl1.2) || return
  cd "$tree" && configureTool ./configure "${sdlOptions[@]}" && makeTool && make install &&
    completeSdlPc
}

buildFreetype() {
  local tree
  tree=$(freshCopy "$freetypeTree" freetype) || return
  "${freetypeConfigure[@]}" -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON "${freetypeToolchain[@]}" &&
    cmake --build "$tree/build" -j "$buildJobs" && cmake --install "$tree/build"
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
# program must link, as the target's sdlPcLibs gives it.
completeSdlPc() {
  local pc=$prefix/lib/pkgconfig/sdl.pc libs
  # Windows' SDL, shared, has no static libraries to list: its sdl-config
  # refuses --static-libs, and its sdlPcLibs needs none.
  libs=$("$prefix/bin/sdl-config" --static-libs | sed "s|$prefix/lib|\${libdir}|g") || true
  libs=$(sdlPcLibs "$libs") && sed -i "s|^Libs:.*|Libs: $libs|" "$pc"
}

if [ "$(cat "$work/.build-key" 2>/dev/null)" != "$key" ]; then
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  echo "$key" >"$work/.build-key"
fi
# Each library once: a failed build starts again from the library that failed.
for library in libsdl1.2:buildSdl freetype:buildFreetype sdl-mixer1.2:buildMixer; do
  name=${library%%:*}
  if [ -f "$work/$name.done" ]; then
    echo "== $name for $target is built already"
    continue
  fi
  step --log "$work/$name.log" "building $name for $target" "${library#*:}"
  cd "$repo"
  touch "$work/$name.done"
done
echo "$key" >"$prefix/.build-key"
echo "$prefix"
