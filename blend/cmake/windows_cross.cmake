# morvane_windows_option(NAME HELP): the option that turns on the 32-bit Windows
# cross-build (mingw-w64) and its tests under Wine. Its default is ON only where
# both are found; configuring prints one line saying which it is and why.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/cross_build.cmake)

function(morvane_windows_option name help)
  find_program(MORVANE_MINGW_CXX i686-w64-mingw32-g++)
  find_program(MORVANE_WINE wine)
  set(missing "")
  if(NOT MORVANE_MINGW_CXX)
    list(APPEND missing "i686-w64-mingw32-g++ (mingw-w64)")
  endif()
  if(NOT MORVANE_WINE)
    list(APPEND missing "wine")
  endif()
  morvane_cross_option(${name} "${help}" LABEL "Windows cross-build" MISSING ${missing}
                       INSTALLED "mingw-w64 and Wine are installed" FOUND "found ${MORVANE_MINGW_CXX} and ${MORVANE_WINE}")
endfunction()
