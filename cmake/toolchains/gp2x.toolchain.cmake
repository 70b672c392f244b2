# Cross-builds the game for the GP2X itself with the toolchain GP2X developers
# use: Open2x's GCC 4.1.1 for the GP2X's old ARM ABI, with glibc 2.3.6, in
# /opt/open2x/gcc-4.1.1-glibc-2.3.6/, and Open2x's library pack (the GP2X's SDL
# port, SDL_ttf, SDL_gfx and SDL_mixer, built for it) unpacked into the same
# folder. With both there, a GP2X owner types:
#
#   cmake -S . -B build-gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/gp2x.toolchain.cmake
#   cmake --build build-gp2x --target gp2x_card
#
# and unpacks build-gp2x/quorbellinax-gp2x.zip, which holds one folder,
# onto the card.
# The program is linked statically, SDL included, as GP2X releases are, so that
# one folder runs on every firmware; -DGP2X_STATIC=OFF links the libraries
# dynamically instead. Another toolchain or library folder is named with
# -DGP2X_TOOLCHAIN_PREFIX=<folder>/bin/<triplet>- and -DGP2X_SDL_ROOT=<folder>.
#
# Neither is on a desktop machine: packaging/gp2x/build.sh exercises this file with
# Debian's armel cross compilers and a stand-in SDL root, dynamically linked.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(GP2X_OPEN2X /opt/open2x/gcc-4.1.1-glibc-2.3.6)
set(GP2X_TOOLCHAIN_PREFIX "${GP2X_OPEN2X}/bin/arm-open2x-linux-" CACHE STRING
  "The cross compiler's prefix, with its folder: <prefix>gcc and <prefix>g++ must exist")
set(GP2X_SDL_ROOT "${GP2X_OPEN2X}" CACHE PATH
  "Where the SDL port, SDL_ttf, SDL_gfx and SDL_mixer are: <root>/include/SDL and <root>/lib")
set(GP2X_STATIC ON CACHE BOOL "Link statically, SDL included, as GP2X releases are")
# The compiler checks read this file again in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  GP2X_TOOLCHAIN_PREFIX GP2X_SDL_ROOT GP2X_STATIC)

set(CMAKE_C_COMPILER ${GP2X_TOOLCHAIN_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${GP2X_TOOLCHAIN_PREFIX}g++)
# The ARM920T: ARMv4T code only.
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mtune=arm920t")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mtune=arm920t")
if(GP2X_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# The libraries are looked for in the root and, as a toolchain keeps its own,
# in its <triplet>/ folder.
get_filename_component(gp2x_triplet "${GP2X_TOOLCHAIN_PREFIX}" NAME)
string(REGEX REPLACE "-$" "" gp2x_triplet "${gp2x_triplet}")
set(CMAKE_FIND_ROOT_PATH "${GP2X_SDL_ROOT}" "${GP2X_SDL_ROOT}/${gp2x_triplet}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# This toolchain builds the GP2X and nothing else.
set(QUORBELLINAX_PLATFORM gp2x CACHE STRING "The target")
