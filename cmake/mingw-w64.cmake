# Cross-builds the Windows program with Debian's mingw-w64 compilers (the
# POSIX-threads flavour, for std::thread in the frame pacing), against the
# libraries scripts/lib/source-libs.sh builds from Debian's sources.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(QUORBELLINAX_WINDOWS_LIBS "${CMAKE_CURRENT_LIST_DIR}/../build-libs/windows/prefix"
  CACHE PATH "The libraries built by scripts/lib/source-libs.sh windows")
get_filename_component(libs "${QUORBELLINAX_WINDOWS_LIBS}" ABSOLUTE)
# The compiler checks read this file again in projects of their own, in the
# same process: they must set the same pkg-config path.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORBELLINAX_WINDOWS_LIBS)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${libs}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the built libraries' .pc files, whose paths are already
# absolute.
set(ENV{PKG_CONFIG_LIBDIR} "${libs}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
