# Fails when the library's machine code holds a fused multiply-add (which
# rounds once where the arithmetic rounds twice) or an x87 instruction (whose
# wider registers would round twice where it rounds once).
# cmake -DOBJDUMP=<objdump> -DLIBRARY=<file> -P no_fused_multiply_add.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
                OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR code STREQUAL "")
  message(FATAL_ERROR "${OBJDUMP} could not disassemble ${LIBRARY}")
endif()
string(REGEX MATCHALL "\n[ ]*[0-9a-f]+:[ \t]+(v?f(n?m(add|sub)[0-9a-z]*)|fld[a-z0-9]*|fst[p]?[a-z]*|fmul[p]?|fadd[p]?|fdiv[a-z]*)[ \t][^\n]*" bad "${code}")
list(LENGTH bad n)
if(n GREATER 0)
  list(SUBLIST bad 0 5 first)
  message(FATAL_ERROR "${LIBRARY}: ${n} forbidden floating-point instructions, e.g.${first}")
endif()
string(REGEX MATCHALL "\n[ ]*[0-9a-f]+:[ \t]+v?(mul|add|sub)[sp]d[ \t]" arithmetic "${code}")
list(LENGTH arithmetic m)
if(m EQUAL 0)
  message(FATAL_ERROR "no double arithmetic found in ${LIBRARY}: is this the right file?")
endif()
message(STATUS "${LIBRARY}: ${m} double-precision operations, no FMA, no x87")
