# What the ARM toolchain files share: Debian's cross compilers for one of
# Debian's ARM architectures, the sysroot that scripts/lib/arm-sysroot.sh
# unpacks for it, and the qemu that runs the programs and tests. A file sets
# arm_debian_arch (armel, armhf or arm64; amd64 too, for the handhelds' port on
# x86-64, which has an older release's sysroot) and, for a sysroot of an older Debian
# release, arm_suite (bullseye), then includes this one.
#
# Debian 12's sysroot, in build-arm/<arch>/sysroot, is the compilers' own
# sysroot, and pkg-config reads its libraries. An older release's, in
# build-arm/<arch>-<suite>/sysroot, comes with compilers of its own in
# build-arm/<arch>-<suite>/bin/ that see its C and C++ libraries alone; the
# target's cmake file names the libraries built against it.
if(arm_debian_arch STREQUAL armel)
  set(arm_triplet arm-linux-gnueabi)
  set(arm_processor arm)
  # The GP2X's ARM920T. -Wno-psabi: GCC notes that passing some arguments
  # changed in GCC 7.1, which matters only when mixing code built by older
  # compilers; nothing here is.
  set(arm_flags "-march=armv4t -mtune=arm920t -Wno-psabi")
elseif(arm_debian_arch STREQUAL armhf)
  set(arm_triplet arm-linux-gnueabihf)
  set(arm_processor arm)
  set(arm_flags "-Wno-psabi")
elseif(arm_debian_arch STREQUAL arm64)
  set(arm_triplet aarch64-linux-gnu)
  set(arm_processor aarch64)
  set(arm_flags "")
elseif(arm_debian_arch STREQUAL amd64 AND arm_suite)
  # The handhelds' port for x86-64 devices, against an older release's
  # sysroot: its programs run here as they are.
  set(arm_triplet x86_64-linux-gnu)
  set(arm_processor x86_64)
  set(arm_flags "")
else()
  message(FATAL_ERROR "No ARM toolchain for Debian's '${arm_debian_arch}': armel, armhf or arm64")
endif()
if(arm_processor STREQUAL aarch64)
  set(arm_qemu qemu-aarch64)
elseif(arm_processor STREQUAL arm)
  set(arm_qemu qemu-arm)
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${arm_processor})
get_filename_component(arm_checkout "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)

if(arm_suite)
  set(arm_folder ${arm_checkout}/build-arm/${arm_debian_arch}-${arm_suite})
  set(arm_sysroot ${arm_folder}/sysroot)
  set(CMAKE_C_COMPILER ${arm_folder}/bin/${arm_triplet}-gcc)
  set(CMAKE_CXX_COMPILER ${arm_folder}/bin/${arm_triplet}-g++)
  # No folder of this machine in the programs' debug data, nor so in their
  # build ID: the same source gives the same bytes wherever it is cloned.
  string(APPEND arm_flags " -ffile-prefix-map=${arm_checkout}=.")
else()
  set(QUORBELLINAX_ARM_SYSROOT "${arm_checkout}/build-arm/${arm_debian_arch}/sysroot"
    CACHE PATH "The ${arm_debian_arch} sysroot made by scripts/lib/arm-sysroot.sh")
  get_filename_component(arm_sysroot "${QUORBELLINAX_ARM_SYSROOT}" ABSOLUTE)
  set(CMAKE_SYSROOT "${arm_sysroot}")
  set(CMAKE_C_COMPILER ${arm_triplet}-gcc)
  set(CMAKE_CXX_COMPILER ${arm_triplet}-g++)
  # pkg-config reads the sysroot's .pc files and prefixes their paths with it.
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${arm_sysroot}")
  set(ENV{PKG_CONFIG_LIBDIR}
    "${arm_sysroot}/usr/lib/${arm_triplet}/pkgconfig:${arm_sysroot}/usr/share/pkgconfig")
endif()
string(STRIP "${arm_flags}" arm_flags)
set(CMAKE_C_FLAGS_INIT "${arm_flags}")
set(CMAKE_CXX_FLAGS_INIT "${arm_flags}")

set(CMAKE_FIND_ROOT_PATH "${arm_sysroot}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and test discovery run every ARM program through this.
if(arm_qemu)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${arm_qemu} -L "${arm_sysroot}")
endif()
