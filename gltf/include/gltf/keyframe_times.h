// When the viewer plays each of its key-frame files: file i of 13 at
// round-half-even(i / 13 * 5000) ms, and file 00 again at 5000 ms, where the
// cycle starts over.
#pragma once

#include <keyset/files.h>

namespace keyframes::gltf {

inline constexpr int kCycleMs = 5000;

// Time of schedule entry `entry` (0 .. keyset::kFileCount) in ms; entry 13 is the cycle's end.
int keyFrameTimeMs(int entry);

// The same as a share of the cycle, 0 .. 1.
inline double keyFrameShare(int entry)
{
    return keyFrameTimeMs(entry) / static_cast<double>(kCycleMs);
}

}  // namespace keyframes::gltf
