#!/usr/bin/env bash
# The port for today's Linux handhelds, as PortMaster installs ports: builds
# build-port/quorbellinax.zip, which a player unpacks into the device's ports
# folder. It holds the launcher Quorbellinax.sh and the folder quorbellinax/
# with the game for aarch64 and armhf (Debian's arm64 and armhf builds of
# scripts/arm.sh, in the same build folders), the libraries each needs beyond
# the device's C and C++ libraries and SDL2 (libs.aarch64/, libs.armhf/:
# sdl12-compat as its SDL 1.2, SDL_ttf, SDL_gfx, an SDL_mixer built here from
# Debian's source without music decoders, and what those need), the font, the
# licences of all of it, port.json with the oldest glibc the files need,
# gameinfo.xml, README.md and a 640×480 screenshot of play.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arm-targets.sh
source scripts/debian-source.sh
bash scripts/setup.sh

out=$PWD/build-port
stage=$out/stage
port=$stage/quorbellinax
zipFile=$out/quorbellinax.zip
# What every device has: its C and C++ libraries, and its own SDL2.
deviceLibraries='^(ld-linux.*|libc|libm|libdl|libpthread|librt|libstdc\+\+|libgcc_s|libSDL2-2\.0)\.so'

# deviceArch ARCH: PortMaster's name of a Debian architecture.
deviceArch() { case $1 in arm64) echo aarch64 ;; *) echo "$1" ;; esac; }

# sdlMixer ARCH FOLDER: SDL_mixer from Debian's source, with WAV as its only
# music: the game only opens the audio device and sets its volume, and every
# decoder would bring libraries (and licences) a device may lack.
sdlMixer() {
  local arch=$1 folder=$2 source sysroot triplet
  source=$(debianSource "$out/sources" sdl-mixer1.2)
  sysroot=$PWD/build-arm/$arch/sysroot
  triplet=$(armTriplet "$arch")
  (cd "$source" && "$triplet-gcc" --sysroot="$sysroot" -O2 -fPIC -shared \
    -Wl,-soname,libSDL_mixer-1.2.so.0 -I "$sysroot/usr/include/SDL" -D_GNU_SOURCE=1 \
    -D_REENTRANT -DWAV_MUSIC mixer.c music.c effect_position.c effect_stereoreverse.c \
    effects_internal.c load_aiff.c load_voc.c wavestream.c -lSDL \
    -o "$folder/libSDL_mixer-1.2.so.0")
  cp "$source/debian/copyright" "$port/licenses/sdl-mixer1.2.copyright"
  licensedAs "$folder/libSDL_mixer-1.2.so.0" sdl-mixer1.2.copyright
}

