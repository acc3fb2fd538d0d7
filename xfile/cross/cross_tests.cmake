# The reader and writer cross-built for s390x (big-endian: binary .x files are
# little-endian, so this is where a byte-order fault shows) and ppc64le (the
# same code little-endian), each where the top level's VELORIN_<ARCH> is on,
# and their tests under qemu: the whole xfile_tests suite, the corpus and the
# round trips among it (the cost tests count bytes and values, alike on every host).
include(${PROJECT_SOURCE_DIR}/blend/cmake/cross_build.cmake)
set(cross_root /opt/velorin-cross)
if(DEFINED ENV{VELORIN_CROSS_ROOT})
  set(cross_root $ENV{VELORIN_CROSS_ROOT})
endif()
set(XFILE_CROSS_ROOT ${cross_root} CACHE PATH
    "Where scripts/setup-cross-libraries.sh unpacks the cross targets' zlib (VELORIN_CROSS_ROOT)")
foreach(arch ppc64le s390x)
  string(TOUPPER ${arch} ARCH)
  if(NOT VELORIN_${ARCH} OR NOT BUILD_TESTING)
    continue()
  endif()
  string(SUBSTRING ${ARCH} 0 1 first)
  string(SUBSTRING ${arch} 1 -1 rest)
  set(name xfile.${first}${rest})
  set(debian_arch ${arch})
  if(arch STREQUAL "ppc64le")
    set(debian_arch ppc64el)
  endif()
  set(triple ${MORVANE_${ARCH}_TRIPLE})
  set(libraries ${XFILE_CROSS_ROOT}/${debian_arch})
  if(NOT EXISTS ${libraries}/usr/lib/${triple}/libz.a)
    message(STATUS "${arch} .x reader: OFF (no ${arch} zlib in ${libraries}: scripts/setup-cross-libraries.sh unpacks it)")
    add_test(NAME ${name}TestsUnderQemu
             COMMAND ${CMAKE_COMMAND} -E echo "skipped: no ${arch} zlib in ${libraries}")
    set_tests_properties(${name}TestsUnderQemu PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: " LABELS cross)
    continue()
  endif()
  message(STATUS "${arch} .x reader: ON (VELORIN_${ARCH}; zlib from ${libraries})")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/xfile-${arch})
  morvane_cross_build(xfile_${arch} cross ../../blend/linux-cross/linux-gnu.cmake BINARY_DIR ${dir}
    ARGS -DMORVANE_CROSS_TRIPLE=${triple} -DMORVANE_CROSS_EXTRA_ROOT=${libraries}
         -DGTEST_SOURCE_DIR=${MORVANE_GTEST_SOURCE_DIR}
    BYPRODUCTS ${dir}/bin/xfile_tests
    INPUTS ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt ${CMAKE_CURRENT_SOURCE_DIR}/include
      ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/cross
      ${PROJECT_SOURCE_DIR}/blend/linux-cross/linux-gnu.cmake ${PROJECT_SOURCE_DIR}/blend/cmake)
  add_test(NAME ${name}TestsUnderQemu
           COMMAND ${MORVANE_${ARCH}_QEMU} -L ${MORVANE_${ARCH}_SYSROOT} ${dir}/bin/xfile_tests --gtest_brief=1)
  set_tests_properties(${name}TestsUnderQemu PROPERTIES TIMEOUT 600 LABELS cross)
endforeach()
