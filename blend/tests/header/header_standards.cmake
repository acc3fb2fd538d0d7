# Compiles SOURCE as one language standard, with every warning an error (and
# the warnings of EXTRA, a list of flags), then once more with float taken as
# double: the records' size checks must stop that build, in this standard too
# (unless SIZE_CHECKS is OFF).
# cmake -DCOMPILER= -DLANGUAGE=c|c++ -DSTANDARD= -DINCLUDE= -DSOURCE= [-DEXTRA=] [-DSIZE_CHECKS=OFF] -P header_standards.cmake
cmake_minimum_required(VERSION 3.25)
set(compile ${COMPILER} -x ${LANGUAGE} -std=${STANDARD} -Wall -Wextra -Wpedantic -pedantic-errors -Werror ${EXTRA}
    -fsyntax-only -I${INCLUDE} ${SOURCE})

execute_process(COMMAND ${compile} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "${SOURCE} as ${STANDARD} ${EXTRA} (exit ${rc}):\n${out}${err}")
endif()
if(DEFINED SIZE_CHECKS AND NOT SIZE_CHECKS)
  return()
endif()

execute_process(COMMAND ${compile} -Dfloat=double RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(check MorvaneKeyFrameVertexIs32Bytes MorvaneKeyFrameVertexExIs24Bytes)
  if(rc EQUAL 0 OR NOT err MATCHES "${check}")
    message(FATAL_ERROR "as ${STANDARD} with 64-bit components, ${check} did not stop the build "
                        "(exit ${rc}):\n${out}${err}")
  endif()
endforeach()
