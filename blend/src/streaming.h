// When a kernel works on arrays far larger than any last-level cache: it
// stores its output past the caches, which spares reading every line of dest
// before writing it, and asks for its inputs ahead of the loads, which the
// CPU's own prefetchers do not do far enough while the arithmetic fills the
// out-of-order window. Both measured on AMD Zen 3 at 4M vertices. Outputs that
// outgrow the core's own caches but not the last level are still stored into
// the caches, and their inputs asked for ahead all the same: on Zen 3 the
// splines ran 1.07 to 1.44 times as fast at 256k vertices (and at 1M of 6
// floats), linear up to 1.18 times; at 64k (2 MiB an array) no faster.
//
// How far ahead: 768 bytes per input for the AVX2 kernels (Zen 3). The AVX-512
// kernels take a vector of 32 bytes per input in the time AVX2 takes 16, and
// on AMD EPYC (Zen 5) one thread of Hermite at 4M vertices moved 31 GB/s with
// 768 bytes ahead, 37-38 with 1.5 KiB, 46-48 with 3 KiB and no more with 6 KiB;
// linear 40-41, 44-51, 47-54, 50-54; Catmull-Rom 36-37, 42-43, 41-44, 40-43.
#pragma once

#include <cstddef>

namespace morvane {

constexpr std::size_t stream_min_floats = std::size_t {8} << 20;    // 32 MiB of output
constexpr std::size_t prefetch_min_floats = std::size_t {1} << 20;  // 4 MiB of output
constexpr std::size_t prefetch_ahead_floats = 192;                  // 768 bytes per input
constexpr std::size_t prefetch_ahead_floats_avx512 = 768;           // 3 KiB per input

// How far ahead a vector V asks for its inputs: V::prefetch_ahead_floats where
// V gives it, else prefetch_ahead_floats.
template <class V>
constexpr std::size_t prefetch_distance_floats()
{
    if constexpr (requires { V::prefetch_ahead_floats; })
        return V::prefetch_ahead_floats;
    else
        return prefetch_ahead_floats;
}

}  // namespace morvane
