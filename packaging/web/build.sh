#!/usr/bin/env bash
# The browser build: builds the site into build-web/site/ and runs its tests in
# each of the three engines: Debian's Chromium and Firefox ESR, headless, and
# WebKitGTK (MiniBrowser, under Xvfb).
#
#   packaging/web/build.sh [test] [OPTIONS]     build the site and run the browser tests
#   packaging/web/build.sh build [OPTIONS]      only build the site (as --no-tests)
#   packaging/web/build.sh serve [PORT]         build the site and serve it on localhost (8000)
#   packaging/web/build.sh bench [OPTIONS]      build the site and measure its sizes and speed
#   packaging/web/build.sh screenshot [OPTIONS] build the site and take the README's docs/web.png
#
# OPTIONS are every target's (scripts/lib/package-options.sh): --no-tests
# builds the site and its zip only, --out DIR puts the zip in DIR (build-web/
# by default); the last line is the zip's path.
#
# The libraries (SDL 1.2, FreeType, SDL_mixer) are built from Debian's sources
# once and kept in build-libs/; the game and the desktop program the tests
# compare pictures with are kept in build-web/, the test driver's npm packages
# in tests/web/node_modules/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source scripts/lib/package-options.sh
# The mode is the first word, when it is one.
mode='test'
case ${1:-} in
  build | serve | bench | screenshot | test)
    mode=$1
    shift
    ;;
esac
packageOptions build-web "$@"
# A mistyped mode or option is refused before minutes of installing and building.
case $mode:${#packageArgs[@]} in
  serve:0 | serve:1 | *:0) ;;
  *)
    echo "usage: $0 [build | serve [PORT] | bench | screenshot | test] [--no-tests] [--out DIR]" >&2
    exit 2
    ;;
esac
[ "$runTests" = yes ] || [ "$mode" != test ] || mode=build
[ "$mode" != build ] || runTests=no

packages=(emscripten binaryen chromium firefox-esr webkit2gtk-driver nodejs)
# npm comes with some nodejs packages and is a package of its own in Debian.
command -v npm >/dev/null || packages+=(npm)
bash scripts/setup.sh "${packages[@]}"

# emcc's JavaScript optimiser needs Debian's acorn, whichever node is first on the PATH.
export NODE_PATH=/usr/share/nodejs
prefix=$(bash scripts/lib/source-libs.sh web | tail -1)

buildGame() {
  emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DQUORBELLINAX_PLATFORM=web -DQUORBELLINAX_LIBS="$prefix" >/dev/null
  cmake --build build-web/game -j "$buildJobs" --target quorbellinax
}

