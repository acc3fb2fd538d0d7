# Morvane as a project of its own, as a user takes it: configures blend/ alone
# with a compiler and CMake (GoogleTest hidden), builds it, runs its tests and
# installs it as a Debian system library would be, --prefix /usr with the
# multiarch libdir, under DESTDIR. Then builds and runs the README example
# against that install with find_package and with pkg-config.
# cmake -DSOURCE_DIR= -DWORK_DIR= -DLIBDIR= -DEXAMPLE= -DEXPECTED= -DCC= -DCXX= -DGENERATOR= -P blend_alone.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/consumer_builds.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
set(root ${WORK_DIR}/root)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/blend -B ${build} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=${LIBDIR}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DMORVANE_WINDOWS=OFF -DMORVANE_AARCH64=OFF -DMORVANE_RISCV64=OFF
    -DMORVANE_PPC64LE=OFF -DMORVANE_S390X=OFF -DMORVANE_WASM=OFF -DMORVANE_WERROR=ON)
run(${CMAKE_COMMAND} --build ${build})
run(${CMAKE_CTEST_COMMAND} --test-dir ${build} --output-on-failure --no-tests=error)
set(ENV{DESTDIR} ${root})
run(${CMAKE_COMMAND} --install ${build})
unset(ENV{DESTDIR})

set(lib ${root}/usr/${LIBDIR})
foreach(f ${root}/usr/include/morvane.h ${root}/usr/include/morvane_split.hpp ${lib}/libMorvane.so ${lib}/libMorvane.so.1
          ${lib}/cmake/Morvane/MorvaneConfig.cmake ${lib}/pkgconfig/morvane.pc
          ${root}/usr/share/doc/Morvane/LICENSE)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${lib}/pkgconfig/morvane.pc pc)
if(NOT pc MATCHES "(^|\n)prefix=/usr\n" OR NOT pc MATCHES "\nlibdir=\\\${prefix}/${LIBDIR}\n"
   OR NOT pc MATCHES "\nincludedir=\\\${prefix}/include\n")
  message(FATAL_ERROR "morvane.pc does not name the install's folders:\n${pc}")
endif()

set(CFLAGS "")
check_readme_example(${root} /usr ${LIBDIR} ${WORK_DIR})
message(STATUS "blend/ builds, tests and installs alone; the README example builds against it")
