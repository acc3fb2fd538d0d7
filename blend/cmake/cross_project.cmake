# What the cross-builds' own projects (win32/, aarch64/, linux-cross/, wasm/) share.
#
# morvane_library_alone()
#   Adds the library (blend/, from the calling folder's parent) without its
#   tests or cross-builds of its own: the native tree runs the tests.
#
# morvane_googletest_from_sources(DIR)
#   GoogleTest (without gmock, not installed) built here from its sources in
#   DIR, as Debian has no build of it for the cross targets.
include_guard(GLOBAL)

macro(morvane_library_alone)
  set(BUILD_TESTING OFF)
  set(MORVANE_WINDOWS OFF)
  set(MORVANE_AARCH64 OFF)
  set(MORVANE_RISCV64 OFF)
  set(MORVANE_PPC64LE OFF)
  set(MORVANE_S390X OFF)
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/.. blend)
endmacro()

function(morvane_googletest_from_sources dir)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${dir} googletest EXCLUDE_FROM_ALL)
endfunction()
