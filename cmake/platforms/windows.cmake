# Windows on x86-64, cross-built with cmake/toolchains/mingw-w64.toolchain.cmake
# against the libraries that scripts/lib/source-libs.sh builds for it (SDL 1.2
# with our patched windib driver, FreeType, SDL_mixer). The desktop's stand-in
# over Windows's own display settings; the game draws with our own code.
if(NOT WIN32)
  message(FATAL_ERROR "Windows is built with Debian's mingw-w64 compilers: "
    "-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.toolchain.cmake (docs/windows.md)")
endif()
set(QUORBELLINAX_LIBS "${PROJECT_SOURCE_DIR}/build-libs/windows/prefix"
  CACHE PATH "The libraries built by scripts/lib/source-libs.sh for Windows")
use_built_libraries(${QUORBELLINAX_LIBS})
set(platform_drawing own)
# rename() there cannot replace a file: Windows saves the settings its own way.
set(platform_settings_save src/platform/windows/settings_save.cpp)
add_desktop_stand_in(src/platform/windows/window.cpp src/platform/windows/startup_report.cpp)
set(platform_sources src/platform/windows/windows_frame.cpp)
set(platform_libraries platform_desktop)
# Linked with -static, the C++ runtime and the threads under std::thread
# included; sdl.pc names SDL.dll's import library by its file name, which
# -static still takes. There is no link time stamp: the same source gives the
# same program, byte for byte.
set(windows_link_options -static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

macro(platform_program)
  # The Windows program: a window program (no console) whose entry is SDL's
  # WinMain, which calls the game's main. Debian's SDL 1.2 leaves these out of
  # sdl.pc, so they are named here; libmingw32 comes first, as it calls WinMain.
  # SDL comes as SDL.dll beside the program, which the LGPL lets a player
  # replace; everything else is linked in statically, so the program needs
  # nothing but SDL.dll and the font beside it.
  target_link_libraries(quorbellinax PRIVATE mingw32 SDLmain)
  target_link_options(quorbellinax PRIVATE -mwindows ${windows_link_options})
  # ld orders the program's import tables by the path of each import library as
  # it opened it, and absolute paths sort around /usr by where the source sits.
  # Found first through a path relative to the build folder, SDL's import
  # library sorts the same wherever the source is.
  file(RELATIVE_PATH libs_from_build ${CMAKE_CURRENT_BINARY_DIR} ${built_libraries}/lib)
  target_link_options(quorbellinax PRIVATE -L${libs_from_build})
  target_link_libraries(quorbellinax PRIVATE ${SDL_STATIC_LDFLAGS})

  # SDL.dll beside every program of the build, so that each runs where it is built.
  set(SDL_DLL ${built_libraries}/bin/SDL.dll)
  add_custom_command(TARGET quorbellinax POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SDL_DLL} $<TARGET_FILE_DIR:quorbellinax>)

  # The resources: the manifest, the icon and the version information, from
  # the project's one version number and the copyright line of our licence.
  enable_language(RC)
  set(windows_resources ${CMAKE_BINARY_DIR}/generated/windows)
  set(QUORBELLINAX_ICON ${windows_resources}/quorbellinax.ico)
  set(QUORBELLINAX_MANIFEST ${windows_resources}/quorbellinax.manifest)
  set(QUORBELLINAX_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QUORBELLINAX_COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorbellinax.manifest
    ${QUORBELLINAX_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quorbellinax.rc.in
    ${windows_resources}/quorbellinax.rc @ONLY)
  add_custom_command(OUTPUT ${QUORBELLINAX_ICON}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py ico ${QUORBELLINAX_ICON}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py
    COMMENT "Drawing the Windows icon")
  set_source_files_properties(${windows_resources}/quorbellinax.rc PROPERTIES
    OBJECT_DEPENDS "${QUORBELLINAX_ICON};${QUORBELLINAX_MANIFEST}")
  target_sources(quorbellinax PRIVATE ${windows_resources}/quorbellinax.rc ${QUORBELLINAX_ICON})
  # Its test programs, run under Wine by packaging/windows/build.sh.
  add_subdirectory(tests/windows)
endmacro()
