# `cmake --install` for a system-wide install in Debian's layout for games: the
# launcher in games/, the program in libexec/quorbellinax/ (a program run only
# by the launcher, as the filesystem standard places them), the menu entry,
# the icons, the AppStream data and the man page under share/. The font is the
# system's own (fonts-league-spartan); the launcher links it into each
# player's folder, so nothing of it is copied here.
include(GNUInstallDirs)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The launcher's --version is the project's; the release test checks that
# debian/changelog, NEWS.md and the AppStream data say the same.
set(QUORBELLINAX_VERSION ${PROJECT_VERSION})

# The launcher names the program by its full path under the prefix given at
# configure time, so `cmake --install --prefix` must not move it elsewhere.
set(game_program_dir ${CMAKE_INSTALL_LIBEXECDIR}/quorbellinax)
set(QUORBELLINAX_GAME_PROGRAM ${CMAKE_INSTALL_PREFIX}/${game_program_dir}/quorbellinax)
set(QUORBELLINAX_SYSTEM_FONT ${FONT_SOURCE})
# Debian keeps sdl12-compat in a folder of its own beside classic SDL 1.2; the
# launcher prefers it when it is there.
set(QUORBELLINAX_SDL12_COMPAT_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set(system_dir ${CMAKE_BINARY_DIR}/system)

configure_file(${packaging_dir}/quorbellinax.in ${system_dir}/quorbellinax @ONLY)
# The manual page names the same version.
configure_file(${packaging_dir}/quorbellinax.6.in ${system_dir}/quorbellinax.6 @ONLY)

# The icons are drawn by the same script as every other icon of the game.
set(icon_sizes 32 48 64 128)
set(icon_files)
foreach(size ${icon_sizes})
  set(icon ${system_dir}/icons/${size}/quorbellinax.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${system_dir}/icons/${size}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py png ${size} ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(scalable_icon ${system_dir}/icons/scalable/quorbellinax.svg)
add_custom_command(OUTPUT ${scalable_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${system_dir}/icons/scalable
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py svg ${scalable_icon}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py
  COMMENT "Drawing the scalable icon")
add_custom_target(system_icons ALL DEPENDS ${icon_files} ${scalable_icon})
install(FILES ${scalable_icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)

install(TARGETS quorbellinax RUNTIME DESTINATION ${game_program_dir})
install(PROGRAMS ${system_dir}/quorbellinax DESTINATION games)
install(FILES ${packaging_dir}/quorbellinax.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${packaging_dir}/org.example.qxcrew.quorbellinax.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${system_dir}/quorbellinax.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
