# morvane_linux_cross_option(NAME HELP ARCH <arch>): the option that turns on
# the Linux cross-build for <arch> (riscv64, ppc64le or s390x: Debian's
# <triple>-g++, GoogleTest built from its sources) and its tests under
# qemu-<arch>. Its default is ON only where all of them are found; configuring
# prints one line saying which it is and why. It sets, for <ARCH> in capitals:
#   MORVANE_<ARCH>_TRIPLE   the GNU triple (powerpc64le-linux-gnu for ppc64le)
#   MORVANE_<ARCH>_OBJDUMP  the triple's objdump
#   MORVANE_<ARCH>_QEMU     qemu-<arch>, and MORVANE_<ARCH>_SYSROOT its -L folder
#   MORVANE_<ARCH>_MISSING  what is missing, if anything.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/cross_build.cmake)

# The GNU triple of each target and qemu's name for it.
set(MORVANE_LINUX_CROSS_TRIPLE_riscv64 riscv64-linux-gnu)
set(MORVANE_LINUX_CROSS_TRIPLE_ppc64le powerpc64le-linux-gnu)
set(MORVANE_LINUX_CROSS_TRIPLE_s390x s390x-linux-gnu)

function(morvane_linux_cross_option name help)
  cmake_parse_arguments(PARSE_ARGV 2 cross "" "ARCH" "")
  set(arch ${cross_ARCH})
  string(TOUPPER ${arch} ARCH)
  set(triple ${MORVANE_LINUX_CROSS_TRIPLE_${arch}})
  if(NOT triple)
    message(FATAL_ERROR "morvane_linux_cross_option: no cross target ${arch}")
  endif()
  find_program(MORVANE_${ARCH}_CXX ${triple}-g++)
  find_program(MORVANE_${ARCH}_OBJDUMP ${triple}-objdump)
  find_program(MORVANE_${ARCH}_QEMU qemu-${arch})
  set(MORVANE_${ARCH}_SYSROOT /usr/${triple} CACHE PATH "The ${arch} libraries qemu-${arch} runs with (-L)")
  set(MORVANE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the cross targets")
  set(missing "")
  if(NOT MORVANE_${ARCH}_CXX)
    list(APPEND missing "${triple}-g++ (g++-${triple})")
  endif()
  if(NOT MORVANE_${ARCH}_OBJDUMP)
    list(APPEND missing "${triple}-objdump (binutils-${triple})")
  endif()
  if(NOT MORVANE_${ARCH}_QEMU)
    list(APPEND missing "qemu-${arch} (qemu-user)")
  endif()
  if(NOT EXISTS ${MORVANE_GTEST_SOURCE_DIR}/CMakeLists.txt)
    list(APPEND missing "GoogleTest's sources in ${MORVANE_GTEST_SOURCE_DIR} (googletest)")
  endif()
  list(JOIN missing " and " joined)
  set(MORVANE_${ARCH}_TRIPLE ${triple} PARENT_SCOPE)
  set(MORVANE_${ARCH}_MISSING "${joined}" PARENT_SCOPE)
  morvane_cross_option(${name} "${help}" LABEL "${arch} cross-build" MISSING ${missing}
                       INSTALLED "the cross tools and qemu are installed"
                       FOUND "found ${MORVANE_${ARCH}_CXX} and ${MORVANE_${ARCH}_QEMU}")
endfunction()
