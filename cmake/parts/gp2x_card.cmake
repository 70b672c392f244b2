# The folder for the SD card, laid out by `cmake --install` as the GP2X's
# menu expects it: the program, its font, the launcher the menu lists
# (quorbellinax.gpe) and the launcher's 32×32 icon of the same base name, a
# README.txt naming the version, with the game's licence (LICENSE) and the font's (LICENSE-font.txt, Debian's
# record of League Spartan's copyright and its SIL Open Font Licence); a static
# GP2X build adds the licences of the libraries inside its program.
# `cmake --build <build> --target gp2x_card` zips it into <build>/quorbellinax-gp2x.zip.
find_program(PYTHON3 python3 REQUIRED)
set(GP2X_CARD_ICON ${CMAKE_BINARY_DIR}/quorbellinax.png)
add_custom_command(OUTPUT ${GP2X_CARD_ICON}
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py png 32 ${GP2X_CARD_ICON}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/lib/draw_icon.py
  COMMENT "Drawing the menu icon quorbellinax.png")
add_custom_target(gp2x_card_icon ALL DEPENDS ${GP2X_CARD_ICON})
configure_file(${PROJECT_SOURCE_DIR}/packaging/gp2x/README.txt.in ${CMAKE_BINARY_DIR}/gp2x-README.txt @ONLY)

install(TARGETS quorbellinax RUNTIME DESTINATION .)
install(FILES ${FONT_SOURCE} DESTINATION . RENAME font.ttf)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/gp2x/quorbellinax.gpe DESTINATION .)
install(FILES ${GP2X_CARD_ICON} DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/gp2x-README.txt DESTINATION . RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
install(FILES ${FONT_LICENSE} DESTINATION . RENAME LICENSE-font.txt)
if(QUORBELLINAX_PLATFORM STREQUAL gp2x AND GP2X_STATIC)
  include(cmake/parts/gp2x_licences.cmake)
endif()

# The zip holds one folder, quorbellinax/, to unpack onto the card as it is,
# with the same bytes for the same commit.
set(GP2X_CARD_STAGE ${CMAKE_BINARY_DIR}/gp2x-card)
set(GP2X_CARD_ZIP ${CMAKE_BINARY_DIR}/quorbellinax-gp2x.zip)
add_custom_target(gp2x_card
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GP2X_CARD_STAGE} ${GP2X_CARD_ZIP}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${GP2X_CARD_STAGE}/quorbellinax
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/lib/zip_folder.py ${GP2X_CARD_ZIP} ${GP2X_CARD_STAGE}/quorbellinax
  DEPENDS quorbellinax gp2x_card_icon
  COMMENT "Zipping the SD-card folder into ${GP2X_CARD_ZIP}"
  VERBATIM)
