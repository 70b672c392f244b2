# A static GP2X build holds the library pack's libraries inside the
# program, so the card's folder carries their licences, in licences/: a list of
# what was linked with what is known of its licences, the GNU LGPL 2.1 of SDL
# 1.2, and the pack's own licence files, named in GP2X_LICENCE_FILES.
set(GP2X_LICENCE_FILES "" CACHE STRING
  "The library pack's licence files, copied into the card folder's licences/")
set(LGPL_TEXT /usr/share/common-licenses/LGPL-2.1)
if(NOT EXISTS ${LGPL_TEXT})
  message(FATAL_ERROR "The GNU LGPL 2.1 text ${LGPL_TEXT} is missing: it comes with Debian's base-files")
endif()

set(linked_names)
foreach(library ${GP2X_LINKED_LIBRARY_FILES})
  get_filename_component(name ${library} NAME)
  list(APPEND linked_names "  ${name}")
endforeach()
list(JOIN linked_names "\n" GP2X_LINKED_LIBRARIES)
configure_file(${PROJECT_SOURCE_DIR}/packaging/gp2x/libraries.txt.in
  ${CMAKE_BINARY_DIR}/libraries.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/libraries.txt DESTINATION licences RENAME README.txt)
install(FILES ${LGPL_TEXT} DESTINATION licences RENAME LGPL-2.1.txt)
if(GP2X_LICENCE_FILES)
  install(FILES ${GP2X_LICENCE_FILES} DESTINATION licences)
endif()
