# The handheld build (QUORBELLINAX_HANDHELD): the game's core alone, in the
# C++98 that the handheld's compilers (GCC 4.1) speak, calling only what its C
# library has, against the SDL family found by name under HANDHELD_SDL_ROOT:
# the handheld's toolchain has no pkg-config files.
set(CMAKE_CXX_STANDARD 98)
# SDL's headers use long long, which C++98 does not have. Every source starts
# with the names the handheld's C library lacks poisoned.
add_compile_options(-Wno-long-long
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/handheld_libc.h")

set(HANDHELD_EXTRA_LIBRARIES "" CACHE STRING
  "Libraries to link after the SDL family, such as what the SDL port itself needs")
if(HANDHELD_STATIC)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

find_path(HANDHELD_SDL_INCLUDE_DIR SDL.h PATH_SUFFIXES SDL REQUIRED)
foreach(header SDL_ttf.h SDL_gfxPrimitives.h SDL_mixer.h)
  if(NOT EXISTS ${HANDHELD_SDL_INCLUDE_DIR}/${header})
    message(FATAL_ERROR "${header} is not beside SDL.h in ${HANDHELD_SDL_INCLUDE_DIR}")
  endif()
endforeach()

# In the order a static link needs: each library before those it calls.
set(handheld_libraries)
foreach(library SDL_mixer SDL_ttf SDL_gfx)
  find_library(HANDHELD_${library}_LIBRARY ${library} REQUIRED)
  list(APPEND handheld_libraries ${HANDHELD_${library}_LIBRARY})
endforeach()
if(HANDHELD_STATIC)
  # What SDL_mixer and SDL_ttf were built with varies between library packs:
  # every decoder and helper the pack holds is offered, and the linker takes
  # only what is called. A shared library brings its own.
  foreach(library smpeg vorbisidec vorbisfile vorbis ogg mikmod mad FLAC freetype png z)
    find_library(HANDHELD_${library}_LIBRARY ${library})
    if(HANDHELD_${library}_LIBRARY)
      list(APPEND handheld_libraries ${HANDHELD_${library}_LIBRARY})
    endif()
  endforeach()
endif()
find_library(HANDHELD_SDL_LIBRARY SDL REQUIRED)
list(APPEND handheld_libraries ${HANDHELD_SDL_LIBRARY} ${HANDHELD_EXTRA_LIBRARIES})
# What the card's folder names among the libraries inside a static program.
set(HANDHELD_LINKED_LIBRARY_FILES ${handheld_libraries})
list(APPEND handheld_libraries pthread m)

# Under the name the rest of the build links against.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${HANDHELD_SDL_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS _REENTRANT
  INTERFACE_LINK_LIBRARIES "${handheld_libraries}")
