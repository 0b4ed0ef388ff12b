# Installation and the packages.
#
#   cmake --install <build> [--prefix /usr/local]
#       bin/kestrin, bin/kestrin-conv, share/man/man1/<program>.1.gz,
#       share/doc/<package>/copyright and changelog.gz for each package,
#       the libraries, headers, CMake and pkg-config files of
#       cmake/Library.cmake
#   cd <build> && cpack
#       three Debian packages, one per install component, under /usr (amd64,
#       or the architecture of a cross build: arm64):
#         kestrin_<version>_<arch>.deb          the programs (component programs)
#         libkestrin<major>_<version>_<arch>.deb  the shared library (runtime)
#         libkestrin-dev_<version>_<arch>.deb   headers, static library, CMake
#                                               and pkg-config files (development)
#       kestrin-<version>-win64.zip for a Windows build: the .exe files,
#       their manuals as HTML (<program>.html), LICENSE.txt and
#       LISEZMOI.txt, with CR LF line ends
#
# What is installed is listed here and in cmake/Library.cmake, target by
# target: no test, benchmark, tool or fuzz target, nor any internal library.
include(GNUInstallDirs)

# The programs. They link the static core, so they need no libkestrin.
set(kestrin_programs kestrin kestrin-conv)

# The manual pages name the version: the build puts it in, into man/.
foreach(page IN LISTS kestrin_programs)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/${page}.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 @ONLY)
endforeach()

if(WIN32)
  include(cmake/PackagingWindows.cmake)
  return()
endif()

install(TARGETS ${kestrin_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

# The Debian package of each component, and the folder of its copyright
# file and release history.
set(kestrin_runtime_package libkestrin${KESTRIN_SOVERSION})
set(kestrin_package_programs kestrin)
set(kestrin_package_runtime ${kestrin_runtime_package})
set(kestrin_package_development libkestrin-dev)
set(kestrin_components programs runtime development)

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

kestrin_gzip(kestrin_manual ${CMAKE_CURRENT_BINARY_DIR}/man/kestrin.1 kestrin.1)
kestrin_gzip(kestrin_conv_manual ${CMAKE_CURRENT_BINARY_DIR}/man/kestrin-conv.1 kestrin-conv.1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gz/kestrin.1.gz ${CMAKE_CURRENT_BINARY_DIR}/gz/kestrin-conv.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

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

# The licence as a machine-readable Debian copyright file, made from LICENSE
# so that the text lives in one place. Its paragraph's body lines are
# indented by one blank, with " ." standing for an empty line. Below the
# line of dashes, LICENSE holds the notices of the code ported from musl:
# the paragraph of those files.
set(kestrin_license_file ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kestrin_license_file})
file(STRINGS ${kestrin_license_file} kestrin_license_lines ENCODING UTF-8)
list(FILTER kestrin_license_lines EXCLUDE REGEX "^MIT License$")
set(kestrin_copyright_holders "2026 the kestrin developers")
set(kestrin_license_body "")
set(kestrin_musl_body "")
set(kestrin_body kestrin_license_body)
set(kestrin_previous_blank TRUE)  # drops leading blank lines
foreach(line IN LISTS kestrin_license_lines)
  if(line MATCHES "^-----")
    set(kestrin_body kestrin_musl_body)
    set(kestrin_previous_blank TRUE)
    continue()
  endif()
  if(line MATCHES "^Copyright \\(c\\) 2026 " AND kestrin_body STREQUAL "kestrin_license_body")
    continue()  # stated once, in the Copyright field
  endif()
  if(line STREQUAL "")
    if(NOT kestrin_previous_blank)
      string(APPEND ${kestrin_body} " .\n")
    endif()
    set(kestrin_previous_blank TRUE)
  else()
    string(APPEND ${kestrin_body} " ${line}\n")
    set(kestrin_previous_blank FALSE)
  endif()
endforeach()
string(REGEX REPLACE " \\.\n$" "" kestrin_license_body "${kestrin_license_body}")
set(kestrin_copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright)
file(WRITE ${kestrin_copyright}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${kestrin_copyright_holders}\n"
  "License: Expat\n"
  "${kestrin_license_body}"
  "\n"
  "Files: src/projection/elementary.hpp src/projection/elementary.cpp\n"
  "Copyright: 2005-2020 Rich Felker, et al.\n"
  " 1993 Sun Microsystems, Inc.\n"
  "License: Expat\n"
  "${kestrin_musl_body}")
foreach(component IN LISTS kestrin_components)
  install(FILES ${kestrin_copyright} ${CMAKE_CURRENT_BINARY_DIR}/gz/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${kestrin_package_${component}} COMPONENT ${component})
endforeach()

# The Debian packages: one per component, each its own description.
# Descriptions are wrapped by hand for dpkg, which shows the lines as they
# are; no semicolon, which CMake would take for a list separator.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the kestrin developers")
set(CPACK_PACKAGE_CONTACT "kestrin developers <dev@kestrin.invalid>")
# Each package's description below starts with its own summary line: none
# is put before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${kestrin_license_file})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${kestrin_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
foreach(component IN LISTS kestrin_components)
  string(TOUPPER ${component} name)
  set(CPACK_DEBIAN_${name}_PACKAGE_NAME ${kestrin_package_${component}})
endforeach()

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION [=[convert WGS 84 positions to UTM, UPS and MGRS grid references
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
UTM references (both hemispheres, the Norway and Svalbard zones), UPS
references on the polar caps (north of 84 degrees north and south of 80
degrees south) and MGRS references, and UTM, UPS and MGRS references back
to positions, with CSV and spreadsheet output. Its projection is Krueger's
series.]=])
# The page is in the package when the build carries it (web/install.cmake).
if(KESTRIN_WEB_PAGE)
  string(APPEND CPACK_DEBIAN_PROGRAMS_DESCRIPTION "

The package also installs an offline French web page over the same core
compiled to WebAssembly, in /usr/share/kestrin/web/.")
endif()

set(kestrin_library_description [=[
The kestrin library converts geographic positions on the WGS 84 ellipsoid
to UTM grid positions, UPS on the polar caps, and MGRS references and back,
with the meridian convergence, the point scale and the distortion of the
projection in millimetres per kilometre, one point at a time or over whole
arrays. Errors are values, never exceptions. The transverse Mercator is
Krueger's series, within a tenth of a micrometre of the exact projection.]=])
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "WGS 84 to UTM, UPS and MGRS conversion library
${kestrin_library_description}

This package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "WGS 84 to UTM, UPS and MGRS conversion library (development files)
${kestrin_library_description}

This package holds the headers, the static library, the CMake package
(find_package(kestrin)) and the pkg-config file.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${kestrin_runtime_package} (= ${PROJECT_VERSION})")

include(cmake/PackagingDepends.cmake)

include(CPack)
