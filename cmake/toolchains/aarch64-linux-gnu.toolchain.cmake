# Cross-builds for 64-bit ARM Linux (Debian's arm64, as on most of today's
# Linux handhelds) with Debian's aarch64-linux-gnu compilers and their
# defaults. The programs and tests run under qemu-aarch64.
set(arm_debian_arch arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
