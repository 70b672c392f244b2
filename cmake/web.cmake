# The browser build: quorbellinax.js, its .wasm and its .data (the font) in
# run/, for packaging/web/build.sh to put beside the page. Emscripten's toolchain file
# sets EMSCRIPTEN.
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
