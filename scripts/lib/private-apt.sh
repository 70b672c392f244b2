# shellcheck shell=bash
# A private apt for fetching packages of another architecture and Debian source
# packages into a build folder, without touching the host's packages, its dpkg
# database, its list of architectures or its caches. Sourced by the scripts that
# need it:
#
#   source scripts/lib/private-apt.sh
#   privateApt build-arm/apt armel     # folder of its own, architecture
#   privateApt build-port/apt arm64 bullseye   # ... and another Debian release
#   aptGet update
#   aptGet install -y --download-only libsdl1.2-dev
#   aptGet source --download-only libsdl1.2
#
# The archive's address is the machine's own: the Debian entries of
# /etc/apt/sources.list.d/*.sources and /etc/apt/sources.list (those for this
# release and its -updates and -security suites), each also as a deb-src entry,
# so that a mirror or proxy set up on the machine is used and no address is
# written in the repository. Another release of the same archive (an older
# one to build against, a newer one to test on) takes the place of the
# machine's own suites, without the security suite, which mirrors do not
# always serve for other releases. The host's apt settings (a proxy, say) still apply,
# but the hooks they hang on updates and installs (such as appstreamcli's cache
# refresh) are cleared: nothing outside the folder changes.

# debianSources [SUITE]: the machine's Debian entries in one-line form, deb and
# deb-src, for the machine's own release or for SUITE in its place.
debianSources() {
  local suite release
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  release=${1:-$suite}
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      # deb822 stanzas: one line per URI and suite, with their components.
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no")
            for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++)
              printf "%s\t%s\t%s\t%s\n", signed, uris[u], suites[s], comps
          types = ""; nu = 0; ns = 0; comps = ""; signed = ""; enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
        key == "types" { types = $0 }
        key == "uris" { nu = split($0, uris, " ") }
        key == "suites" { ns = split($0, suites, " ") }
        key == "components" { comps = $0 }
        key == "signed-by" { signed = $0 }
        key == "enabled" { enabled = tolower($0) }
        END { flush() }
      ' "$file"
    done
    if [ -f /etc/apt/sources.list ]; then
      awk '$1 == "deb" {
        signed = ""; i = 2
        if ($2 ~ /^\[/) {
          for (; i <= NF; i++) { if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
            if ($i ~ /\]$/) { i++; break } }
        }
        comps = ""; for (c = i + 2; c <= NF; c++) comps = comps " " $c
        printf "%s\t%s\t%s\t%s\n", signed, $i, $(i + 1), substr(comps, 2)
      }' /etc/apt/sources.list
    fi
  } | awk -F'\t' -v suite="$suite" -v release="$release" \
    -v keyring=/usr/share/keyrings/debian-archive-keyring.gpg '
      $3 == suite || $3 == suite "-updates" || ($3 == suite "-security" && release == suite) {
        key = ($1 == "" ? keyring : $1)
        wanted = release substr($3, length(suite) + 1)
        for (type = 1; type <= 2; type++)
          printf "%s [signed-by=%s] %s %s %s\n", (type == 1 ? "deb" : "deb-src"), key, $2, wanted, $4
      }'
}

# privateApt FOLDER ARCHITECTURE [SUITE]: sets aptGet up to work in FOLDER for
# ARCHITECTURE, on the machine's own Debian release or on SUITE.
privateApt() {
  privateAptRoot=$1
  privateAptArch=$2
  mkdir -p "$privateAptRoot/lists/partial" "$privateAptRoot/archives/partial" \
    "$privateAptRoot/cache"
  touch "$privateAptRoot/status"
  debianSources "${3:-}" >"$privateAptRoot/sources.list.new"
  if [ ! -s "$privateAptRoot/sources.list.new" ]; then
    echo "No Debian $(. /etc/os-release && echo "$VERSION_CODENAME") entry in the machine's apt sources" >&2
    return 1
  fi
  mv "$privateAptRoot/sources.list.new" "$privateAptRoot/sources.list"
  # Read after the host's settings: clears the hooks they hang on updates and
  # installs, and the extra indexes (AppStream's) that only those hooks use.
  printf '#clear %s;\n' APT::Update::Pre-Invoke APT::Update::Post-Invoke \
    APT::Update::Post-Invoke-Success DPkg::Pre-Invoke DPkg::Post-Invoke DPkg::Pre-Install-Pkgs \
    Acquire::IndexTargets::deb::DEP-11 Acquire::IndexTargets::deb::DEP-11-icons \
    Acquire::IndexTargets::deb::DEP-11-icons-small Acquire::IndexTargets::deb::DEP-11-icons-large \
    Acquire::IndexTargets::deb::DEP-11-icons-hidpi \
    Acquire::IndexTargets::deb::DEP-11-icons-large-hidpi Acquire::IndexTargets::deb::CNF \
    >"$privateAptRoot/apt.conf"
}

aptGet() {
  apt-get -q -c "$privateAptRoot/apt.conf" -o Dir::Etc::sourcelist="$privateAptRoot/sources.list" \
    -o Dir::Etc::sourceparts=- -o Dir::State::lists="$privateAptRoot/lists" \
    -o Dir::State::status="$privateAptRoot/status" -o Dir::Cache="$privateAptRoot/cache" \
    -o Dir::Cache::archives="$privateAptRoot/archives" -o APT::Architecture="$privateAptArch" \
    -o APT::Architectures::="$privateAptArch" -o APT::Sandbox::User="$(id -un)" \
    -o Debug::NoLocking=1 "$@"
}

# privateAptUpdate: fetches the package lists again once a day at most.
privateAptUpdate() {
  if [ -z "$(find "$privateAptRoot/lists" -maxdepth 1 -name '*Packages*' -mtime -1 -print -quit)" ] ||
    ! cmp -s "$privateAptRoot/sources.list" "$privateAptRoot/sources.list.updated"; then
    aptGet update >"$privateAptRoot/update.log"
    cp "$privateAptRoot/sources.list" "$privateAptRoot/sources.list.updated"
  fi
}
