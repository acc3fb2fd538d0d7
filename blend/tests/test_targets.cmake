# The test programs of the library, shared by this tree and the Linux
# cross-builds (../cmake/cross_project.cmake), whose programs run under qemu.

# morvane_tests: the GoogleTest bit tests (needs GTest::gtest_main).
# SANITIZED: 1 when the library is built with the sanitizers.
function(morvane_add_bit_tests SANITIZED)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  add_executable(morvane_tests
    ${dir}/worked_values_test.cpp
    ${dir}/kernel_paths_test.cpp
    ${dir}/exports_test.cpp
    ${dir}/library_binary_test.cpp
    ${dir}/split_test.cpp)
  # The oracle must round exactly as written, too. The split helper's tests start threads.
  find_package(Threads REQUIRED)
  target_link_libraries(morvane_tests PRIVATE Morvane morvane_kernels morvane_exact_arithmetic GTest::gtest_main
                                              Threads::Threads)
  target_compile_definitions(morvane_tests PRIVATE
    MORVANE_LIBRARY_PATH="$<TARGET_FILE:Morvane>" MORVANE_SANITIZED=${SANITIZED})
endfunction()

# morvane_abi_check: the library as a foreign caller binds it, by file name.
function(morvane_add_abi_check)
  add_executable(morvane_abi_check ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/abi/abi_check.c)
  target_link_libraries(morvane_abi_check PRIVATE morvane_headers ${CMAKE_DL_LIBS} m)
  set_target_properties(morvane_abi_check PROPERTIES BUILD_RPATH "$ORIGIN")
  add_dependencies(morvane_abi_check Morvane)
endfunction()
