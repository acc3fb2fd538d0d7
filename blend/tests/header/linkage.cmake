# Compiles linkage_check.c to an object as C89 and as C++98 under the defines of
# one CASE, and reads what it leaves undefined (NM -u): every export must be
# referred to as the case expects, and none as it forbids.
#   win32-import   Windows, nothing defined: imports from Morvane.dll (__imp__NAME@N)
#   win32-static   Windows, MORVANE_STATIC: plain stdcall references (_NAME@N), no import
#   win32-own-api  Windows, MORVANE_STATIC and the caller's own MORVANE_API (an import): the caller's wins
#   elf-own-api    ELF, the caller's own MORVANE_API (weak): weak references
# cmake -DCASE= -DCOMPILER= -DNM= -DSOURCE= -DINCLUDE= -DWORK_DIR= -P linkage.cmake
cmake_minimum_required(VERSION 3.25)
set(exports AnimateKeyFramesLinear AnimateKeyFramesHermite AnimateKeyFramesCatmullRom AnimateKeyFramesLinearEx
            AnimateKeyFramesHermiteEx AnimateKeyFramesCatmullRomEx AnimateFloatsLinear AnimateFloatsHermite
            AnimateFloatsCatmullRom)
set(forbid "")
if(CASE STREQUAL "win32-import")
  set(defines "")
  set(expect "U __imp__NAME@[0-9]+")
elseif(CASE STREQUAL "win32-static")
  set(defines -DMORVANE_STATIC)
  set(expect "U _NAME@[0-9]+")
  set(forbid "__imp_")
elseif(CASE STREQUAL "win32-own-api")
  set(defines -DMORVANE_STATIC "-DMORVANE_API=__attribute__((dllimport))")
  set(expect "U __imp__NAME@[0-9]+")
elseif(CASE STREQUAL "elf-own-api")
  set(defines "-DMORVANE_API=__attribute__((weak))")
  set(expect "w NAME")
else()
  message(FATAL_ERROR "no case ${CASE}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
foreach(language c c++)
  if(language STREQUAL "c")
    set(standard c89)
  else()
    set(standard c++98)
  endif()
  set(object ${WORK_DIR}/${CASE}-${standard}.o)
  execute_process(COMMAND ${COMPILER} -x ${language} -std=${standard} -Wall -Wextra -Wpedantic -pedantic-errors
                          -Werror ${defines} -I${INCLUDE} -c ${SOURCE} -o ${object}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "${CASE} as ${standard} did not compile cleanly (exit ${rc}):\n${out}${err}")
  endif()
  execute_process(COMMAND ${NM} -u ${object} RESULT_VARIABLE rc OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -u ${object} failed (${rc}): ${err}")
  endif()
  foreach(name ${exports})
    string(REPLACE "NAME" "${name}" pattern "${expect}")
    if(NOT symbols MATCHES "(^|\n) *${pattern}\n")
      message(FATAL_ERROR "${CASE} as ${standard}: no '${pattern}' among the undefined symbols:\n${symbols}")
    endif()
  endforeach()
  if(forbid AND symbols MATCHES "${forbid}")
    message(FATAL_ERROR "${CASE} as ${standard}: '${forbid}' among the undefined symbols:\n${symbols}")
  endif()
endforeach()
