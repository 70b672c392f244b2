# Cross-builds for 64-bit ARM Linux (Debian's arm64, as on most of today's
# Linux handhelds) with Debian's aarch64-linux-gnu compilers and their
# defaults, against the arm64 sysroot of scripts/lib/arm-sysroot.sh. The programs
# and tests run under qemu-aarch64.
set(arm_triplet aarch64-linux-gnu)
set(arm_debian_arch arm64)
set(arm_processor aarch64)
set(arm_qemu qemu-aarch64)
set(arm_flags "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
