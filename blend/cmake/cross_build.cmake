# What the cross-builds of the library (win32/, aarch64/, linux-cross/, wasm/)
# and of the .x reader (xfile/cross/) share.
#
# morvane_cross_option(NAME HELP LABEL <label> INSTALLED <text> [MISSING <what>...]
#                      [OFF_BY_DEFAULT <reason>] [FOUND <text>])
#   The option NAME that turns a cross-build on. Its default is ON only where
#   nothing is MISSING (the tools not found, each with its Debian package) and
#   there is no OFF_BY_DEFAULT reason; ON with something missing is an error.
#   Configuring prints one line, "LABEL: ON (NAME; FOUND)" or why it is OFF
#   (INSTALLED says what is there when only the option keeps it off). Without
#   FOUND the ON line is the caller's, which knows more once the option is on.
#
# morvane_cross_build(TARGET FOLDER TOOLCHAIN BINARY_DIR <dir>
#                     [ENVIRONMENT NAME=VALUE...] [ARGS -D...] BYPRODUCTS <file>...
#                     INPUTS <path>...)
#   The sub-build TARGET: the CMake project in FOLDER (of the calling folder), configured
#   with FOLDER/TOOLCHAIN (a path from FOLDER), Release, Ninja and this tree's MORVANE_WERROR (and
#   ARGS) in BINARY_DIR, and built there, with the ENVIRONMENT settings if any.
#   Nothing is installed; it runs again only when a file under INPUTS changes
#   (sub_build_inputs.cmake).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/sub_build_inputs.cmake)

function(morvane_cross_option name help)
  cmake_parse_arguments(PARSE_ARGV 2 cross "" "LABEL;INSTALLED;OFF_BY_DEFAULT;FOUND" "MISSING")
  list(JOIN cross_MISSING " and " missing)
  if(missing OR cross_OFF_BY_DEFAULT)
    option(${name} "${help}" OFF)
  else()
    option(${name} "${help}" ON)
  endif()

  if(${name} AND missing)
    message(FATAL_ERROR "${name} is ON, but ${missing} is not installed")
  elseif(${name})
    if(DEFINED cross_FOUND)
      message(STATUS "${cross_LABEL}: ON (${name}; ${cross_FOUND})")
    endif()
  elseif(missing)
    message(STATUS "${cross_LABEL}: OFF (${missing} not found)")
  elseif(cross_OFF_BY_DEFAULT)
    message(STATUS "${cross_LABEL}: OFF (${cross_OFF_BY_DEFAULT}; -D${name}=ON builds it: ${cross_INSTALLED})")
  else()
    message(STATUS "${cross_LABEL}: OFF (${name} is OFF; ${cross_INSTALLED})")
  endif()
endfunction()

function(morvane_cross_build target folder toolchain)
  cmake_parse_arguments(PARSE_ARGV 3 cross "" "BINARY_DIR" "ENVIRONMENT;ARGS;BYPRODUCTS;INPUTS")
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  set(args -DCMAKE_TOOLCHAIN_FILE=${source}/${toolchain} -DCMAKE_BUILD_TYPE=Release
           -DMORVANE_WERROR=${MORVANE_WERROR} ${cross_ARGS})
  if(cross_ENVIRONMENT)
    # The tools find what they need through the environment, at both steps.
    set(steps CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env ${cross_ENVIRONMENT}
                                ${CMAKE_COMMAND} -G Ninja -S <SOURCE_DIR> -B <BINARY_DIR> ${args}
              BUILD_COMMAND ${CMAKE_COMMAND} -E env ${cross_ENVIRONMENT} ${CMAKE_COMMAND} --build <BINARY_DIR>)
  else()
    set(steps CMAKE_ARGS ${args} -G Ninja)
  endif()
  ExternalProject_Add(${target}
    SOURCE_DIR ${source}
    BINARY_DIR ${cross_BINARY_DIR}
    ${steps}
    BUILD_ALWAYS OFF
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${cross_BYPRODUCTS})
  morvane_sub_build_inputs(${target} ${cross_INPUTS})
endfunction()
