// (e) The bound of each AVX2 kernel's own instruction mix: a loop of the very
// instructions of the library's loop (as GCC 12 makes it for the outputs
// stored into the caches), as many of each kind, with the same loads and
// stores, but no instruction waiting on another: what the CPU's ports allow
// that mix. The kernel's time over this one is what its dependencies cost.
// Only for a CPU that runs the AVX2 kernels (not AVX-512); n counts floats.
#pragma once

#include <cstddef>

namespace mix_kernels {

bool available();
void linear(float* d, const float* p1, const float* p2, std::size_t n);
void hermite(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);
void catmull_rom(float* d, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n);

}  // namespace mix_kernels
