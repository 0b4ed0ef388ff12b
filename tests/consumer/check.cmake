# The installed library as another program sees it (CTest runs this with
# cmake -P; see tests/CMakeLists.txt):
#   - README.md shows main.cpp, main.c and their output as they are;
#   - the shared library's SONAME is libkestrin.so.<soversion>, and it exports
#     every KESTRIN_API function of the headers and nothing outside
#     namespace kestrin and the C interface (kestrin_*); it has no writable
#     data of its own;
#   - cmake --install into a scratch prefix, then this folder's programs,
#     the C++ one and the C one, built against it with find_package (shared
#     and static) and with pkg-config (shared), each run and its output
#     compared with expected.txt (GeographicLib's GeoConvert for the same
#     position), the find_package builds in C++14 (the library's targets
#     raise it);
#   - a program with namespaces projection and grid of its own links the
#     static library and runs;
#   - every installed header compiles alone as C++17;
#   - installed under /usr (staged with DESTDIR), pkg-config --cflags
#     gives no -I, the system's folder being written as it is.
# Variables: BUILD (the build tree), SOURCE (the project), WORK (a scratch
# folder), VERSION, SOVERSION, LIBRARY (the built shared library), CXX, CC, NM,
# READELF, OBJDUMP, PKG_CONFIG.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# --- The README shows this very program and its output.
file(READ ${SOURCE}/README.md readme)
foreach(shown main.cpp main.c expected.txt)
  file(READ ${SOURCE}/tests/consumer/${shown} text)
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not show tests/consumer/${shown} as it is")
  endif()
endforeach()

# --- The shared library's face.
run(${READELF} -d ${LIBRARY})
if(NOT out MATCHES "Library soname: \\[libkestrin\\.so\\.${SOVERSION}\\]")
  message(FATAL_ERROR "${LIBRARY} has no SONAME libkestrin.so.${SOVERSION}:\n${out}")
