# Cross-builds for 32-bit ARM Linux (Debian's armel) for the GP2X's ARM920T,
# with Debian's arm-linux-gnueabi compilers. The programs and tests run under
# qemu-arm.
set(arm_debian_arch armel)
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
