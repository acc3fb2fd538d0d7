# morvane_wasm_option(NAME HELP): the option that turns on the WebAssembly
# cross-build (Debian's emscripten), the npm package made from it (blend/js/)
# and their tests under node. Its default is ON only where emcc, its JavaScript
# parser acorn (node-acorn), node 18 or later and npm are found, and neither the
# tests are off nor the build is the sanitizer build (the WebAssembly build
# takes no sanitizers: the optimised tree builds and tests it). Configuring
# prints one line saying which it is and why. Sets in the caller's scope:
#   MORVANE_WASM_MISSING  what is missing, if anything;
#   MORVANE_NODE, MORVANE_NPM, MORVANE_WASM_DIS (binaryen's disassembler, if found);
#   MORVANE_EMSCRIPTEN_ENV  the NAME=VALUE settings emcc runs with: NODE_PATH for
#     acorn, and EM_CACHE, the cache of emscripten's system libraries. Debian's
#     emscripten ships that cache prebuilt and read-only ("frozen"), which then
#     serves any user at once; another emscripten builds its libraries on first
#     use into em-cache/ in the build tree (or MORVANE_EM_CACHE, if set).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/cross_build.cmake)

function(morvane_wasm_option name help)
  find_program(MORVANE_EMCC emcc)
  find_program(MORVANE_EM_CONFIG em-config)
  find_program(MORVANE_NODE NAMES node nodejs)
  find_program(MORVANE_NPM npm)
  find_program(MORVANE_WASM_DIS wasm-dis)
  set(MORVANE_NODE_PATH /usr/share/nodejs CACHE PATH "Where emcc's node finds acorn (NODE_PATH)")
  set(MORVANE_EM_CACHE "" CACHE PATH "emscripten's system library cache (empty: its own if prebuilt, else the build tree's)")
  set(missing "")
  if(NOT MORVANE_EMCC OR NOT MORVANE_EM_CONFIG)
    list(APPEND missing "emcc (emscripten)")
  endif()
  if(NOT EXISTS ${MORVANE_NODE_PATH}/acorn)
    list(APPEND missing "acorn in ${MORVANE_NODE_PATH} (node-acorn)")
  endif()
  set(node_version "")
  if(MORVANE_NODE)
    execute_process(COMMAND ${MORVANE_NODE} --version OUTPUT_VARIABLE node_version
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT node_version MATCHES "^v([0-9]+)\\." OR CMAKE_MATCH_1 LESS 18)
    list(APPEND missing "node 18 or later (nodejs)")
  endif()
  if(NOT MORVANE_NPM)
    list(APPEND missing "npm")
  endif()
  list(JOIN missing " and " joined)
  set(MORVANE_WASM_MISSING "${joined}" PARENT_SCOPE)

  set(off_by_default "")
  if(NOT BUILD_TESTING)
    set(off_by_default "BUILD_TESTING is OFF")
  elseif(MORVANE_SANITIZE)
    set(off_by_default "the sanitizer build leaves it to the optimised one")
  endif()
  # The ON line, below, names emcc's version and its library cache.
  morvane_cross_option(${name} "${help}" LABEL "WebAssembly cross-build" MISSING ${missing}
                       OFF_BY_DEFAULT "${off_by_default}" INSTALLED "emscripten and node are installed")

  if(${name})
    execute_process(COMMAND ${MORVANE_EMCC} --version OUTPUT_VARIABLE emcc_version ERROR_QUIET)
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" emcc_version "${emcc_version}")
    set(environment NODE_PATH=${MORVANE_NODE_PATH})
    if(MORVANE_EM_CACHE)
      list(APPEND environment EM_CACHE=${MORVANE_EM_CACHE} EM_FROZEN_CACHE=)
      set(cache "system libraries built into ${MORVANE_EM_CACHE}")
    else()
      execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MORVANE_NODE_PATH} ${MORVANE_EM_CONFIG} CACHE
                      OUTPUT_VARIABLE own_cache OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MORVANE_NODE_PATH} ${MORVANE_EM_CONFIG} FROZEN_CACHE
                      OUTPUT_VARIABLE frozen OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(frozen STREQUAL "True" AND EXISTS ${own_cache}/sysroot_install.stamp)
        list(APPEND environment EM_CACHE=${own_cache})
        set(cache "system libraries prebuilt in ${own_cache}")
      else()
        list(APPEND environment EM_CACHE=${PROJECT_BINARY_DIR}/em-cache EM_FROZEN_CACHE=)
        set(cache "system libraries built on first use into ${PROJECT_BINARY_DIR}/em-cache")
      endif()
    endif()
    set(MORVANE_EMSCRIPTEN_ENV "${environment}" PARENT_SCOPE)
    message(STATUS "WebAssembly cross-build: ON (${name}; found emcc ${emcc_version} and node ${node_version}; ${cache})")
  endif()
endfunction()
