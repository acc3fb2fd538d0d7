// Which poses of a point cache go into a set, and when each plays.
// - The default: the viewer's 13 key frames (0, 385, ... 4615 ms of its
//   5000 ms cycle), sampled at the same shares of the cache's span, as
//   --from-gltf samples an animation; the cycle closes on pose 0.
// - Every frame (--poses all): each frame at its own time, shifted so that
//   the first is at 0 and rounded to whole ms; the last frame ends the cycle
//   with its own pose. PC2 counts its times in frames, turned into seconds
//   at `fps`; MDD's are seconds.
// - N poses (--poses N): N moments evenly spread over the span in whole ms,
//   the first at 0 and the last at its end, each the cache there.
#pragma once

#include "point_cache/cache_set.h"
#include <keyset/pose_choice.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keyframes {

// Blender's scene default, for a PC2 cache played by its own times.
inline constexpr double kDefaultPc2Fps = 24;

// keyframe-gen's --poses, and --fps for a PC2 cache's frames.
struct CachePoseChoice {
    keyset::PoseChoice poses;
    double fps = kDefaultPc2Fps;
};

struct PlannedPose {
    std::int32_t timeMs = 0;           // when the set plays it
    double cacheTime = 0;              // the cache's moment it shows (the cache's own unit)
    std::optional<std::size_t> frame;  // the frame it is, when it is one
};

// The cache's span in ms under `choice` (PC2 at choice.fps).
double cacheSpanMs(const PointCache& cache, const CachePoseChoice& choice);

// The poses to write, or why the cache cannot give them (frames closer than
// 1 ms, more than the timed set's 10,000 poses, N below 2, a span too long).
std::string planPoses(const PointCache& cache, const CachePoseChoice& choice, std::vector<PlannedPose>& out);

// The points of a planned pose (the frame itself, or the blend at its moment).
std::vector<gltf::Vec3d> plannedPoints(const CacheSource& source, const PlannedPose& pose);

}  // namespace keyframes
