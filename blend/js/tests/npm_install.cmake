# Installs the package's tarball offline (no registry) into an empty folder
# with npm, then runs the README's example there, which imports 'morvane' as
# any user's program would, and leaves consumer.mts beside it for tsc.
# (--prefix: npm would otherwise install into the nearest folder above with a
# package.json or node_modules, wherever the build tree lies.)
# cmake -DNPM= -DNODE= -DTARBALL= -DNPM_ENV=<NAME=VALUE;...> -DWORK_DIR= -DEXAMPLE= -DEXPECTED= -DCONSUMER=
#       -P npm_install.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${NPM_ENV}
                        ${NPM} install --offline --no-audit --no-fund --no-package-lock --prefix ${WORK_DIR} ${TARBALL}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "npm install --offline ${TARBALL} failed (exit ${rc}):\n${out}\n${err}")
endif()
foreach(file package.json index.js node.js load.js module.js checks.js index.d.ts morvane-simd128.wasm morvane-plain.wasm README.md LICENSE)
  if(NOT EXISTS ${WORK_DIR}/node_modules/morvane/${file})
    message(FATAL_ERROR "the installed package has no ${file}")
  endif()
endforeach()
file(GLOB installed RELATIVE ${WORK_DIR}/node_modules ${WORK_DIR}/node_modules/*)
list(REMOVE_ITEM installed .package-lock.json)
if(NOT installed STREQUAL "morvane")
  message(FATAL_ERROR "npm installed more than morvane: ${installed}")
endif()

configure_file(${EXAMPLE} ${WORK_DIR}/example.mjs COPYONLY)
configure_file(${CONSUMER} ${WORK_DIR}/consumer.mts COPYONLY)
execute_process(COMMAND ${NODE} example.mjs WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${EXPECTED} expected)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "the example (exit ${rc}) printed\n${out}${err}\ninstead of\n${expected}")
endif()
message(STATUS "installed ${TARBALL} offline; the example printed\n${out}")
