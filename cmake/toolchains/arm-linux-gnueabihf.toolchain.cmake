# Cross-builds for 32-bit ARM Linux with hard float (Debian's armhf, as on the
# Linux handhelds with a 32-bit userland) with Debian's arm-linux-gnueabihf
# compilers and their defaults. The programs and tests run under qemu-arm.
set(arm_debian_arch armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
