# Cross-builds for 32-bit ARM Linux with Debian's arm-linux-gnueabi compilers,
# for the handheld's ARM920T, against the armel sysroot that
# scripts/lib/arm-sysroot.sh unpacks. The programs and tests run under qemu-arm.
set(arm_triplet arm-linux-gnueabi)
set(arm_debian_arch armel)
set(arm_processor arm)
set(arm_qemu qemu-arm)
# -Wno-psabi: GCC notes that passing some arguments changed in GCC 7.1, which
# matters only when mixing code built by older compilers; nothing here is.
set(arm_flags "-march=armv4t -mtune=arm920t -Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/debian-arm.cmake)
