# Cross-builds for 32-bit ARM Linux with hard float (Debian's armhf, as on the
# Linux handhelds with a 32-bit userland) with Debian's arm-linux-gnueabihf
# compilers and their defaults, against the armhf sysroot of
# scripts/lib/arm-sysroot.sh. The programs and tests run under qemu-arm.
set(arm_triplet arm-linux-gnueabihf)
set(arm_debian_arch armhf)
set(arm_processor arm)
set(arm_qemu qemu-arm)
# -Wno-psabi: as for armel, a note about code built by compilers before GCC 7.1.
set(arm_flags "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
