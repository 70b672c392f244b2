# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # sets what scripts/lib/source-libs.sh reads, reads what it sets
# The libretro core's choices for the libraries scripts/lib/source-libs.sh
# builds from Debian's sources (source-libs.sh libretro-ARCH), all static, to
# be linked into one shared library that the front end loads:
#
#   libretro-amd64, libretro-arm64, libretro-armhf: the handhelds' port's
#     choices (packaging/portmaster/libraries.sh: Debian 11's compilers, SDL
#     1.2's dummy drivers alone), with position-independent code;
#   libretro-windows: Windows' compilers (packaging/windows/libraries.sh),
#     with SDL static too, so that the core needs only the system's DLLs.
#
# Sourced by source-libs.sh, which sets repo, prefix and libsArch; the
# patches would be in packaging/libretro/patches/.

# The other target's choices come into these: a change there builds these
# libraries again too (compilerVersion is in source-libs.sh's build key).
case $libsArch in
  amd64 | arm64 | armhf) baseChoices=packaging/portmaster/libraries.sh ;;
  windows) baseChoices=packaging/windows/libraries.sh ;;
  *)
    echo "No libretro libraries for '$libsArch': amd64, arm64, armhf or windows" >&2
    exit 2
    ;;
esac
# shellcheck source=/dev/null # checked on its own
source "$baseChoices"
eval "baseSetup() $(declare -f librariesSetup | tail -n +2)"
librariesSetup() {
  baseSetup && compilerVersion="$compilerVersion $(sha256sum <"$baseChoices" | cut -d' ' -f1)"
}

# No folder of this machine in the libraries' debug data, so that the core is
# the same from any clone.
pathFlags="-ffile-prefix-map=$repo=."

if [ "$libsArch" = windows ]; then
  # SDL 1.2's headers mark every function __declspec(dllexport) on Windows,
  # which would export SDL's names from the core: an empty DECLSPEC keeps
  # them inside.
  configureTool() {
    "$@" --host="$host" CC="$host-gcc-posix" CXX="$host-g++-posix" CFLAGS="-g -O2 -DDECLSPEC= $pathFlags"
  }
  # Static, as source-libs.sh builds by default. SDL's Windows drivers are
  # built all the same (its configure has no switch for them); the core
  # chooses the dummy ones when it starts.
  sdlTargetOptions=(--disable-stdio-redirect --disable-directx --disable-video-opengl)
  freetypeToolchain+=(-DCMAKE_C_FLAGS="$pathFlags")
  # sdlPcLibs STATIC-LIBS: the static SDL and the system libraries it calls;
  # the program entry of SDLmain has no place in a shared library.
  sdlPcLibs() {
    # shellcheck disable=SC2016 # ${libdir} is pkg-config's, written as it is
    echo '-L${libdir} -lSDL -luser32 -lgdi32 -lwinmm'
    sed -i -e '/^Libs.private:/d' -e 's/ -Dmain=SDL_main//' "$prefix/lib/pkgconfig/sdl.pc"
  }
else
  configureTool() {
    "$@" --host="$portHost" CC="$compilers/$host-gcc" CXX="$compilers/$host-g++" \
      CFLAGS="-g -O2 -fPIC $pathFlags"
  }
  freetypeToolchain+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_C_FLAGS="$pathFlags")
fi
