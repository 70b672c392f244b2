# The folder for the SD card, laid out by `cmake --install` as the handheld's
# menu expects it: the program, its font, the launcher the menu lists
# (quorbellinax.gpe) and the launcher's 32×32 icon of the same base name, a
# README.txt naming the version, with the game's licence (LICENSE) and the font's (LICENSE-font.txt, Debian's
# record of League Spartan's copyright and its SIL Open Font Licence); a static
# handheld build adds the licences of the libraries inside its program.
# `cmake --build <build> --target sdcard` zips it into <build>/quorbellinax-sdcard.zip.
find_program(PYTHON3 python3 REQUIRED)
set(SDCARD_ICON ${CMAKE_BINARY_DIR}/quorbellinax.png)
add_custom_command(OUTPUT ${SDCARD_ICON}
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py png 32 ${SDCARD_ICON}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py
  COMMENT "Drawing the menu icon quorbellinax.png")
add_custom_target(sdcard_icon ALL DEPENDS ${SDCARD_ICON})
configure_file(${PROJECT_SOURCE_DIR}/packaging/gp2x/README.txt.in ${CMAKE_BINARY_DIR}/sdcard-README.txt @ONLY)

install(TARGETS quorbellinax RUNTIME DESTINATION .)
install(FILES ${FONT_SOURCE} DESTINATION . RENAME font.ttf)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/gp2x/quorbellinax.gpe DESTINATION .)
install(FILES ${SDCARD_ICON} DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/sdcard-README.txt DESTINATION . RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(FILES ${FONT_LICENSE} DESTINATION . RENAME LICENSE-font.txt)
if(QUORBELLINAX_HANDHELD AND HANDHELD_STATIC)
  include(cmake/handheld_licences.cmake)
endif()

# The zip holds one folder, quorbellinax/, to unpack onto the card as it is,
# with the same bytes for the same commit.
set(SDCARD_STAGE ${CMAKE_BINARY_DIR}/sdcard)
set(SDCARD_ZIP ${CMAKE_BINARY_DIR}/quorbellinax-sdcard.zip)
add_custom_target(sdcard
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SDCARD_STAGE} ${SDCARD_ZIP}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${SDCARD_STAGE}/quorbellinax
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/lib/zip_folder.py ${SDCARD_ZIP} ${SDCARD_STAGE}/quorbellinax
  DEPENDS quorbellinax sdcard_icon
  COMMENT "Zipping the SD-card folder into ${SDCARD_ZIP}"
  VERBATIM)
