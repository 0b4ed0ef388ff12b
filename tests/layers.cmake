# The layers as their includes show them (CTest runs this with cmake -P;
# SOURCE is the project): the core (src/projection, src/grid, src/coords,
# src/reasons) and the bindings (python/kestrin, js/kestrin_wasm.cpp)
# include nothing of kestrin-conv's front end (src/conv), of the system
# seam (src/platform) or of the dialogue's (src/console, src/dialogue); the
# core no stream either. With PART=conv: kestrin-conv's front end (src/conv)
# reaches the core through its public face alone (include/kestrin/), and
# includes nothing of its own but conv/ and platform/.
cmake_minimum_required(VERSION 3.25)

function(check pattern why)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} lines REGEX "^#include ")
    foreach(line IN LISTS lines)
      if(line MATCHES "${pattern}")
        message(FATAL_ERROR "${file}: ${line} (${why})")
      endif()
    endforeach()
  endforeach()
endfunction()

# Every quoted include of `files` lies in one of the folders `allowed`.
function(check_only allowed why)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^#include \"([^\"/]*)/" OR NOT CMAKE_MATCH_1 IN_LIST allowed)
        message(FATAL_ERROR "${file}: ${line} (${why})")
      endif()
    endforeach()
  endforeach()
endfunction()

if(PART STREQUAL "conv")
  file(GLOB_RECURSE conv ${SOURCE}/src/conv/*)
  check_only("kestrin;conv;platform" "kestrin-conv reaches the core through include/kestrin/ alone" ${conv})
  list(LENGTH conv conv_count)
  if(conv_count EQUAL 0)
    message(FATAL_ERROR "no file under ${SOURCE}/src/conv")
  endif()
  message(STATUS "${conv_count} files of kestrin-conv include the core's public headers alone")
  return()
endif()

file(GLOB_RECURSE core ${SOURCE}/src/projection/* ${SOURCE}/src/grid/* ${SOURCE}/src/coords/* ${SOURCE}/src/reasons/*
     ${SOURCE}/include/kestrin/*)
file(GLOB bindings ${SOURCE}/python/kestrin/*.cpp ${SOURCE}/python/kestrin/*.hpp ${SOURCE}/js/kestrin_wasm.cpp)
set(front_ends "\"(conv|platform|console|dialogue)/")
check("${front_ends}" "the core is no front end's" ${core})
check("<(iostream|fstream|sstream|cstdio)>" "the core has no streams" ${core})
check("${front_ends}" "a binding links the core alone" ${bindings})
check("\"(coords|projection|grid|reasons|capi)/" "a binding reads through the public headers, include/kestrin/" ${bindings})
# The file layer (src/files) stands on the core, under the front ends.
file(GLOB files_layer ${SOURCE}/src/files/*)
check("${front_ends}" "the file layer is no front end's" ${files_layer})
list(LENGTH core core_count)
list(LENGTH bindings binding_count)
message(STATUS "${core_count} files of the core and ${binding_count} of the bindings include no front end")
