# The WebAssembly builds under node, from the native tree (included by
# ../CMakeLists.txt after tests/): the ABI check of each build against the
# native build's digest, the GoogleTest bit tests of each build, and the
# modules' instructions and compile flags. Without the tools the suite shows
# one skipped test with the reason.
if(NOT TARGET morvane_wasm)
  if(MORVANE_WASM_MISSING)
    add_test(NAME morvane.WasmUnderNode
             COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${MORVANE_WASM_MISSING} not found")
    set_tests_properties(morvane.WasmUnderNode PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: " LABELS cross)
  endif()
  return()
endif()

set(wasm_bin ${MORVANE_WASM_DIR}/bin)
set(wasm_tests "")
foreach(build plain simd128)
  add_test(NAME morvane.WasmUnderNode.${build}
           COMMAND ${CMAKE_COMMAND} -DNATIVE=$<TARGET_FILE:morvane_abi_check> -DNODE=${MORVANE_NODE}
                   -DFOREIGN=${wasm_bin}/morvane_abi_check_${build}.js
                   -P ${CMAKE_CURRENT_LIST_DIR}/run_under_node.cmake)
  list(APPEND wasm_tests morvane.WasmUnderNode.${build})
  if(MORVANE_WASM_GTEST_SOURCE_DIR AND EXISTS ${MORVANE_WASM_GTEST_SOURCE_DIR}/CMakeLists.txt)
    add_test(NAME morvane.WasmBitTestsUnderNode.${build}
             COMMAND ${MORVANE_NODE} ${wasm_bin}/morvane_tests_${build}.js --gtest_brief=1)
    list(APPEND wasm_tests morvane.WasmBitTestsUnderNode.${build})
  endif()
endforeach()
if(MORVANE_WASM_DIS)
  add_test(NAME morvane.WasmInstructions
           COMMAND ${CMAKE_COMMAND} -DWASM_DIS=${MORVANE_WASM_DIS} -DBIN=${wasm_bin}
                   -DCOMPILE_COMMANDS=${MORVANE_WASM_DIR}/compile_commands.json
                   -P ${CMAKE_CURRENT_LIST_DIR}/instructions.cmake)
  list(APPEND wasm_tests morvane.WasmInstructions)
endif()
set_tests_properties(${wasm_tests} PROPERTIES LABELS cross TIMEOUT 300)
