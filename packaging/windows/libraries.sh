# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # sets what scripts/lib/source-libs.sh reads, reads what it sets
# Windows' choices for the libraries scripts/lib/source-libs.sh builds from
# Debian's sources with mingw-w64: SDL.dll (shared, so that a player may put
# in another, as its LGPL asks) with its import library, FreeType and
# SDL_mixer static. Sourced by source-libs.sh, which sets repo and prefix;
# the patches are in packaging/windows/patches/.

host=x86_64-w64-mingw32

librariesSetup() {
  bash scripts/setup.sh gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
  compilerVersion=$($host-gcc-posix --version | head -1)
}

configureTool() { "$@" --host=$host CC=$host-gcc-posix CXX=$host-g++-posix; }
makeTool() { make -j"$buildJobs" "$@"; }

# Shared: SDL.dll beside the program, which a player may replace; with no link
# time stamp, the same source gives the same bytes.
sdlTargetOptions=(--enable-shared --disable-static "LDFLAGS=-Wl,--no-insert-timestamp"
  --disable-stdio-redirect --disable-directx --disable-video-opengl)

freetypeConfigure=(cmake)
freetypeToolchain=(-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$host-gcc-posix"
  -DCMAKE_RC_COMPILER="$host-windres" -DCMAKE_FIND_ROOT_PATH="$prefix")

# sdlPcLibs STATIC-LIBS: SDL.dll's import library by its file name, which a
# program linked with -static still takes, and the system libraries SDLmain
# calls; sdl.pc's Libs.private goes.
sdlPcLibs() {
  # shellcheck disable=SC2016 # ${libdir} is pkg-config's, written as it is
  echo '-L${libdir} -l:libSDL.dll.a -luser32 -lgdi32 -lwinmm'
  sed -i '/^Libs.private:/d' "$prefix/lib/pkgconfig/sdl.pc"
}
