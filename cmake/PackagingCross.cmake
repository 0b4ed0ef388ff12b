# The Debian package of a cross build (included by Packaging.cmake): the
# target's architecture, and its dependencies found by dpkg-shlibdeps among
# the cross libraries.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
else()
  message(FATAL_ERROR "No Debian architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# The cross libraries (libc6-arm64-cross, ...) are packages of the build
# machine, and their shlibs files name the target's packages with their
# architecture (libc6:arm64) or by their own name (libgcc-s1-arm64-cross).
# So CPack's own run of dpkg-shlibdeps, which knows only the build machine's
# architecture, cannot serve: dpkg-shlibdeps runs at packaging time
# (CPACK_PROJECT_CONFIG_FILE) for the target's architecture, on the cross
# libraries, and the names are made the target's: plain libc6, libgcc-s1
# and libstdc++6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(KESTRIN_CROSS_LIBRARIES "${CMAKE_FIND_ROOT_PATH}/lib" CACHE PATH
  "The target's shared libraries, for dpkg-shlibdeps")
find_program(KESTRIN_DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
set(kestrin_shlibdeps_dir ${CMAKE_CURRENT_BINARY_DIR}/shlibdeps)
file(WRITE ${kestrin_shlibdeps_dir}/debian/control "Source: ${PROJECT_NAME}\n")
set(kestrin_program_files "")
set(kestrin_elf_targets ${kestrin_programs})
if(KESTRIN_SHARED)
  list(APPEND kestrin_elf_targets kestrin_shared)
endif()
foreach(program IN LISTS kestrin_elf_targets)
  string(APPEND kestrin_program_files " \"$<TARGET_FILE:${program}>\"")
endforeach()
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CPackCrossDepends.cmake CONTENT "\
if(CPACK_GENERATOR STREQUAL \"DEB\")
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
            \"${KESTRIN_DPKG_SHLIBDEPS}\" -O \"-l${KESTRIN_CROSS_LIBRARIES}\"${kestrin_program_files}
    WORKING_DIRECTORY \"${kestrin_shlibdeps_dir}\"
    OUTPUT_VARIABLE kestrin_shlibs
    RESULT_VARIABLE kestrin_result
    ERROR_VARIABLE kestrin_errors)
  if(NOT kestrin_result EQUAL 0 OR NOT kestrin_shlibs MATCHES \"shlibs:Depends=([^\\n]*)\")
    message(FATAL_ERROR \"dpkg-shlibdeps failed: \${kestrin_errors}\")
  endif()
  string(REGEX REPLACE \"(:${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}|-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross)\" \"\"
         CPACK_DEBIAN_PACKAGE_DEPENDS \"\${CMAKE_MATCH_1}\")
  message(STATUS \"Depends: \${CPACK_DEBIAN_PACKAGE_DEPENDS}\")
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackCrossDepends.cmake)
