# The library for other programs: the core as
#   libkestrin.so.<version>   shared, SONAME libkestrin.so.<soversion> (the
#                             ABI's number, cmake/Version.cmake), exporting
#                             the API of include/kestrin/ (KESTRIN_API) alone
#   libkestrin.a              static (kestrin_core, which the programs link)
# with a CMake package (find_package(kestrin CONFIG): kestrin::kestrin, the
# shared one, and kestrin::kestrin_static) and a pkg-config file
# (kestrin.pc, for the shared one).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Hidden by default, inline functions too: only what KESTRIN_API marks is
# seen from outside the shared library. Position-independent, so that the
# shared library can be made of the very objects of the static one.
set_target_properties(kestrin_core PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  POSITION_INDEPENDENT_CODE ON
  OUTPUT_NAME kestrin
  EXPORT_NAME kestrin_static)
target_include_directories(kestrin_core INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The headers are C++17: a program that links the library is built as C++17
# at least, whatever its compiler's default.
target_compile_features(kestrin_core INTERFACE cxx_std_17)

# A Windows DLL would need KESTRIN_API to say dllexport, and WebAssembly has
# no shared libraries: there the static library is the library. Sanitized
# builds (tests and fuzz targets) have no use for it, and their runtime
# lives in the executables.
if(WIN32 OR EMSCRIPTEN OR KESTRIN_SANITIZE)
  set(kestrin_shared_default OFF)
else()
  set(kestrin_shared_default ON)
endif()
option(KESTRIN_SHARED "Build the shared library libkestrin.so" ${kestrin_shared_default})

set(kestrin_library_targets kestrin_core)
if(KESTRIN_SHARED)
  add_library(kestrin_shared SHARED $<TARGET_OBJECTS:kestrin_core>)
  target_include_directories(kestrin_shared INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(kestrin_shared INTERFACE cxx_std_17)
  # Every symbol resolved at link time: a shared library that links is
  # complete. (A sanitizer's runtime comes with the executable.)
  if(NOT KESTRIN_SANITIZE)
    target_link_options(kestrin_shared PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(kestrin_shared PROPERTIES
    OUTPUT_NAME kestrin
    EXPORT_NAME kestrin
    VERSION ${PROJECT_VERSION}
    SOVERSION ${KESTRIN_SOVERSION})
  list(APPEND kestrin_library_targets kestrin_shared)
endif()

if(WIN32)
  return()  # the Windows zip holds the programs alone
endif()

# Components, one per Debian package (cmake/Packaging.cmake): runtime
# (libkestrin<major>: the shared library and its SONAME link), development
# (libkestrin-dev: headers, the link-time name libkestrin.so, the static
# library, the CMake and pkg-config files).
install(TARGETS ${kestrin_library_targets} EXPORT kestrin_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kestrin ${PROJECT_BINARY_DIR}/include/kestrin
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h"
  # kestrin-conv's file layer (over expat and simdjson), not the library's.
  PATTERN "geojson.hpp" EXCLUDE PATTERN "point_files.hpp" EXCLUDE)

set(kestrin_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kestrin)
install(EXPORT kestrin_targets NAMESPACE kestrin:: FILE kestrinTargets.cmake
  DESTINATION ${kestrin_cmake_dir} COMPONENT development)
file(WRITE ${PROJECT_BINARY_DIR}/kestrinConfig.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/kestrinTargets.cmake)\n")
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kestrinConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kestrinConfig.cmake ${PROJECT_BINARY_DIR}/kestrinConfigVersion.cmake
  DESTINATION ${kestrin_cmake_dir} COMPONENT development)

# The pkg-config file names the prefix it is installed under, as it is:
# pkg-config leaves out -I/usr/include and the like only when they are
# written so. The prefix is the one of the install (cmake --install
# --prefix, or the packages' /usr under CPack), so the file is made then;
# made anew, as the last install may have been another user's.
set(kestrin_pc_prefix "@KESTRIN_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kestrin.pc.in ${PROJECT_BINARY_DIR}/kestrin.pc.in @ONLY)
install(CODE "
  string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" KESTRIN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  file(REMOVE \"${PROJECT_BINARY_DIR}/kestrin.pc\")
  configure_file(\"${PROJECT_BINARY_DIR}/kestrin.pc.in\" \"${PROJECT_BINARY_DIR}/kestrin.pc\" @ONLY)"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/kestrin.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The API documentation (target docs, not part of ALL): Doxygen on the
# headers, any warning an error.
find_program(KESTRIN_DOXYGEN doxygen)
if(KESTRIN_DOXYGEN)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
    COMMAND ${KESTRIN_DOXYGEN} ${PROJECT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "The API documentation: ${PROJECT_BINARY_DIR}/docs/html/index.html"
    VERBATIM)
endif()
