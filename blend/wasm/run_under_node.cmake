# Runs the native ABI check for its digest, then a WebAssembly build of the
# same check under node, which must pass and report the same digest.
# cmake -DNATIVE=<exe> -DFOREIGN=<file.js> -DNODE=<node> -P run_under_node.cmake
execute_process(COMMAND ${NATIVE} OUTPUT_VARIABLE native_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT native_out MATCHES "digest ([0-9a-f]+)")
  message(FATAL_ERROR "native check failed:\n${native_out}")
endif()
set(digest ${CMAKE_MATCH_1})

execute_process(COMMAND ${NODE} ${FOREIGN} ${digest}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "all checks passed")
  message(FATAL_ERROR "the WebAssembly check failed (exit ${rc}):\n${out}\n${err}")
endif()
