# Installation and the packages.
#
#   cmake --install <build> [--prefix /usr/local]
#       bin/<program> for every program (kestrin, kestrin-conv),
#       share/man/man1/<program>.1.gz,
#       share/doc/kestrin/copyright and changelog.gz
#   cd <build> && cpack
#       kestrin_<version>_<arch>.deb with the same files under /usr (amd64,
#       or the architecture of a cross build: arm64)
#       kestrin-<version>-win64.zip for a Windows build: the .exe files,
#       LICENSE.txt and LISEZMOI.txt, with CR LF line ends
#
# Only the programs, their manual pages, the licence and the release history
# are installed: the core libraries are static and internal, and no test,
# benchmark or fuzz target has an install rule.
include(GNUInstallDirs)

# Every program of the project: every executable of the top directory (tests,
# benchmarks and fuzz targets live in their own).
get_property(kestrin_top_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(kestrin_programs "")
foreach(target IN LISTS kestrin_top_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    list(APPEND kestrin_programs ${target})
  endif()
endforeach()

if(WIN32)
  include(cmake/PackagingWindows.cmake)
  return()
endif()

install(TARGETS ${kestrin_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the release history, compressed as Debian wants them:
# best compression, and no name or time stamp in the gzip header, so that the
# bytes depend on the text alone.
find_program(KESTRIN_GZIP gzip REQUIRED)

# Compresses `source` into the build tree as `name`.gz, as part of ALL.
function(kestrin_gzip target source name)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gz/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${KESTRIN_GZIP} -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${copy}.gz)
endfunction()

kestrin_gzip(kestrin_manual ${CMAKE_CURRENT_SOURCE_DIR}/docs/kestrin.1 kestrin.1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/kestrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
kestrin_gzip(kestrin_conv_manual ${CMAKE_CURRENT_SOURCE_DIR}/docs/kestrin-conv.1 kestrin-conv.1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/kestrin-conv.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The release history, in Debian's changelog form; its newest entry must
# name the version being built.
set(kestrin_changelog ${CMAKE_CURRENT_SOURCE_DIR}/docs/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kestrin_changelog})
file(STRINGS ${kestrin_changelog} kestrin_changelog_head LIMIT_COUNT 1)
if(NOT kestrin_changelog_head MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "docs/changelog starts with \"${kestrin_changelog_head}\": "
    "its newest entry must be for ${PROJECT_NAME} ${PROJECT_VERSION}")
endif()
kestrin_gzip(kestrin_changelog ${kestrin_changelog} changelog)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The licence as a machine-readable Debian copyright file, made from LICENSE
# so that the text lives in one place. Its paragraph's body lines are
# indented by one blank, with " ." standing for an empty line.
set(kestrin_license_file ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kestrin_license_file})
file(STRINGS ${kestrin_license_file} kestrin_license_lines)
list(FILTER kestrin_license_lines EXCLUDE REGEX "^MIT License$")
set(kestrin_copyright_holders "2026 the kestrin developers")
set(kestrin_license_body "")
set(kestrin_previous_blank TRUE)  # drops leading blank lines
foreach(line IN LISTS kestrin_license_lines)
  if(line MATCHES "^Copyright \\(c\\) ")
    continue()  # stated once, in the Copyright field
  endif()
  if(line STREQUAL "")
    if(NOT kestrin_previous_blank)
      string(APPEND kestrin_license_body " .\n")
    endif()
    set(kestrin_previous_blank TRUE)
  else()
    string(APPEND kestrin_license_body " ${line}\n")
    set(kestrin_previous_blank FALSE)
  endif()
endforeach()
set(kestrin_copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
file(WRITE ${kestrin_copyright}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${kestrin_copyright_holders}\n"
  "License: Expat\n"
  "${kestrin_license_body}")
install(FILES ${kestrin_copyright} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the kestrin developers")
set(CPACK_PACKAGE_CONTACT "kestrin developers <dev@kestrin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert WGS 84 positions to UTM and MGRS grid references")
# Wrapped by hand for dpkg, which shows the lines as they are; no semicolon,
# which CMake would take for a list separator.
set(CPACK_PACKAGE_DESCRIPTION [=[
kestrin is an interactive console program with a dialogue in French. For
every latitude and longitude typed in decimal degrees on the WGS 84
ellipsoid it prints the linear distortion of the transverse Mercator
projection at the point, in millimetres per kilometre, and the point's UTM
and MGRS references side by side at kilometre, hectometre, decametre and
metre precision.

The projection is Redfearn's series, within 0.01 mm of the exact transverse
Mercator from 80 degrees south to 84 degrees north. UTM northings are for
the northern hemisphere only, MGRS references are complete in both.

kestrin-conv converts files and standard input line by line, both ways:
positions in decimal degrees or degrees, minutes and seconds to standard
UTM references (both hemispheres, the Norway and Svalbard zones) and MGRS
references, and UTM and MGRS references back to positions, with CSV and
spreadsheet output. Its projection is Krueger's series.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${kestrin_license_file})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING)
  include(cmake/PackagingCross.cmake)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
