// When the viewer plays each key frame of its 5000 ms cycle: the one place the
// schedule's times are worked out, for the viewer and the tools alike.
#pragma once

#include "keyset/files.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace keyset {

inline constexpr int32_t kCycleMs = 5000;

// Time of key frame 0 .. kKeyFrameCount - 1 in a cycle of cycleMs:
// round-half-even(index / (kKeyFrameCount - 1) * cycleMs); key frame 0 is 0.
// Throws std::out_of_range for another index.
inline int32_t keyFrameTimeMs(int index, int32_t cycleMs = kCycleMs)
{
    if (index < 0 || index >= kKeyFrameCount)
        throw std::out_of_range(
            "key-frame index " + std::to_string(index) + " is outside 0.." + std::to_string(kKeyFrameCount - 1));
    if (index == 0)
        return 0;
    constexpr double kSegments = kKeyFrameCount - 1;
    // |index / kSegments| <= 1, so the product stays within 32 bits; nearbyint rounds
    // half to even in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(index / kSegments * cycleMs));
}

}  // namespace keyset
