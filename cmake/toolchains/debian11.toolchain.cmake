# Cross-builds for Debian 11's arm64, armhf or amd64 (QUORBELLINAX_DEBIAN11_ARCH),
# with compilers that see Debian 11's C and C++ libraries alone
# (scripts/lib/arm-sysroot.sh ARCH bullseye): a program built so runs on every
# Linux with glibc 2.31 or older, as today's handhelds' firmwares have.
set(QUORBELLINAX_DEBIAN11_ARCH arm64 CACHE STRING "Debian 11's architecture: arm64, armhf or amd64")
# The compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORBELLINAX_DEBIAN11_ARCH)
set(arm_debian_arch ${QUORBELLINAX_DEBIAN11_ARCH})
set(arm_suite bullseye)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
