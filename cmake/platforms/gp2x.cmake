# The GP2X, with its own SDL port (its joystick 0 and TV-output query), built
# by cmake/toolchains/gp2x.toolchain.cmake: the game's core alone, in the
# C++98 that the GP2X's compilers (GCC 4.1) speak, calling only what its C
# library has, against the SDL family found by name under GP2X_SDL_ROOT:
# the GP2X's toolchain has no pkg-config files.
if(NOT DEFINED GP2X_SDL_ROOT)
  message(FATAL_ERROR "The GP2X is built with its own toolchain: "
    "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/gp2x.toolchain.cmake (docs/gp2x.md)")
endif()
set(CMAKE_CXX_STANDARD 98)
# SDL's headers use long long, which C++98 does not have. Every source starts
# with the names the GP2X's C library lacks poisoned.
add_compile_options(-Wno-long-long
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/gp2x/gp2x_libc.h")

set(GP2X_EXTRA_LIBRARIES "" CACHE STRING
  "Libraries to link after the SDL family, such as what the SDL port itself needs")
if(GP2X_STATIC)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

find_path(GP2X_SDL_INCLUDE_DIR SDL.h PATH_SUFFIXES SDL REQUIRED)
foreach(header SDL_ttf.h SDL_gfxPrimitives.h SDL_mixer.h)
  if(NOT EXISTS ${GP2X_SDL_INCLUDE_DIR}/${header})
    message(FATAL_ERROR "${header} is not beside SDL.h in ${GP2X_SDL_INCLUDE_DIR}")
  endif()
endforeach()

# In the order a static link needs: each library before those it calls.
set(gp2x_libraries)
foreach(library SDL_mixer SDL_ttf SDL_gfx)
  find_library(GP2X_${library}_LIBRARY ${library} REQUIRED)
  list(APPEND gp2x_libraries ${GP2X_${library}_LIBRARY})
endforeach()
if(GP2X_STATIC)
  # What SDL_mixer and SDL_ttf were built with varies between library packs:
  # every decoder and helper the pack holds is offered, and the linker takes
  # only what is called. A shared library brings its own.
  foreach(library smpeg vorbisidec vorbisfile vorbis ogg mikmod mad FLAC freetype png z)
    find_library(GP2X_${library}_LIBRARY ${library})
    if(GP2X_${library}_LIBRARY)
      list(APPEND gp2x_libraries ${GP2X_${library}_LIBRARY})
    endif()
  endforeach()
endif()
find_library(GP2X_SDL_LIBRARY SDL REQUIRED)
list(APPEND gp2x_libraries ${GP2X_SDL_LIBRARY} ${GP2X_EXTRA_LIBRARIES})
# What the card's folder names among the libraries inside a static program.
set(GP2X_LINKED_LIBRARY_FILES ${gp2x_libraries})
list(APPEND gp2x_libraries pthread m)

# Under the name the rest of the build links against.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${GP2X_SDL_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS _REENTRANT
  INTERFACE_LINK_LIBRARIES "${gp2x_libraries}")

set(platform_drawing sdl)
set(platform_settings_save src/platform/posix/settings_save.cpp)
set(platform_sources src/platform/gp2x/gp2x.cpp)

# `cmake --install` lays out the card's folder; `--target gp2x_card` zips it.
macro(platform_program)
  include(cmake/parts/gp2x_card.cmake)
endmacro()
