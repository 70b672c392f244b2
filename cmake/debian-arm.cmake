# What the ARM toolchain files share: Debian's cross compilers for a GNU
# triplet, the sysroot that scripts/lib/arm-sysroot.sh unpacks for a Debian
# architecture into build-arm/<arch>/sysroot, and the qemu that runs the
# programs and tests. Included by arm-linux-gnueabi.cmake (armel),
# arm-linux-gnueabihf.cmake (armhf) and aarch64-linux-gnu.cmake (arm64), which
# set arm_triplet, arm_debian_arch, arm_qemu, arm_processor and arm_flags first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${arm_processor})

set(QUORBELLINAX_ARM_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-arm/${arm_debian_arch}/sysroot"
  CACHE PATH "The ${arm_debian_arch} sysroot made by scripts/lib/arm-sysroot.sh")
get_filename_component(sysroot "${QUORBELLINAX_ARM_SYSROOT}" ABSOLUTE)

set(CMAKE_SYSROOT "${sysroot}")
set(CMAKE_C_COMPILER ${arm_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${arm_triplet}-g++)
set(CMAKE_C_FLAGS_INIT "${arm_flags}")
set(CMAKE_CXX_FLAGS_INIT "${arm_flags}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${sysroot}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${sysroot}/usr/lib/${arm_triplet}/pkgconfig:${sysroot}/usr/share/pkgconfig")

# CTest and test discovery run every ARM program through this.
set(CMAKE_CROSSCOMPILING_EMULATOR ${arm_qemu} -L "${sysroot}")
