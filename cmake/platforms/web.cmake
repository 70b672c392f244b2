# The browser: quorbellinax.js, its .wasm and its .data (the font) in run/,
# for packaging/web/build.sh to put beside the page; built with Emscripten's
# toolchain (emcmake cmake) against the libraries that scripts/lib/source-libs.sh
# builds for it. The desktop's stand-in, with the page's canvas, keys and
# gamepads, paced by the browser's animation frames.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "The browser's build needs Emscripten's toolchain: emcmake cmake ... (docs/web.md)")
endif()
set(QUORBELLINAX_LIBS "${PROJECT_SOURCE_DIR}/build-libs/web/prefix"
  CACHE PATH "The libraries built by scripts/lib/source-libs.sh for the browser")
use_built_libraries(${QUORBELLINAX_LIBS})
set(platform_drawing own)
set(platform_settings_save src/platform/posix/settings_save.cpp)
add_desktop_stand_in(src/platform/desktop/desktop_sdl2.cpp)
set(platform_sources src/platform/web/web_frame.cpp src/platform/web/web_input.cpp)
set(platform_libraries platform_desktop)

macro(platform_program)
  set(WEB_PRE_JS ${PROJECT_SOURCE_DIR}/src/platform/web/web_pre.js)
  set_target_properties(quorbellinax PROPERTIES SUFFIX .js LINK_DEPENDS "${WEB_PRE_JS};${FONT_SOURCE}")
  target_link_options(quorbellinax PRIVATE
    # The screens' loops never return: the wait for each animation frame unwinds
    # the stack to the browser and rewinds it (see platform/web/web_frame.cpp for
    # why indirect calls need no instrumenting).
    -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1
    # The page calls main itself (see web_pre.js), to learn when it returns.
    -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    -sENVIRONMENT=web
    -lidbfs.js
    "SHELL:--pre-js ${WEB_PRE_JS}"
    "SHELL:--preload-file ${FONT_SOURCE}@/game/font.ttf")
endmacro()
