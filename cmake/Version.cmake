# The version is written once, in project() of CMakeLists.txt. From it:
#   include/kestrin/version.hpp   KESTRIN_VERSION for the code (both
#                                 programs, the library's kestrin::version())
#   version                       one line, for the CI scripts
#   tests/data/session-45-7.out   the sample session, whose banner names it
configure_file(${PROJECT_SOURCE_DIR}/include/kestrin/version.hpp.in
  ${PROJECT_BINARY_DIR}/include/kestrin/version.hpp @ONLY)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/version CONTENT "@PROJECT_VERSION@\n" @ONLY)
# configure_file reads lines and drops their CR: it writes them back
# with the CR LF that ends every line the dialogue writes.
configure_file(${PROJECT_SOURCE_DIR}/tests/data/session-45-7.out.in
  ${PROJECT_BINARY_DIR}/tests/data/session-45-7.out @ONLY NEWLINE_STYLE CRLF)
