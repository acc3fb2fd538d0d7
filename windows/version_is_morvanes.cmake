# Fails unless the Windows build's package and its zip carry the version that
# morvane.h's MORVANE_VERSION_* macros give, as the native build does.
# cmake -DHEADER=<morvane.h> -DCPACK_CONFIG=<windows CPackConfig.cmake> -DZIP=<zip> -P version_is_morvanes.cmake
foreach(file ${HEADER} ${CPACK_CONFIG} ${ZIP})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} does not exist")
  endif()
endforeach()

# Read here from the header itself, not through the build's own reading of it.
file(READ ${HEADER} header)
set(expected "")
foreach(part MAJOR MINOR PATCH)
  if(NOT header MATCHES "#define MORVANE_VERSION_${part} +([0-9]+)")
    message(FATAL_ERROR "${HEADER} defines no MORVANE_VERSION_${part}")
  endif()
  list(APPEND expected ${CMAKE_MATCH_1})
endforeach()
list(JOIN expected "." expected)

include(${CPACK_CONFIG})
if(NOT CPACK_PACKAGE_VERSION STREQUAL expected)
  message(FATAL_ERROR "the Windows package is version '${CPACK_PACKAGE_VERSION}' (${CPACK_CONFIG}), "
                      "morvane.h says ${expected}")
endif()

# The zip's name and its one top-level folder name the version too.
get_filename_component(zip_name ${ZIP} NAME)
if(NOT zip_name STREQUAL "Velorin-${expected}-win32.zip")
  message(FATAL_ERROR "the zip is named ${zip_name}, not Velorin-${expected}-win32.zip")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE entries RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
string(REGEX REPLACE "\n$" "" entries "${entries}")
string(REPLACE "\n" ";" entries "${entries}")
string(REPLACE "." "\\." version_pattern ${expected})
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^Velorin-${version_pattern}-win32/")
    message(FATAL_ERROR "${ZIP} holds ${entry}, outside the folder Velorin-${expected}-win32/")
  endif()
endforeach()
message(STATUS "the Windows package, its zip and its folder are version ${expected}, as morvane.h says")
