# Every symbol that libkestrin.a and libkestrin.so define for other objects
# to use lies in namespace kestrin, or is a C function kestrin_* of the C
# interface: a program linking the library keeps the
# whole of every other name (CTest runs this with cmake -P; see
# tests/CMakeLists.txt).
# Variables: NM, LIBRARIES (the built libraries, separated by '|').
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" libraries "${LIBRARIES}")
foreach(library IN LISTS libraries)
  execute_process(COMMAND ${NM} -C -g --defined-only ${library}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${library}: ${status}\n${err}")
  endif()
  string(REPLACE ";" "\\;" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  set(count 0)
  set(outside "")
  foreach(line IN LISTS lines)
    # Blank lines and the archive's member names ("utm.cpp.o:").
    if(line STREQUAL "" OR line MATCHES ":$")
      continue()
    endif()
    if(NOT line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.*)$")
      message(FATAL_ERROR "${NM} gives a line it should not: '${line}'")
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    math(EXPR count "${count} + 1")
    # (A function template's name comes after its return type.)
    if(symbol MATCHES "^((typeinfo|typeinfo name|vtable|VTT|guard variable|construction vtable) for )?([^(]* )?kestrin::")
      continue()
    endif()
    # Weak names merged with the program's own copies: the standard
    # library's templates, instantiated where they are used (a function
    # template's name after its return type here too); the descriptions of
    # types (those of function types under -fsanitize=function); clang's
    # helper for a noexcept function's way to std::terminate; the exception
    # personality's reference that the C interface's tables carry.
    if(kind MATCHES "^[WVu]$" AND symbol MATCHES
       "^(([^(]* )?(std|__gnu_cxx)::|typeinfo for |typeinfo name for |__clang_call_terminate$|DW\\.ref\\.__gxx_personality_v0$)")
      continue()
    endif()
    # The C interface (kestrin/kestrin.h): plain C names, all kestrin_.
    if(kind STREQUAL "T" AND symbol MATCHES "^kestrin_[a-z0-9_]+$")
      continue()
    endif()
    string(APPEND outside "\n  ${kind} ${symbol}")
  endforeach()
  if(NOT outside STREQUAL "")
    message(FATAL_ERROR "${library} defines names outside namespace kestrin:${outside}")
  endif()
  if(count EQUAL 0)
    message(FATAL_ERROR "${NM} finds no symbol defined in ${library}")
  endif()
  message(STATUS "${library}: ${count} symbols, all in namespace kestrin")
endforeach()
