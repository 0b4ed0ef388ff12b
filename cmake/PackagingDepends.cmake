# The Debian packages' Depends and the shared library's control files
# (included by Packaging.cmake).
#
# CPack's own dpkg-shlibdeps serves the programs of a native build. The
# shared library's package cannot use it: once CPack sees a shared library
# it writes postinst and postrm scripts that call ldconfig, where Debian
# wants a trigger. So that package gets its shlibs and triggers files from
# here, and its Depends from dpkg-shlibdeps run at packaging time
# (CPACK_PROJECT_CONFIG_FILE).
#
# A cross build runs dpkg-shlibdeps that way for every package: the cross
# libraries (libc6-arm64-cross, ...) are packages of the build machine, and
# their shlibs files name the target's packages with their architecture
# (libc6:arm64) or by their own name (libgcc-s1-arm64-cross), so it runs
# for the target's architecture on the cross libraries, and the names are
# made the target's: plain libc6, libgcc-s1 and libstdc++6.
#
# dpkg-shlibdeps (dpkg-dev) is needed only to make the packages: the programs
# configure and build without it, and cpack looks for it again if it was
# missing here.
find_program(KESTRIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
set(kestrin_shlibdeps_dir ${CMAKE_CURRENT_BINARY_DIR}/shlibdeps)
file(WRITE ${kestrin_shlibdeps_dir}/debian/control "Source: ${PROJECT_NAME}\n")

if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  else()
    message(FATAL_ERROR "No Debian architecture known for the processor ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(KESTRIN_CROSS_LIBRARIES "${CMAKE_FIND_ROOT_PATH}/lib" CACHE PATH
    "The target's shared libraries, for dpkg-shlibdeps")
  set(kestrin_shlibdeps_options "\"-l${KESTRIN_CROSS_LIBRARIES}\"")
  set(kestrin_shlibdeps_environment DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
  set(kestrin_shlibdeps_for programs)
else()
  # Without dpkg (not a Debian system) cpack -G DEB asks it itself, and fails there.
  find_program(KESTRIN_DPKG dpkg)
  if(KESTRIN_DPKG)
    execute_process(COMMAND ${KESTRIN_DPKG} --print-architecture OUTPUT_VARIABLE kestrin_architecture
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  else()
    set(kestrin_architecture "")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kestrin_architecture})
  set(kestrin_shlibdeps_options "")
  set(kestrin_shlibdeps_environment DEB_HOST_ARCH=${kestrin_architecture})
  set(kestrin_shlibdeps_for "")
endif()

if(KESTRIN_SHARED)
  list(APPEND kestrin_shlibdeps_for runtime)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
  set(kestrin_control ${CMAKE_CURRENT_BINARY_DIR}/control/runtime)
  file(WRITE ${kestrin_control}/shlibs
    "libkestrin ${KESTRIN_SOVERSION} ${kestrin_runtime_package} (>= ${PROJECT_VERSION})\n")
  file(WRITE ${kestrin_control}/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${kestrin_control}/shlibs ${kestrin_control}/triggers)
endif()

set(kestrin_elf_programs ${kestrin_programs})
set(kestrin_elf_runtime kestrin_shared)
set(kestrin_depends_script "")
foreach(component IN LISTS kestrin_shlibdeps_for)
  string(TOUPPER ${component} name)
  set(files "")
  foreach(target IN LISTS kestrin_elf_${component})
    string(APPEND files " \"$<TARGET_FILE:${target}>\"")
  endforeach()
  string(APPEND kestrin_depends_script "\
  kestrin_depends(CPACK_DEBIAN_${name}_PACKAGE_DEPENDS${files})
")
endforeach()

file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CPackDepends.cmake CONTENT "\
function(kestrin_depends variable)
  set(shlibdeps \"${KESTRIN_DPKG_SHLIBDEPS}\")
  if(NOT shlibdeps)
    find_program(kestrin_packaging_shlibdeps dpkg-shlibdeps)
    if(NOT kestrin_packaging_shlibdeps)
      message(FATAL_ERROR \"The Debian packages need dpkg-shlibdeps: apt-get install dpkg-dev\")
    endif()
    set(shlibdeps \"\${kestrin_packaging_shlibdeps}\")
  endif()
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" -E env ${kestrin_shlibdeps_environment}
            \"\${shlibdeps}\" -O ${kestrin_shlibdeps_options} \${ARGN}
    WORKING_DIRECTORY \"${kestrin_shlibdeps_dir}\"
    OUTPUT_VARIABLE shlibs
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT shlibs MATCHES \"shlibs:Depends=([^\\n]*)\")
    message(FATAL_ERROR \"dpkg-shlibdeps failed: \${errors}\")
  endif()
  string(REGEX REPLACE \"(:${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}|-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross)\" \"\"
         depends \"\${CMAKE_MATCH_1}\")
  message(STATUS \"\${variable}: \${depends}\")
  set(\${variable} \"\${depends}\" PARENT_SCOPE)
endfunction()
if(CPACK_GENERATOR STREQUAL \"DEB\")
${kestrin_depends_script}endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackDepends.cmake)