# sdl12Compat ARCH FOLDER: Debian's sdl12-compat package, unpacked in FOLDER.
sdl12Compat() {
  local arch=$1 folder=$2
  privateApt "$PWD/build-arm/$arch/apt" "$arch"
  mkdir -p "$folder"
  (cd "$folder" && rm -f ./*.deb && aptGet download libsdl1.2-compat >/dev/null &&
    dpkg-deb -x ./*.deb .)
}

# neededLibraries FILE...: the shared libraries the files ask for by name.
neededLibraries() {
  readelf -d "$@" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u
}

# bundleLibraries ARCH FOLDER: copies into FOLDER every library the game and
# the libraries already there need, found in the sysroot, but those of the
# device; and each one's Debian copyright file into licenses/.
bundleLibraries() {
  local arch=$1 folder=$2 sysroot triplet name found added=1
  sysroot=$PWD/build-arm/$arch/sysroot
  triplet=$(armTriplet "$arch")
  while [ "$added" -eq 1 ]; do
    added=0
    for name in $(neededLibraries "$port/quorbellinax.$(deviceArch "$arch")" "$folder"/*.so*); do
      [[ $name =~ $deviceLibraries ]] && continue
      [ -e "$folder/$name" ] && continue
      found=$sysroot/usr/lib/$triplet/$name
      [ -e "$found" ] || found=$sysroot/lib/$triplet/$name
      if [ ! -e "$found" ]; then
        echo "$arch: no $name in the sysroot" >&2
        return 1
      fi
      cp -L "$found" "$folder/$name"
      copyrightOf "$arch" "$folder/$name"
      added=1
    done
  done
}

# licensedAs LIBRARY LICENCE: notes in licenses/libraries.txt which file of
# licenses/ covers a bundled library.
licensedAs() {
  echo "${1#"$port"/} $2" >>"$port/licenses/libraries.txt"
}

# packageIndex ARCH: a file of "PACKAGE FILE-NAME" lines for every file of the
# architecture's downloaded packages, made again when the sysroot changes.
packageIndex() {
  local arch=$1 index=$out/$1/packages.txt deb
  if [ ! -f "$index" ] || [ "$index" -ot "$PWD/build-arm/$arch/sysroot/.packages" ]; then
    mkdir -p "$out/$arch"
    for deb in "$PWD/build-arm/$arch/apt/archives"/*.deb; do
      dpkg-deb -c "$deb" | awk -v package="$(dpkg-deb -f "$deb" Package)" \
        '{ n = split($6, parts, "/"); print package, parts[n] }'
    done >"$index.new"
    mv "$index.new" "$index"
  fi
  echo "$index"
}

# copyrightOf ARCH LIBRARY: the copyright file of the Debian package that holds
# the bundled LIBRARY.
copyrightOf() {
  local arch=$1 library=$2 package
  package=$(awk -v name="$(basename "$library")" '$2 == name { print $1; exit }' \
    "$(packageIndex "$arch")")
  if [ -z "$package" ]; then
    echo "$arch: no package holds $library" >&2
    return 1
  fi
  dpkg-deb --fsys-tarfile "$PWD/build-arm/$arch/apt/archives/${package}_"*.deb |
    tar -xO "./usr/share/doc/$package/copyright" >"$port/licenses/$package.copyright"
  licensedAs "$library" "$package.copyright"
}

# minGlibc FILE...: the newest GLIBC_x.y version the files ask for.
minGlibc() {
  readelf -V "$@" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -1
}

# bareDevice ARCH: prints the folder of a device root that holds Debian's C and
# C++ libraries and SDL2 of the architecture with what they need, and nothing
# else: what the port may count on.
bareDevice() {
  local arch=$1 debs=$out/$1/bare-debs bare=$out/$1/bare deb
  privateApt "$PWD/build-arm/$arch/apt" "$arch"
  mkdir -p "$debs/partial"
  aptGet -o Dir::Cache::archives="$debs" install -y --download-only --no-install-recommends \
    libc6 libstdc++6 libsdl2-2.0-0 >"$out/$arch/bare.log"
  if [ ! -f "$bare/.packages" ] || ! (cd "$debs" && ls ./*.deb) | cmp -s - "$bare/.packages"; then
    rm -rf "$bare"
    mkdir -p "$bare"
    for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$bare"; done
    (cd "$debs" && ls ./*.deb) >"$bare/.packages"
  fi
  echo "$bare"
}

rm -rf "$stage" "$zipFile"
mkdir -p "$port/licenses"
for arch in arm64 armhf; do
  bash scripts/arm-sysroot.sh "$arch"
  armBuild "$arch" quorbellinax
  device=$(deviceArch "$arch")
  libs=$port/libs.$device
  mkdir -p "$libs"
  cp "$(armBuildDir "$arch")/run/quorbellinax" "$port/quorbellinax.$device"
  "$(armTriplet "$arch")-strip" "$port/quorbellinax.$device"
  sdl12Compat "$arch" "$out/$arch/sdl12-compat"
  cp -L "$out/$arch/sdl12-compat/usr/lib/$(armTriplet "$arch")/sdl12-compat/libSDL-1.2.so.0" "$libs/"
  cp "$out/$arch/sdl12-compat/usr/share/doc/libsdl1.2-compat/copyright" \
    "$port/licenses/libsdl1.2-compat.copyright"
  licensedAs "$libs/libSDL-1.2.so.0" libsdl1.2-compat.copyright
  sdlMixer "$arch" "$libs"
  bundleLibraries "$arch" "$libs"
done

cp "$(armBuildDir arm64)/run/font.ttf" "$port/font.ttf"
cp /usr/share/doc/fonts-league-spartan/copyright "$port/licenses/fonts-league-spartan.copyright"
if [ -f LICENSE ]; then
  cp LICENSE "$port/licenses/LICENSE"
else
  cp debian/copyright "$port/licenses/LICENSE"
fi
cp packaging/portmaster/Quorbellinax.sh "$stage/"
cp packaging/portmaster/gameinfo.xml "$port/"
cp packaging/portmaster/README.md "$port/quorbellinax.md"
# A maze in play, at twice its size as PortMaster asks (640×480), pixels kept sharp.
convert docs/maze.png -filter point -resize 200% "$port/screenshot.png"

glibc=$(minGlibc "$port"/quorbellinax.aarch64 "$port"/quorbellinax.armhf "$port"/libs.*/*)
jq -n --arg glibc "$glibc" --slurpfile desc <(jq -Rs . packaging/portmaster/README.md) '{
  version: 4,
  name: "quorbellinax.zip",
  items: ["Quorbellinax.sh", "quorbellinax/"],
  items_opt: null,
  attr: {
    title: "Quorbellinax",
    porter: ["QX Crew"],
    desc: "A maze game: pick a maze size on the title menu, then find the way from the top-left corner to the exit at the bottom right.",
    desc_md: $desc[0],
    inst: "Ready to run: unzip into the ports folder.",
    inst_md: null,
    genres: ["puzzle"],
    image: {},
    rtr: true,
    exp: false,
    runtime: [],
    store: [],
    availability: "free",
    reqs: [],
    arch: ["aarch64", "armhf"],
    min_glibc: $glibc
  }
}' >"$port/port.json"

(cd "$stage" && zip -q -r -X "$zipFile" Quorbellinax.sh quorbellinax)
python3 -B tests/port/port_layout_test.py "$zipFile"
if [ "$(id -u)" -ne 0 ]; then
  echo "The bare-device test runs the game in a chroot: run scripts/port.sh as root" >&2
  exit 1
fi
# The desktop build's title menu on sdl12-compat is the picture to match.
bash scripts/build.sh >/dev/null
for arch in arm64 armhf; do
  echo "== The port on a bare $arch device"
  /usr/bin/python3 -B tests/port/bare_device_test.py "$zipFile" "$(deviceArch "$arch")" \
    "$(bareDevice "$arch")" build/run/quorbellinax
done
echo "port: $zipFile, $(du -k "$zipFile" | cut -f1) KB, needs glibc $glibc or later"
