# The desktop: Linux on classic SDL 1.2 or sdl12-compat, in a window, with the
# keyboard and gamepads as the GP2X's pad; natively or, for the tests and
# figures under qemu, with the ARM toolchains. Its `cmake --install` lays out
# the GP2X's card folder, or Debian's layout with QUORBELLINAX_SYSTEM_INSTALL.
option(QUORBELLINAX_OWN_DRAWING
  "Draw text, lines and boxes with our own code on FreeType, as the other targets do, to test that drawing here" OFF)
if(QUORBELLINAX_OWN_DRAWING)
  set(platform_drawing own)
else()
  set(platform_drawing sdl)
endif()
set(platform_settings_save src/platform/posix/settings_save.cpp)
# Under sdl12-compat, SDL2 beneath SDL 1.2's calls.
add_desktop_stand_in(src/platform/desktop/desktop_sdl2.cpp)
set(platform_sources src/platform/desktop/desktop_frame.cpp)
# The game's SDL_Flip goes through the display step of desktop_frame.cpp.
set(platform_link_options -Wl,--wrap=SDL_Flip)
set(platform_libraries platform_desktop)

macro(platform_program)
  if(QUORBELLINAX_SYSTEM_INSTALL)
    include(cmake/parts/system_install.cmake)
  else()
    include(cmake/parts/gp2x_card.cmake)
  endif()
endmacro()
