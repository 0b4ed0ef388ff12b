# Linux arm64 with Debian's cross compiler (g++-aarch64-linux-gnu). Tests
# and the programs they start run under qemu-user, with the cross C library
# as the root of the dynamic loader.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The cross libraries first: where Debian's multiarch arm64 C library is
# installed too (with libexpat1-dev:arm64, below), the loader of the cross
# root would otherwise take that other build's libc.so.6, and a program
# that forks hangs.
find_program(KESTRIN_QEMU qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(KESTRIN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRIN_QEMU} -L /usr/aarch64-linux-gnu -E
    LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
endif()

# Debian's multiarch packages of the target (libexpat1-dev:arm64, for
# kestrin-conv's GPX and KML) lie outside the cross root, in the
# directories the cross compiler and linker search anyway.
if(EXISTS /usr/lib/aarch64-linux-gnu/libexpat.so AND EXISTS /usr/include/expat.h)
  set(EXPAT_INCLUDE_DIR /usr/include CACHE PATH "The target's expat headers")
  set(EXPAT_LIBRARY /usr/lib/aarch64-linux-gnu/libexpat.so CACHE FILEPATH "The target's expat")
endif()
