# What the targets' files in cmake/platforms/ build with. A target's file sets:
#   platform_drawing           own (our text and lines on FreeType) or sdl (SDL_ttf, SDL_gfx),
#                              whose SDL family the top file then finds
#   platform_settings_save     the source that saves settings.dat on that system
#   platform_file_paths        the source of gameFilePath(), where the game's files are:
#                              the current folder's, set here, unless the target has its own
#   platform_sources           the platform layer's own sources
#   platform_libraries         what the layer links against (platform_desktop, the
#                              desktop's stand-in, made by add_desktop_stand_in)
#   platform_link_options      link options of every program with the layer
# may make PkgConfig::SDL, the SDL family, itself (the GP2X's has no
# pkg-config files), and may define platform_program(), which the top file
# calls once the program exists.
set(platform_file_paths src/platform/current_folder.cpp)
find_package(PkgConfig REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

macro(platform_program)
endmacro()

# find_sdl_family(own|sdl): SDL 1.2 and SDL_mixer, with FreeType for our own
# drawing or SDL_ttf and SDL_gfx for theirs, as PkgConfig::SDL.
macro(find_sdl_family drawing)
  if("${drawing}" STREQUAL own)
    pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl SDL_mixer freetype2)
  else()
    pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl SDL_ttf SDL_gfx SDL_mixer)
  endif()
endmacro()

# use_own_drawing(TARGET): the game includes the libraries' headers by their
# names; in this build those names lead to our own declarations, written here
# at configure time and found before SDL's own folder, where a desktop may
# have the real ones.
function(use_own_drawing target)
  file(GLOB drawing_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/drawing/*.cpp)
  target_sources(${target} PRIVATE ${drawing_sources})
  set(own_drawing_include ${CMAKE_BINARY_DIR}/own-drawing-include)
  file(WRITE ${own_drawing_include}/SDL_ttf.h "#include \"drawing/text.h\"\n")
  file(WRITE ${own_drawing_include}/SDL_gfxPrimitives.h "#include \"drawing/lines.h\"\n")
  target_include_directories(${target} BEFORE PUBLIC ${own_drawing_include})
endfunction()

# add_desktop_stand_in(SOURCE...): platform_desktop, the desktop's stand-in for
# the GP2X's SDL port (keys and gamepads as the pad, the window, the frame
# pacing), over what lies beneath SDL 1.2's calls on that system: the SOURCEs.
function(add_desktop_stand_in)
  # The window icon, drawn in the game's own look at build time.
  set(icon_header ${CMAKE_BINARY_DIR}/generated/window_icon.h)
  add_custom_command(OUTPUT ${icon_header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py header 32 ${icon_header}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py
    COMMENT "Drawing the window icon")
  set(desktop ${PROJECT_SOURCE_DIR}/src/platform/desktop)
  add_library(platform_desktop STATIC
    ${desktop}/desktop.cpp ${desktop}/desktop_keys.cpp ${desktop}/desktop_window.cpp
    ${desktop}/desktop_gamepad.cpp ${desktop}/desktop_pacing.cpp ${desktop}/desktop_shown.cpp
    ${ARGN} ${icon_header})
  target_include_directories(platform_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src
    PRIVATE ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(platform_desktop PUBLIC PkgConfig::SDL ${CMAKE_DL_LIBS})
endfunction()

# use_built_libraries(PREFIX): the libraries that scripts/lib/source-libs.sh
# built from Debian's sources into PREFIX, for a target whose system has none
# of its own; pkg-config reads only their .pc files, whose paths are absolute.
macro(use_built_libraries prefix)
  get_filename_component(built_libraries "${prefix}" ABSOLUTE)
  if(NOT EXISTS ${built_libraries}/lib/pkgconfig)
    message(FATAL_ERROR "No libraries in ${built_libraries}: the target's packaging/<target>/build.sh builds them")
  endif()
  list(PREPEND CMAKE_FIND_ROOT_PATH "${built_libraries}")
  set(ENV{PKG_CONFIG_LIBDIR} "${built_libraries}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endmacro()