# The licences of everything the page loads: ours, the font's, each library's
# in the wasm (Emscripten's C and C++ runtime among them).
copyLicences() {
  local licences=$1 package copyright
  mkdir -p "$licences"
  if [ -f LICENSE ]; then
    cp LICENSE "$licences/LICENSE.txt"
  else
    echo "web.sh: warning: the repository has no LICENSE to put in the site" >&2
  fi
  cp /usr/share/doc/fonts-league-spartan/copyright "$licences/font-league-spartan.txt"
  cp /usr/share/doc/emscripten/copyright "$licences/emscripten-runtime.txt"
  for package in libsdl1.2 freetype sdl-mixer1.2; do
    copyright=$(printf '%s\n' build-libs/sources/"$package"/tree-*/debian/copyright | tail -1)
    cp "$copyright" "$licences/$package.txt"
  done
  {
    echo '<!doctype html><meta charset="utf-8"><title>Licences</title><h1>Licences</h1><ul>'
    for file in "$licences"/*.txt; do
      echo "<li><a href=\"$(basename "$file")\">$(basename "$file" .txt)</a></li>"
    done
    echo '</ul>'
  } >"$licences/index.html"
}

# The build's name: the version and a hash of every file of the site, so that
# two builds never share a name (the service worker's cache is named for it).
stampBuild() {
  local site=$1 build files
  build=$(bash scripts/lib/project-version.sh)-$(cd "$site" && find . -type f ! -name service-worker.js -print0 | sort -z |
    xargs -0 sha256sum | sha256sum | cut -c1-16)
  # Every file, and every folder that a link names by its index.html.
  files=$(cd "$site" && find . -type f ! -name service-worker.js |
    sed -e 's|^\./||' -e 'p' -e 's|index\.html$||' -e 's|^$|./|' | sort -u | tr '\n' ' ')
  sed -i "s|@BUILD@|$build|" "$site/index.html"
  sed -e "s|@BUILD@|$build|" -e "s|@FILES@|${files% }|" packaging/web/service-worker.js \
    >"$site/service-worker.js"
  echo "$build"
}

# Emscripten's file packager gives the data package a random id; the id its
# contents give instead keeps the same source the same site, byte for byte.
nameDataByContents() {
  local id
  id=$(sha256sum "$1/quorbellinax.data" | cut -c1-32 |
    sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')
  sed -i -E "s/\"package_uuid\":\"[0-9a-f-]+\"/\"package_uuid\":\"$id\"/" "$1/quorbellinax.js"
  grep -q "\"package_uuid\":\"$id\"" "$1/quorbellinax.js"
}

buildSite() {
  local site=build-web/site size
  rm -rf "$site"
  mkdir -p "$site"
  cp packaging/web/{index.html,page.css,page.js,manifest.json} "$site/"
  sed -i "s|@VERSION@|$(bash scripts/lib/project-version.sh)|" "$site/index.html"
  cp build-web/game/run/quorbellinax.{js,wasm,data} "$site/"
  nameDataByContents "$site"
  python3 scripts/lib/draw_icon.py png 32 "$site/icon.png"
  for size in 180 192 512; do
    python3 scripts/lib/draw_icon.py png $size "$site/icon-$size.png"
  done
  copyLicences "$site/licences"
  echo "The site is in $root/$site, build $(stampBuild "$site")"
}

# The zip for web game stores: the site's files at its root.
zipSite() {
  python3 scripts/lib/zip_folder.py --contents build-web/quorbellinax-web.zip build-web/site
  echo "$root/build-web/quorbellinax-web.zip: $(stat -c %s build-web/quorbellinax-web.zip) bytes"
}

# The desktop program on classic SDL 1.2, whose first picture the page must equal.
buildDesktop() {
  cmake -S . -B build-web/desktop -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORBELLINAX_TESTS=OFF >/dev/null
  cmake --build build-web/desktop -j "$buildJobs" --target quorbellinax font
}

# The test driver's npm packages, as the lock file has them; no browser is downloaded.
installDriver() {
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --silent)
}

# Every browser test (tests/web/test_*.py) in one engine; its output in build-web/tests-ENGINE.log.
runEngineTests() {
  QUORBELLINAX_WEB_ENGINE=$1 \
  QUORBELLINAX_SITE=$root/build-web/site \
  QUORBELLINAX_PROGRAM=$root/build-web/desktop/run/quorbellinax \
  QUORBELLINAX_FONT=$root/build-web/desktop/run/font.ttf \
  PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 -B -m unittest discover -v -t . -s tests/web -p 'test_*.py' >"build-web/tests-$1.log" 2>&1
}

# The engines side by side where the cores allow: each one's browser and game
# take about two cores, and a starved frame misses a short press. Each one's
# log is shown once it ends; any engine's failure fails the step.
runTests() {
  local engines=(chromium firefox webkit) sideBySide=$((buildJobs / 2)) failed=() engine first
  [ "$sideBySide" -ge 1 ] || sideBySide=1
  for ((first = 0; first < ${#engines[@]}; first += sideBySide)); do
    local batch=("${engines[@]:first:sideBySide}") runs=()
    for engine in "${batch[@]}"; do
      runEngineTests "$engine" &
      runs+=($!)
    done
    for engine in "${batch[@]}"; do
      wait "${runs[0]}" || failed+=("$engine")
      runs=("${runs[@]:1}")
      echo "== the browser tests in $engine (build-web/tests-$engine.log)"
      cat "build-web/tests-$engine.log"
    done
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "web: the browser tests failed in ${failed[*]}" >&2
    return 1
  fi
}

buildGame
buildSite
zipSite
case $mode in
  build) ;;
  serve)
    exec node packaging/web/serve.mjs build-web/site "${packageArgs[0]:-8000}"
    ;;
  bench)
    installDriver
    /usr/bin/python3 -B -m bench.web_bench build-web/site
    ;;
  screenshot)
    installDriver
    /usr/bin/python3 -B -m tests.web.showcase build-web/site docs/web.png
    ;;
  test)
    buildDesktop
    installDriver
    runTests
    /usr/bin/python3 -B -m tests.web.serve_test
    ;;
esac
packageDone build-web/quorbellinax-web.zip
