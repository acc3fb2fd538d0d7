// (e) The bound of each kernel's own instruction mix: a loop of the very
// vector instructions of the library's loop (as GCC 12 makes it for the
// outputs stored into the caches), as many of each kind, with the same loads
// and stores, but no instruction waiting on another: what the CPU's ports
// allow that mix. The kernel's time over this one is what its dependencies
// cost. One mix per x86-64 kernel set; tests/mix_matches_library.py holds each
// to the library's loop. n counts floats; dest ends up garbage.
#pragma once

#include <cstddef>

namespace mix_kernels {

#define MIX_KERNEL_SET(ns)                                                                                             \
    namespace ns {                                                                                                     \
    void linear(float* d, const float* p1, const float* p2, std::size_t n);                                            \
    void hermite(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);         \
    void catmull_rom(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);     \
    }
MIX_KERNEL_SET(sse2)
MIX_KERNEL_SET(avx2)
MIX_KERNEL_SET(avx512)
#undef MIX_KERNEL_SET

struct Set {
    const char* name;  // as the library's kernel set: "AVX-512", "AVX2", "SSE2"
    void (*linear)(float* d, const float* p1, const float* p2, std::size_t n);
    void (*hermite)(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);
    void (*catmull_rom)(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);
};

// The mixes of the kernel set that the library picks on this CPU: it asks
// cpuid (and the OS's support for the registers) in the same way.
const Set& library_set();

}  // namespace mix_kernels
