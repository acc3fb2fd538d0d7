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
// Measured again against the stream of the same bytes (7 runs taking turns,
// medians of blend time over stream time at 4M vertices, one thread): 1.5 KiB
// Hermite 1.19, Catmull-Rom 1.15; 3 KiB 1.05, 1.05; 6 KiB 1.16, 1.03; on 8
// threads all within 1.06-1.14. Non-temporal prefetches (NTA) came no closer
// than these (T0).
//
// The AVX-512 kernels stream outputs from 16 MiB: with its inputs such a call
// touches 48 MiB or more, past the 32 MiB last level of that EPYC, so a cached
// output would not stay there anyway. At 1M vertices of 6 floats (24 MiB) one
// thread moved 65-68 GB/s streamed against 50-52 cached (linear), 54-55
// against 44 (Hermite), 52-53 against 41-42 (Catmull-Rom); 8 threads on 4M
// vertices (16 MiB a slice) came closer to a stream of the same bytes. Streaming
// 8 MiB outputs was faster in the benchmark too (Hermite at 256k vertices 59
// GB/s against 53), whose 40 MiB just outgrow the last level: those are left
// in the caches for a caller that reads dest next.
#pragma once

#include <cstddef>

namespace morvane {

constexpr std::size_t stream_min_floats = std::size_t {8} << 20;         // 32 MiB of output
constexpr std::size_t prefetch_min_floats = std::size_t {1} << 20;       // 4 MiB of output
constexpr std::size_t prefetch_ahead_floats = 192;                       // 768 bytes per input
constexpr std::size_t prefetch_ahead_floats_avx512 = 768;                // 3 KiB per input
constexpr std::size_t stream_min_floats_avx512 = std::size_t {4} << 20;  // 16 MiB of output

// The smallest output that a vector V streams: V::stream_min_floats where V
// gives it, else stream_min_floats.
template <class V>
constexpr std::size_t stream_min_floats_of()
{
    if constexpr (requires { V::stream_min_floats; })
        return V::stream_min_floats;
    else
        return stream_min_floats;
}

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
