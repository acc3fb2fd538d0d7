// How far a key-frame set, played as the viewer plays it, lies from the
// point cache that it was made from: for every frame of the cache, at its
// moment of the cycle, each mode's blend of the set's positions through
// Morvane (AnimateFloatsLinear, ...Hermite, ...CatmullRom of <morvane.h>)
// against the cache's own frame, vertex by vertex. The figures are fractions
// of the model's size (the diagonal of the box of every frame), so that they
// read the same for any fit.
#pragma once

#include "point_cache/morvane_library.h"
#include <keyset/key_frame_steps.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace keyframes {

// The set's schedule: entry e plays pose `pose[e]` at `timeMs[e]`; entry 0 at
// 0, times increasing, the last entry's time the cycle's length (the 13-file
// set: 14 entries at 0, 385, ... 5000 ms, the last playing file 00 again).
struct PlaySchedule {
    std::vector<std::int32_t> timeMs;
    std::vector<std::size_t> pose;
};

// The viewer's schedule of a set of keyset::kFileCount files.
PlaySchedule viewerSchedule();

// Where the viewer is at `momentMs` (0 .. the cycle's length): the last entry
// among 0 .. count - 2 whose time is not after it is p1, p2 the next; p0 the
// entry before p1 (count - 1 for entry 0), p3 the one after p2 (0 after the
// last); t the share of the moment between p1 and p2, as a float.
struct PlaySegment {
    std::size_t p0 = 0, p1 = 0, p2 = 1, p3 = 2;
    float t = 0;
};
PlaySegment segmentAt(const PlaySchedule& schedule, double momentMs);

enum class BlendMode { Linear, Hermite, CatmullRom };
inline constexpr std::array<BlendMode, 3> kBlendModes {BlendMode::Linear, BlendMode::Hermite, BlendMode::CatmullRom};
const char* modeName(BlendMode mode);

// Morvane's blend of `mode` over one segment of the schedule of `poses`
// (each pose's positions, 3 floats per vertex).
void blendPositions(const MorvaneLibrary& morvane, BlendMode mode, const PlaySegment& segment,
    const PlaySchedule& schedule, const std::vector<std::vector<Position>>& poses, std::vector<Position>& out);

struct ModeError {
    double largest = 0;  // the largest distance of a vertex from its place in the cache
    double rms = 0;      // the root of the mean square distance over every vertex of every frame
};

struct SetError {
    std::array<ModeError, 3> modes;  // by kBlendModes's order
    std::size_t frames = 0;
    std::size_t vertices = 0;
};

// The cache's frame f: its moment of the cycle and its vertices where the set holds them.
struct CacheMoment {
    double momentMs = 0;
    std::vector<Position> vertices;
};

// `poses[i]` is the set's pose i; `frame(f)` gives the cache's frame f of
// `frameCount`; `size` is the model's size. Each frame's distances are
// divided by `size`.
SetError reconstructionError(const MorvaneLibrary& morvane, const std::vector<std::vector<Position>>& poses,
    const PlaySchedule& schedule, std::size_t frameCount, const std::function<CacheMoment(std::size_t)>& frame,
    double size);

}  // namespace keyframes
