# The settings that every CMake project of this tree shares: the top level,
# blend/ built alone, and the sub-builds for other systems (blend/win32,
# blend/aarch64, blend/wasm, windows/).
#
# Included before project(), it sets
#   MORVANE_VERSION  the version, from include/morvane.h's MORVANE_VERSION_*
#                    macros, so that no project's version drifts from the header;
# and defines, to call after project():
#   morvane_language_level()       C++20 without extensions, C11;
#   morvane_warnings(WERROR_OPTION) the warnings, and the option WERROR_OPTION
#                                   (VELORIN_WERROR, MORVANE_WERROR) that makes
#                                   them errors;
#   morvane_build_settings(WERROR_OPTION) both.
include_guard(GLOBAL)

function(morvane_read_version header out)
  file(STRINGS ${header} lines REGEX "^#define MORVANE_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+$")
  set(version "")
  foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "MORVANE_VERSION_${part} +([0-9]+)" found "${lines}")
    if(NOT found)
      message(FATAL_ERROR "${header} defines no MORVANE_VERSION_${part}")
    endif()
    list(APPEND version ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN version "." version)
  set(${out} ${version} PARENT_SCOPE)
  # A new version in the header configures the build again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()

morvane_read_version(${CMAKE_CURRENT_LIST_DIR}/../include/morvane.h MORVANE_VERSION)

macro(morvane_language_level)
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  set(CMAKE_C_STANDARD 11)
endmacro()

# The warnings apply to the targets of this folder and below made after the call.
macro(morvane_warnings werror_option)
  option(${werror_option} "Treat compiler warnings as errors" OFF)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ${${werror_option}})
  add_compile_options(-Wall -Wextra -Wpedantic)
endmacro()

macro(morvane_build_settings werror_option)
  morvane_language_level()
  morvane_warnings(${werror_option})
endmacro()
