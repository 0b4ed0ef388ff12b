# The Windows package (included by Packaging.cmake for a Windows build):
#   kestrin-<version>-win64.zip, one folder holding every program's .exe,
#   its manual as an HTML page (Windows has no man), LICENSE.txt and
#   LISEZMOI.txt, the texts with CR LF line ends as Windows' own editors
#   show them.
install(TARGETS ${kestrin_programs} RUNTIME DESTINATION .)

# The manual pages of man/ made into HTML by mandoc (Debian's package
# mandoc), one self-contained page each, beside the programs whose --help
# names them.
find_program(KESTRIN_MANDOC mandoc)
if(NOT KESTRIN_MANDOC)
  message(FATAL_ERROR "The Windows zip's HTML manuals need mandoc: apt-get install mandoc")
endif()
foreach(page IN LISTS kestrin_programs)
  set(html ${CMAKE_CURRENT_BINARY_DIR}/windows/${page}.html)
  add_custom_command(
    OUTPUT ${html}
    COMMAND ${KESTRIN_MANDOC} -Thtml -Wwarning ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 > ${html}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1
    COMMENT "The manual of ${page} in HTML"
    VERBATIM)
  list(APPEND kestrin_html_manuals ${html})
endforeach()
add_custom_target(kestrin_html_manuals ALL DEPENDS ${kestrin_html_manuals})
install(FILES ${kestrin_html_manuals} DESTINATION .)

# Copies the text file `source` into the build tree as `name`, its lines
# ended by CR LF.
function(kestrin_windows_text source name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/windows/${name} "${text}")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows/${name} DESTINATION .)
endfunction()

kestrin_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE LICENSE.txt)
kestrin_windows_text(${CMAKE_CURRENT_SOURCE_DIR}/docs/LISEZMOI.txt LISEZMOI.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the kestrin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert WGS 84 positions to UTM, UPS and MGRS grid references")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)

include(CPack)
