# Installs the Morvane component of a build tree into a fresh prefix, then
# builds and runs the README example against that copy twice: with CMake's
# find_package, and with pkg-config and the compiler alone.
# cmake -DBUILD_DIR= -DWORK_DIR= -DEXAMPLE= -DEXPECTED= -DCC= -DCFLAGS= -P build_against_installed.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGV " " cmd)
    message(FATAL_ERROR "${cmd}\nfailed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(READ ${EXPECTED} expected)
function(expect_output program how)
  run(${program})
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "the example built ${how} printed\n${out}\ninstead of\n${expected}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component Morvane --prefix ${prefix})
foreach(f include/morvane.h lib/libMorvane.so lib/cmake/Morvane/MorvaneConfig.cmake
          lib/pkgconfig/morvane.pc)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# CMake package
get_filename_component(consumer ${CMAKE_CURRENT_LIST_DIR}/consumer ABSOLUTE)
run(${CMAKE_COMMAND} -S ${consumer} -B ${WORK_DIR}/cmake-build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_C_COMPILER=${CC} "-DCMAKE_C_FLAGS=${CFLAGS}" -DEXAMPLE_SOURCE=${EXAMPLE})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
expect_output(${WORK_DIR}/cmake-build/example "with find_package(Morvane)")

# pkg-config
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(${PKG_CONFIG} --cflags --libs morvane)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(cflags UNIX_COMMAND "${CFLAGS}")
run(${CC} ${cflags} ${EXAMPLE} ${flags} -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/example-pc)
expect_output(${WORK_DIR}/example-pc "with pkg-config")
message(STATUS "the README example builds and runs against the installed Morvane")
