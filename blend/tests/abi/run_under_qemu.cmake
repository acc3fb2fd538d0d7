# Runs the native ABI check for its digest, then a cross-built (aarch64, riscv64, ...) build of the same
# check under qemu, which must pass and report the same digest.
# cmake -DNATIVE=<exe> -DFOREIGN=<exe> -DQEMU=<qemu-ARCH> -DSYSROOT=<dir> -P run_under_qemu.cmake
execute_process(COMMAND ${NATIVE} OUTPUT_VARIABLE native_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT native_out MATCHES "digest ([0-9a-f]+)")
  message(FATAL_ERROR "native check failed:\n${native_out}")
endif()
set(digest ${CMAKE_MATCH_1})

execute_process(COMMAND ${QEMU} -L ${SYSROOT} ${FOREIGN} ${digest}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "all checks passed")
  message(FATAL_ERROR "the check under ${QEMU} failed (exit ${rc}):\n${out}\n${err}")
endif()
