# Runs PROGRAM and fails unless its output is the content of EXPECTED.
# cmake -DPROGRAM= -DEXPECTED= -P compare_output.cmake
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} (exit ${rc}) printed\n${out}\ninstead of\n${expected}")
endif()
