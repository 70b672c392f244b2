# Cross-builds the game for the handheld itself, with the handheld's own cross
# toolchain and SDL port. Neither is on a desktop machine: scripts/handheld.sh
# exercises this file with Debian's armel cross compilers and a stand-in SDL
# root. For example:
#
#   cmake -S . -B build-handheld -DCMAKE_TOOLCHAIN_FILE=cmake/handheld.cmake \
#     -DHANDHELD_TOOLCHAIN_PREFIX=/opt/handheld/bin/arm-linux- \
#     -DHANDHELD_SDL_ROOT=/opt/handheld/arm-linux
#   cmake --build build-handheld --target sdcard
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(HANDHELD_TOOLCHAIN_PREFIX "arm-linux-" CACHE STRING
  "The cross compiler's prefix, with its folder: <prefix>gcc and <prefix>g++ must exist")
set(HANDHELD_SDL_ROOT "" CACHE PATH
  "Where the handheld's C library, SDL port, SDL_ttf, SDL_gfx and SDL_mixer are installed")
# The compiler checks read this file again in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HANDHELD_TOOLCHAIN_PREFIX HANDHELD_SDL_ROOT)

set(CMAKE_C_COMPILER ${HANDHELD_TOOLCHAIN_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${HANDHELD_TOOLCHAIN_PREFIX}g++)
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mtune=arm920t")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mtune=arm920t")

set(CMAKE_FIND_ROOT_PATH "${HANDHELD_SDL_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The SDL family is found through its pkg-config files, which give full paths.
set(ENV{PKG_CONFIG_LIBDIR} "${HANDHELD_SDL_ROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The handheld's platform layer (its joystick 0 and TV-output query); the tests
# need a desktop.
set(QUORBELLINAX_HANDHELD ON CACHE BOOL "Build for the handheld with its own SDL port")
set(QUORBELLINAX_TESTS OFF CACHE BOOL "Build the tests")
