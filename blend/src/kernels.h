// The blend kernels work on the flat run of floats that a vertex array is:
// every component of every record follows the same formula, so a kernel sees
// n = count * (floats per record) values per array and never the record width.
//
// One set of kernels per instruction set; all sets give the same bits. Each
// reads every input value of an element before it writes that element of dest,
// and never reads it again, so dest may be the very array of any one input.
#pragma once

#include <cstddef>

#include "weights.h"

#define MORVANE_KERNEL_SET(ns)                                                                                         \
    namespace ns {                                                                                                     \
    void linear(float* dest, const float* p1, const float* p2, std::size_t n, float t);                                \
    void hermite(float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,       \
        const HermiteWeights& w);                                                                                      \
    void catmull_rom(float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n,   \
        const CatmullRomWeights& w);                                                                                   \
    }

namespace morvane {

// Straight scalar code, for every CPU.
MORVANE_KERNEL_SET(plain)

#if defined(__x86_64__) || defined(__SSE2__)
// Two doubles per operation, the x86-64 baseline (and the 32-bit x86 build's).
MORVANE_KERNEL_SET(sse2)
#endif

#if defined(__x86_64__)
// Four and eight doubles per operation; chosen at load time when the CPU has them.
MORVANE_KERNEL_SET(avx2)
MORVANE_KERNEL_SET(avx512)
#endif

#if defined(__aarch64__)
// Two doubles per operation, AArch64 Advanced SIMD; chosen at build time.
MORVANE_KERNEL_SET(neon)
#endif

#if defined(__VSX__) && defined(__LITTLE_ENDIAN__)
// Two doubles per operation, POWER's VSX (little-endian POWER8 and later); chosen at build time.
MORVANE_KERNEL_SET(vsx)
#endif

#if defined(__s390x__)
// Two doubles per operation, the IBM z13 vector facility; chosen at load time when the CPU has it.
MORVANE_KERNEL_SET(zvector)
#endif

#if defined(__wasm_simd128__)
// Two doubles per operation, WebAssembly SIMD128; the WebAssembly build made with it.
MORVANE_KERNEL_SET(simd128)
#endif

}  // namespace morvane

#undef MORVANE_KERNEL_SET
