// When a kernel works on arrays far larger than any last-level cache: it
// stores its output past the caches, which spares reading every line of dest
// before writing it, and asks for its inputs ahead of the loads, which the
// CPU's own prefetchers do not do far enough while the arithmetic fills the
// out-of-order window. Both measured on AMD Zen 3 at 4M vertices. Outputs that
// outgrow the core's own caches but not the last level are still stored into
// the caches, and their inputs asked for ahead all the same: on Zen 3 the
// splines ran 1.07 to 1.44 times as fast at 256k vertices (and at 1M of 6
// floats), linear up to 1.18 times; at 64k (2 MiB an array) no faster.
#pragma once

#include <cstddef>

namespace morvane {

constexpr std::size_t stream_min_floats = std::size_t {8} << 20;    // 32 MiB of output
constexpr std::size_t prefetch_min_floats = std::size_t {1} << 20;  // 4 MiB of output
constexpr std::size_t prefetch_ahead_floats = 192;                  // 768 bytes per input

}  // namespace morvane
