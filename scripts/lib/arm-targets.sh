# shellcheck shell=bash
# The ARM targets of scripts/arm.sh, scripts/lib/arm-sysroot.sh and packaging/portmaster/build.sh:
# Debian's architecture name, its GNU triplet (the cross compilers' prefix), the
# qemu that runs its programs and its build folder. Sourced by those scripts,
# from the checkout's top.
source scripts/lib/jobs.sh
armTargets=(armel armhf arm64)

# armTriplet ARCH: also amd64's, for the handhelds' port, which is built for
# x86-64 devices against the same Debian 11 sysroot as for ARM ones.
armTriplet() {
  case $1 in
    armel) echo arm-linux-gnueabi ;;
    armhf) echo arm-linux-gnueabihf ;;
    arm64) echo aarch64-linux-gnu ;;
    amd64) echo x86_64-linux-gnu ;;
    *)
      echo "Unknown ARM architecture '$1': one of ${armTargets[*]}" >&2
      return 1
      ;;
  esac
}

# armQemu ARCH
armQemu() {
  case $1 in
    arm64) echo qemu-aarch64 ;;
    *) echo qemu-arm ;;
  esac
}

# armBuildDir ARCH: the build folder of a target, shared by the scripts.
armBuildDir() { echo "$PWD/build-arm/$1/build"; }

# armBuild ARCH [TARGET...]: configures the target's optimised build, with the
# benchmarks, and builds the TARGETs (everything when none is named).
armBuild() {
  local arch=$1 build only=()
  shift
  build=$(armBuildDir "$arch")
  [ $# -eq 0 ] || only=(--target "$@")
  cmake -S . -B "$build" --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$(armTriplet "$arch").toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUORBELLINAX_BENCH=ON >/dev/null
  cmake --build "$build" -j "$buildJobs" "${only[@]}" >/dev/null
}
