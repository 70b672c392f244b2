# Cross-builds for 32-bit ARM Linux with Debian's arm-linux-gnueabi compilers,
# for the handheld's ARM920T, against the armel sysroot that
# scripts/arm-sysroot.sh unpacks. The programs and tests run under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(QUORBELLINAX_ARM_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-arm/sysroot"
  CACHE PATH "The armel sysroot made by scripts/arm-sysroot.sh")
get_filename_component(sysroot "${QUORBELLINAX_ARM_SYSROOT}" ABSOLUTE)

set(CMAKE_SYSROOT "${sysroot}")
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
# -Wno-psabi: GCC notes that passing some arguments changed in GCC 7.1, which
# matters only when mixing code built by older compilers; nothing here is.
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mtune=arm920t -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mtune=arm920t -Wno-psabi")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${sysroot}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${sysroot}/usr/lib/arm-linux-gnueabi/pkgconfig:${sysroot}/usr/share/pkgconfig")

# CTest and test discovery run every ARM program through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${sysroot}")
