// Which way up a point cache is, against its base mesh. Tools write caches in
// the mesh's own frame or turned between Z up and Y up (Blender's OBJ export
// is Y up, its PC2 export Y up when rotated, its MDD export Z up), so the
// cache's first frame is matched against the mesh's points in each of the
// three frames.
#pragma once

#include "point_cache/point_cache.h"

#include <array>
#include <optional>
#include <span>

namespace keyframes {

enum class CacheFrame {
    Same,      // the cache's (x, y, z) are the mesh's
    ZUpToYUp,  // a Z-up cache on a Y-up mesh: the mesh's (x, y, z) = the cache's (x, z, -y)
    YUpToZUp,  // a Y-up cache on a Z-up mesh: the mesh's (x, y, z) = the cache's (x, -z, y)
};

// "in the mesh's frame", "Z up turned to Y up", "Y up turned to Z up".
const char* frameText(CacheFrame frame);

// A cache point (x, y, z) in the mesh's frame.
std::array<double, 3> inMeshFrame(CacheFrame frame, float x, float y, float z);

// A frame matches when no point of the cache's first frame lies further than
// kFrameTolerance of the mesh's size (its bounding box's diagonal) from the
// mesh's point. OBJ files hold 6 decimals; 1e-4 leaves room for them.
inline constexpr double kFrameTolerance = 1e-4;

struct FrameMatch {
    std::optional<CacheFrame> frame;    // the frame that matches best, if any does
    std::array<double, 3> distance {};  // the largest distance in each frame, by CacheFrame's order
    double size = 0;                    // the mesh's size
};

// `points` are the mesh's, as many as the cache's first frame holds.
FrameMatch matchFrame(std::span<const std::array<double, 3>> points, const PointCache& cache);

}  // namespace keyframes
