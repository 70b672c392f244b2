# The game as a libretro core, one shared library that a front end such as
# RetroArch loads and runs a frame at a time: quorbellinax_libretro.so for
# Linux (natively, or with cmake/toolchains/debian11.toolchain.cmake for the
# handhelds' firmwares) and quorbellinax_libretro.dll for Windows (with
# cmake/toolchains/mingw-w64.toolchain.cmake). It is built against the
# libraries that scripts/lib/source-libs.sh builds for it (SDL 1.2 with its
# dummy drivers, FreeType, SDL_mixer, all static and position-independent)
# and draws with our own code; it exports nothing but the libretro API, so
# that its SDL cannot meet the front end's.
if(DEFINED QUORBELLINAX_DEBIAN11_ARCH)
  set(libretro_libs libretro-${QUORBELLINAX_DEBIAN11_ARCH})
elseif(WIN32)
  set(libretro_libs libretro-windows)
else()
  set(libretro_libs libretro-amd64)
endif()
set(QUORBELLINAX_LIBS "${PROJECT_SOURCE_DIR}/build-libs/${libretro_libs}/prefix"
  CACHE PATH "The libraries built by scripts/lib/source-libs.sh for the core")
use_built_libraries(${QUORBELLINAX_LIBS})
# The libretro API's header, from Debian's retroarch-dev; the same for every
# architecture.
set(LIBRETRO_INCLUDE_DIR /usr/include/libretro-common)
if(NOT EXISTS ${LIBRETRO_INCLUDE_DIR}/libretro.h)
  message(FATAL_ERROR "${LIBRETRO_INCLUDE_DIR}/libretro.h is missing: bash scripts/setup.sh retroarch-dev")
endif()

# All of the game's code goes into the shared library.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(platform_drawing own)
if(WIN32)
  # rename() there cannot replace a file: Windows saves the settings its own way.
  set(platform_settings_save src/platform/windows/settings_save.cpp)
else()
  set(platform_settings_save src/platform/posix/settings_save.cpp)
endif()
set(libretro_dir ${PROJECT_SOURCE_DIR}/src/platform/libretro)
# The game's files are in the folders the front end names.
set(platform_file_paths ${libretro_dir}/libretro_files.cpp)
set(platform_sources ${libretro_dir}/libretro_platform.cpp)
find_package(Threads REQUIRED)
set(platform_libraries Threads::Threads)
set(platform_link_options)

macro(platform_program)
  # The front end is the program: the game's own is left out of the build.
  set_target_properties(quorbellinax PROPERTIES EXCLUDE_FROM_ALL ON)
  add_library(quorbellinax_libretro MODULE
    ${libretro_dir}/libretro.cpp ${libretro_dir}/core_game.cpp)
  set_target_properties(quorbellinax_libretro PROPERTIES PREFIX "")
  target_include_directories(quorbellinax_libretro PRIVATE ${LIBRETRO_INCLUDE_DIR})
  target_compile_definitions(quorbellinax_libretro PRIVATE
    QUORBELLINAX_VERSION="${PROJECT_VERSION}")
  target_link_libraries(quorbellinax_libretro PRIVATE game platform_target rand_draws)
  if(WIN32)
    # Everything but the system's DLLs inside, the C++ runtime and the threads
    # beneath std::thread among it; no link time stamp, so that the same
    # source gives the same core. Only the libretro functions, which its
    # header marks for export, are exported.
    target_link_options(quorbellinax_libretro PRIVATE
      -static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
  else()
    # Only the libretro functions are exported, none of the static libraries'
    # names; the C++ runtime is inside, so the core needs only the C library's
    # own (libc, libm, libdl, libpthread) of any firmware.
    target_link_options(quorbellinax_libretro PRIVATE
      -Wl,--version-script=${libretro_dir}/exports.map -Wl,--exclude-libs,ALL
      -Wl,--no-undefined -static-libstdc++ -static-libgcc)
    set_property(TARGET quorbellinax_libretro APPEND PROPERTY
      LINK_DEPENDS ${libretro_dir}/exports.map)
  endif()
  # The tests' own front end, built for the same system as the core so that
  # it runs where the core runs (natively, under qemu, under Wine).
  if(QUORBELLINAX_TESTS)
    add_executable(libretro_frontend ${PROJECT_SOURCE_DIR}/tests/libretro/frontend.cpp)
    target_include_directories(libretro_frontend PRIVATE ${LIBRETRO_INCLUDE_DIR})
    target_link_libraries(libretro_frontend PRIVATE ${CMAKE_DL_LIBS})
    if(WIN32)
      target_link_options(libretro_frontend PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
  endif()
endmacro()
