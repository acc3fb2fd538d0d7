# What the cross-builds' own projects (win32/, aarch64/, linux-cross/, wasm/,
# ../xfile/cross/) share.
#
# morvane_library_alone()
#   Adds the library (blend/, from the calling folder's parent) without its
#   tests or cross-builds of its own: the native tree runs the tests.
#
# morvane_googletest_from_sources(DIR)
#   GoogleTest (without gmock, not installed) built here from its sources in
#   DIR, as Debian has no build of it for the cross targets.
#
# morvane_gcc_cross_googletest()
#   The same from GTEST_SOURCE_DIR (a cache path, /usr/src/googletest unless
#   the native tree passes another), for the GCC cross targets.
#
# morvane_linux_cross_project()
#   The whole of a Linux cross-build's project (aarch64/, linux-cross/) after
#   its project(): the library alone, its bit tests and ABI check, all in bin/
#   of the build, where the native tree runs them under qemu.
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

macro(morvane_gcc_cross_googletest)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
  morvane_googletest_from_sources(${GTEST_SOURCE_DIR})
  # GCC 12 warns falsely of overlapping copies inside GoogleTest's own sources.
  target_compile_options(gtest PRIVATE -Wno-restrict)
endmacro()

macro(morvane_linux_cross_project)
  morvane_language_level()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

  morvane_gcc_cross_googletest()
  # The warnings for our code, not GoogleTest's.
  morvane_warnings(MORVANE_WERROR)
  morvane_library_alone()

  include(${CMAKE_CURRENT_SOURCE_DIR}/../tests/test_targets.cmake)
  morvane_add_bit_tests(0)
  morvane_add_abi_check()
endmacro()
