# Fails when the library's machine code holds a fused multiply-add (which
# rounds once where the arithmetic rounds twice) or, on x86, an x87
# instruction (whose wider registers would round twice where it rounds once).
# cmake -DOBJDUMP=<objdump> -DLIBRARY=<file> [-DARCH=aarch64|riscv64|ppc64le|s390x] -P no_fused_multiply_add.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
                OUTPUT_VARIABLE code RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR code STREQUAL "")
  message(FATAL_ERROR "${OBJDUMP} could not disassemble ${LIBRARY}")
endif()
set(at "\n[ ]*[0-9a-f]+:[ \t]+")
if(ARCH STREQUAL "aarch64")
  # fmadd fmsub fnmadd fnmsub (scalar), fmla fmls (vector, by element too),
  # fmlal fmlsl (widening) and the bfloat16 bfmla family.
  set(forbidden "${at}(fn?m(add|sub)|fml[as]l?2?|bfml[a-z]*)[ \t][^\n]*")
  set(what "no FMA")
  set(double_ops "${at}f(mul|add|sub)[ \t]+(d[0-9]+|v[0-9]+\\.2d),")
elseif(ARCH STREQUAL "riscv64")
  # fmadd fmsub fnmadd fnmsub, in each precision (.s .d .h .q).
  set(forbidden "${at}fn?m(add|sub)\\.[sdhq][ \t][^\n]*")
  set(what "no FMA")
  set(double_ops "${at}f(mul|add|sub)\\.d[ \t]")
elseif(ARCH STREQUAL "ppc64le")
  # The floating-point unit's f[n]madd/f[n]msub[s][.], VSX's scalar and vector
  # xs/xv[n]madd/msub (a- and m-forms) and VMX's vmaddfp/vnmsubfp.
  set(forbidden "${at}(fn?m(add|sub)s?\\.?|x[sv]n?m(add|sub)[am][dsq]p|vn?m(add|sub)fp)[ \t][^\n]*")
  set(what "no FMA")
  set(double_ops "${at}(f(mul|add|sub)|x[sv](mul|add|sub)dp)[ \t]")
elseif(ARCH STREQUAL "s390x")
  # Binary and hexadecimal floating point's multiply-and-add/subtract
  # (madbr madb maebr msdbr ... madr maer ...) and the vector facility's
  # [n]fma/[n]fms (vfmadb wfmasb wfnmsdb ...).
  set(forbidden "${at}(m[as][de]b?r?|[vw]fn?m[as]([ds]b|xb)?)[ \t][^\n]*")
  set(what "no FMA")
  set(double_ops "${at}([asm]dbr?|[vw]f[asm]db)[ \t]")
else()
  set(forbidden "${at}(v?f(n?m(add|sub)[0-9a-z]*)|fld[a-z0-9]*|fst[p]?[a-z]*|fmul[p]?|fadd[p]?|fdiv[a-z]*)[ \t][^\n]*")
  set(what "no FMA, no x87")
  set(double_ops "${at}v?(mul|add|sub)[sp]d[ \t]")
endif()
string(REGEX MATCHALL "${forbidden}" bad "${code}")
list(LENGTH bad n)
if(n GREATER 0)
  list(SUBLIST bad 0 5 first)
  message(FATAL_ERROR "${LIBRARY}: ${n} forbidden floating-point instructions, e.g.${first}")
endif()
string(REGEX MATCHALL "${double_ops}" arithmetic "${code}")
list(LENGTH arithmetic m)
if(m EQUAL 0)
  message(FATAL_ERROR "no double arithmetic found in ${LIBRARY}: is this the right file?")
endif()
message(STATUS "${LIBRARY}: ${m} double-precision operations, ${what}")
