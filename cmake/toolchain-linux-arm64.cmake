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

find_program(KESTRIN_QEMU qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH)
if(KESTRIN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRIN_QEMU} -L /usr/aarch64-linux-gnu)
endif()
