# Cross-builds the port for today's Linux handhelds (packaging/portmaster/build.sh) for one
# of Debian's arm64 and armhf, with the compilers that see Debian 11's C and
# C++ libraries alone (scripts/lib/arm-sysroot.sh ARCH bullseye), against the
# libraries scripts/lib/source-libs.sh port-ARCH builds with them.
set(CMAKE_SYSTEM_NAME Linux)
set(QUORBELLINAX_PORT_ARCH arm64 CACHE STRING "The port's Debian architecture: arm64 or armhf")
# The compiler checks read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORBELLINAX_PORT_ARCH)
if(QUORBELLINAX_PORT_ARCH STREQUAL armhf)
  set(port_triplet arm-linux-gnueabihf)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(port_qemu qemu-arm)
else()
  set(port_triplet aarch64-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(port_qemu qemu-aarch64)
endif()
get_filename_component(port_build_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(port_sysroot ${port_build_root}/build-arm/${QUORBELLINAX_PORT_ARCH}-bullseye/sysroot)
set(port_libs ${port_build_root}/build-libs/port-${QUORBELLINAX_PORT_ARCH}/prefix)

# No folder of this machine in the programs' debug data, nor so in their build
# ID: the same source gives the same bytes wherever it is cloned.
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${port_build_root}=.")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${port_build_root}=.")

set(CMAKE_C_COMPILER ${port_build_root}/build-arm/${QUORBELLINAX_PORT_ARCH}-bullseye/bin/${port_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${port_build_root}/build-arm/${QUORBELLINAX_PORT_ARCH}-bullseye/bin/${port_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH "${port_libs}" "${port_sysroot}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the built libraries' .pc files, whose paths are absolute.
set(ENV{PKG_CONFIG_LIBDIR} "${port_libs}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_CROSSCOMPILING_EMULATOR ${port_qemu} -L "${port_sysroot}")
