# morvane_aarch64_option(NAME HELP): the option that turns on the 64-bit ARM
# Linux cross-build (Debian's aarch64-linux-gnu toolchain, GoogleTest built
# from its sources) and its tests under qemu-aarch64. Its default is ON only
# where all of them are found; configuring prints one line saying which it is
# and why. MORVANE_AARCH64_MISSING names what is missing, if anything.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/cross_build.cmake)

function(morvane_aarch64_option name help)
  find_program(MORVANE_AARCH64_CXX aarch64-linux-gnu-g++)
  find_program(MORVANE_AARCH64_OBJDUMP aarch64-linux-gnu-objdump)
  find_program(MORVANE_QEMU_AARCH64 qemu-aarch64)
  set(MORVANE_AARCH64_SYSROOT /usr/aarch64-linux-gnu CACHE PATH "The aarch64 libraries qemu-aarch64 runs with (-L)")
  set(MORVANE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, built for aarch64")
  set(missing "")
  if(NOT MORVANE_AARCH64_CXX)
    list(APPEND missing "aarch64-linux-gnu-g++ (g++-aarch64-linux-gnu)")
  endif()
  if(NOT MORVANE_AARCH64_OBJDUMP)
    list(APPEND missing "aarch64-linux-gnu-objdump (binutils-aarch64-linux-gnu)")
  endif()
  if(NOT MORVANE_QEMU_AARCH64)
    list(APPEND missing "qemu-aarch64 (qemu-user)")
  endif()
  if(NOT EXISTS ${MORVANE_GTEST_SOURCE_DIR}/CMakeLists.txt)
    list(APPEND missing "GoogleTest's sources in ${MORVANE_GTEST_SOURCE_DIR} (googletest)")
  endif()
  list(JOIN missing " and " joined)
  set(MORVANE_AARCH64_MISSING "${joined}" PARENT_SCOPE)
  morvane_cross_option(${name} "${help}" LABEL "aarch64 cross-build" MISSING ${missing}
                       INSTALLED "the cross tools and qemu are installed"
                       FOUND "found ${MORVANE_AARCH64_CXX} and ${MORVANE_QEMU_AARCH64}")
endfunction()
