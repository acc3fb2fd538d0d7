# The library's two interface targets, for blend/ itself and for the Windows
# viewer build (windows/), which takes Morvane.dll as blend/win32 built it and
# needs only these.

# Header-only target for code that needs the records and pointer types but
# binds the library at run time (the viewer never links it).
get_filename_component(morvane_include_dir ${CMAKE_CURRENT_LIST_DIR}/../include ABSOLUTE)
add_library(morvane_headers INTERFACE)
target_include_directories(morvane_headers INTERFACE
  $<BUILD_INTERFACE:${morvane_include_dir}>
  $<INSTALL_INTERFACE:include>)

# Every output bit is fixed by the arithmetic's order and roundings: no
# contraction into fused multiply-adds, no fast-math, no flush of subnormals,
# and on 32-bit x86 SSE2 rather than x87 (whose wider registers would round twice).
# Also for code outside the library whose bits are pinned (the viewer's vector helpers).
add_library(morvane_exact_arithmetic INTERFACE)
target_compile_options(morvane_exact_arithmetic INTERFACE
  -ffp-contract=off -fno-fast-math -fno-unsafe-math-optimizations)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$")
  target_compile_options(morvane_exact_arithmetic INTERFACE -msse2 -mfpmath=sse)
endif()
# GCC 12's vectorizer drops the round trip double -> float -> double when it
# packs two such values into one vector (seen on the Catmull-Rom weights), so
# single(x) would come back unrounded. The vector kernels are written with
# intrinsics and lose nothing by this.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(morvane_exact_arithmetic INTERFACE -fno-tree-vectorize)
endif()