endif()
run(${NM} -D --defined-only -C ${LIBRARY})
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" symbols "${out}")
set(exported "")
foreach(line IN LISTS symbols)
  if(NOT line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
    message(FATAL_ERROR "nm gives a line it should not: '${line}'")
  endif()
  set(symbol "${CMAKE_MATCH_1}")
  # (The coordinates layer's steps, kestrin::coords, and the members of its
  # table reader, RowFields, are functions of the library too.)
  if(symbol MATCHES "^kestrin::(coords::)?(RowFields::)?([A-Za-z_0-9]+)\\(")
    list(APPEND exported ${CMAKE_MATCH_3})
  elseif(symbol MATCHES "^kestrin_[a-z_0-9]+$")  # the C interface
    list(APPEND exported ${symbol})
  else()
    message(FATAL_ERROR "libkestrin.so exports '${symbol}', outside namespace kestrin and the C interface, or no function")
  endif()
endforeach()
file(GLOB headers ${SOURCE}/include/kestrin/*.hpp ${SOURCE}/include/kestrin/kestrin.h ${BUILD}/include/kestrin/version.hpp)
set(declared "")
foreach(header IN LISTS headers)
  file(STRINGS ${header} lines REGEX "^(\\[\\[nodiscard\\]\\] )?KESTRIN_API ")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "([a-z_0-9]+)\\(")
      message(FATAL_ERROR "${header}: no function name in '${line}'")
    endif()
    list(APPEND declared ${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_1 IN_LIST exported)
      message(FATAL_ERROR "kestrin::${CMAKE_MATCH_1} (${header}) is not exported by libkestrin.so")
    endif()
  endforeach()
endforeach()
list(LENGTH declared declared_count)
list(REMOVE_DUPLICATES exported)
list(LENGTH exported exported_count)
message(STATUS "libkestrin.so.${SOVERSION}: ${exported_count} functions exported, ${declared_count} KESTRIN_API declarations")

# No state of its own, which makes every function thread-safe: nothing
# writable but what the C runtime's start files bring.
run(${OBJDUMP} -t ${LIBRARY})
string(REGEX MATCHALL "[^\n]* (\\.data|\\.bss|\\.tdata|\\.tbss)\t[^\n]*" writable "${out}")
foreach(line IN LISTS writable)
  if(NOT line MATCHES " (completed\\.0|__dso_handle|DW\\.ref\\.__gxx_personality_v0|__TMC_END__)$")
    message(FATAL_ERROR "libkestrin.so has state of its own, which its functions could share between threads: ${line}")
  endif()
endforeach()

# --- Installed, then used from outside.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
file(READ ${SOURCE}/tests/consumer/expected.txt expected)
set(expected "kestrin ${VERSION}\n${expected}")

function(check_run what program)
  run(${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}" ${program})
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${what} writes:\n${out}instead of:\n${expected}")
  endif()
  message(STATUS "${what}: as expected")
endfunction()

# find_package: the CMake package, from the prefix alone.
run(${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${WORK}/cmake -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK}/cmake)
set(libdir "")  # the build tree's programs carry the library's path
check_run("find_package, kestrin::kestrin" ${WORK}/cmake/consumer)
check_run("find_package, kestrin::kestrin_static" ${WORK}/cmake/consumer_static)
check_run("find_package, kestrin::kestrin, from C" ${WORK}/cmake/consumer_c)
check_run("find_package, kestrin::kestrin_static, from C" ${WORK}/cmake/consumer_c_static)
foreach(program consumer consumer_c)
  run(${READELF} -d ${WORK}/cmake/${program})
  if(NOT out MATCHES "Shared library: \\[libkestrin\\.so\\.${SOVERSION}\\]")
    message(FATAL_ERROR "the find_package ${program} does not link libkestrin.so.${SOVERSION}:\n${out}")
  endif()
endforeach()
run(${WORK}/cmake/consumer_own_names)
string(STRIP "${out}" out)
message(STATUS "find_package, kestrin::kestrin_static beside the program's own projection:: and grid::: ${out}")

# Each installed header alone, as C++17, warnings as errors.
file(GLOB installed_headers RELATIVE ${prefix}/include ${prefix}/include/kestrin/*.hpp)
foreach(header IN LISTS installed_headers)
  string(MAKE_C_IDENTIFIER ${header} name)
  file(WRITE ${WORK}/headers/${name}.cpp "#include <${header}>\n")
  run(${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I${prefix}/include ${WORK}/headers/${name}.cpp)
endforeach()
list(LENGTH installed_headers count)
message(STATUS "${count} installed headers, each alone as C++17")

# pkg-config: kestrin.pc, found by PKG_CONFIG_PATH alone.
file(GLOB_RECURSE pc_files ${prefix}/kestrin.pc)
list(LENGTH pc_files count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} kestrin.pc installed under ${prefix}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --modversion kestrin)
if(NOT out STREQUAL "${VERSION}\n")
  message(FATAL_ERROR "pkg-config --modversion kestrin gives '${out}'")
endif()
run(${PKG_CONFIG} --cflags --libs kestrin)
separate_arguments(flags UNIX_COMMAND "${out}")
set(prefix_flags "${out}")
file(MAKE_DIRECTORY ${WORK}/pkg-config)
run(${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror ${SOURCE}/tests/consumer/main.cpp ${flags}
    -o ${WORK}/pkg-config/consumer)
run(${CC} -std=c11 -Wall -Wextra -Wpedantic -Werror ${SOURCE}/tests/consumer/main.c ${flags}
    -o ${WORK}/pkg-config/consumer_c)
get_filename_component(libdir ${pc_dir} DIRECTORY)
check_run("pkg-config" ${WORK}/pkg-config/consumer)
check_run("pkg-config, from C" ${WORK}/pkg-config/consumer_c)

# pkg-config leaves out the system's own folders only when they are written
# as they are: for a /usr install, no -I at all. (Staged with DESTDIR, as a
# package is, the file names /usr.)
set(staged ${WORK}/staged)
run(${CMAKE_COMMAND} -E env DESTDIR=${staged} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --component development)
file(GLOB_RECURSE pc_files ${staged}/kestrin.pc)
get_filename_component(pc_dir ${pc_files} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags kestrin)
if(NOT out MATCHES "^[ \n]*$")
  message(FATAL_ERROR "pkg-config --cflags kestrin for a /usr install gives '${out}', not nothing")
endif()
run(${PKG_CONFIG} --libs kestrin)
if(NOT out MATCHES "-lkestrin")
  message(FATAL_ERROR "pkg-config --libs kestrin for a /usr install gives '${out}'")
endif()
message(STATUS "pkg-config for a /usr install: no -I, '${out}'; for ${prefix}: ${prefix_flags}")
