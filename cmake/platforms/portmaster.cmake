# The port for today's Linux handhelds, as PortMaster installs it: built with
# cmake/toolchains/debian11.toolchain.cmake against the libraries that
# scripts/lib/source-libs.sh builds for it (SDL 1.2 with its dummy drivers
# alone, FreeType, SDL_mixer). The game draws with our own code into SDL
# 1.2's memory, and each frame goes to the screen, and the controls come in,
# through the device's own SDL2, opened at run time.
if(NOT DEFINED QUORBELLINAX_DEBIAN11_ARCH)
  message(FATAL_ERROR "The port is built with Debian 11's compilers: "
    "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/debian11.toolchain.cmake (docs/portmaster.md)")
endif()
set(QUORBELLINAX_LIBS "${PROJECT_SOURCE_DIR}/build-libs/port-${QUORBELLINAX_DEBIAN11_ARCH}/prefix"
  CACHE PATH "The libraries built by scripts/lib/source-libs.sh for the port")
use_built_libraries(${QUORBELLINAX_LIBS})
set(platform_drawing own)
set(platform_settings_save src/platform/posix/settings_save.cpp)
add_desktop_stand_in(src/platform/desktop/desktop_sdl2.cpp)
set(platform_sources src/platform/portmaster/portmaster_frame.cpp
  src/platform/portmaster/portmaster_input.cpp src/platform/portmaster/sdl2.cpp)
set(platform_libraries platform_desktop)
# The C++ runtime is the device's own, as PortMaster's rules ask: Debian 11's
# (GCC 10's) asks for nothing newer than the oldest firmware's (GCC 9's), as
# tests/portmaster/port_layout_test.py checks from the files.
set(platform_link_options)
