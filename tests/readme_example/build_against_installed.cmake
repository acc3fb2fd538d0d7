# Installs Morvane from a build tree (its components Morvane and
# MorvaneDevelopment) into a fresh prefix, then builds and runs the README
# example against that copy with find_package and with pkg-config.
# cmake -DBUILD_DIR= -DWORK_DIR= -DEXAMPLE= -DEXPECTED= -DCC= -DCFLAGS= -P build_against_installed.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_builds.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

foreach(component Morvane MorvaneDevelopment)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component ${component} --prefix ${prefix})
endforeach()
foreach(f include/morvane.h include/morvane_split.hpp lib/libMorvane.so lib/libMorvane.so.1 lib/cmake/Morvane/MorvaneConfig.cmake
          lib/pkgconfig/morvane.pc)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

check_readme_example("" ${prefix} lib ${WORK_DIR})
message(STATUS "the README example builds and runs against the installed Morvane")
