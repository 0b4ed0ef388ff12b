# The version is written once, in project() of CMakeLists.txt. From it:
#   include/kestrin/version.hpp   KESTRIN_VERSION for the code (both
#                                 programs, the library's kestrin::version())
#   version                       one line, for the CI scripts (which put
#                                 it into the sample session's banner)
#   soversion                     the ABI's number, KESTRIN_SOVERSION, for
#                                 the CI scripts
# The ABI has a number of its own, the SONAME's (libkestrin.so.<n>) and the
# runtime package's (libkestrin<n>), raised when a release breaks programs
# built against the one before, whatever the version.
set(KESTRIN_SOVERSION 2)
configure_file(${PROJECT_SOURCE_DIR}/include/kestrin/version.hpp.in
  ${PROJECT_BINARY_DIR}/include/kestrin/version.hpp @ONLY)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version CONTENT "@PROJECT_VERSION@\n" @ONLY)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/soversion CONTENT "@KESTRIN_SOVERSION@\n" @ONLY)
