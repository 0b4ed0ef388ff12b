# The version is written once, in project() of CMakeLists.txt. From it:
#   include/kestrin/version.hpp   KESTRIN_VERSION for the code (both
#                                 programs, the library's kestrin::version())
#   version                       one line, for the CI scripts (which put
#                                 it into the sample session's banner)
configure_file(${PROJECT_SOURCE_DIR}/include/kestrin/version.hpp.in
  ${PROJECT_BINARY_DIR}/include/kestrin/version.hpp @ONLY)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version CONTENT "@PROJECT_VERSION@\n" @ONLY)
