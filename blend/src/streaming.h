// When a kernel works on arrays far larger than any last-level cache: it
// stores its output past the caches, which spares reading every line of dest
// before writing it, and asks for its inputs ahead of the loads, which the
// CPU's own prefetchers do not do far enough while the arithmetic fills the
// out-of-order window. Both measured on AMD Zen 3 at 4M vertices. Arrays that
// outgrow the core's own caches but not the last level are still stored into
// the caches, and their inputs asked for ahead all the same (measured on Zen 3
// from 256k vertices; at 64k it made no difference).
#pragma once

#include <cstddef>

namespace morvane {

constexpr std::size_t stream_min_floats = std::size_t {8} << 20;    // 32 MiB of output
constexpr std::size_t prefetch_min_floats = std::size_t {1} << 20;  // 4 MiB of output
constexpr std::size_t prefetch_ahead_floats = 192;                  // 768 bytes per input

}  // namespace morvane
