#include "point_cache/cache_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keyframes {

const char* frameText(CacheFrame frame)
{
    switch (frame) {
    case CacheFrame::Same:
        return "in the mesh's frame";
    case CacheFrame::ZUpToYUp:
        return "Z up turned to Y up";
    case CacheFrame::YUpToZUp:
        return "Y up turned to Z up";
    }
    return "";
}

std::array<double, 3> inMeshFrame(CacheFrame frame, float x, float y, float z)
{
    switch (frame) {
    case CacheFrame::ZUpToYUp:
        return {x, z, -static_cast<double>(y)};
    case CacheFrame::YUpToZUp:
        return {x, -static_cast<double>(z), y};
    case CacheFrame::Same:
        break;
    }
    return {x, y, z};
}

FrameMatch matchFrame(std::span<const std::array<double, 3>> points, const PointCache& cache)
{
    FrameMatch match;
    std::array<double, 3> low {}, high {};
    low.fill(std::numeric_limits<double>::max());
    high.fill(-std::numeric_limits<double>::max());
    for (const auto& p : points)
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    match.size = points.empty() ? 0.0 : std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    const std::span<const float> first = cache.frame(0);
    double best = std::numeric_limits<double>::infinity();
    for (const CacheFrame frame : {CacheFrame::Same, CacheFrame::ZUpToYUp, CacheFrame::YUpToZUp}) {
        double largest = 0;
        for (std::size_t p = 0; p < points.size(); ++p) {
            const auto q = inMeshFrame(frame, first[3 * p], first[3 * p + 1], first[3 * p + 2]);
            largest = std::max(largest, std::hypot(q[0] - points[p][0], q[1] - points[p][1], q[2] - points[p][2]));
        }
        match.distance[static_cast<std::size_t>(frame)] = largest;
        if (largest <= kFrameTolerance * match.size && largest < best) {
            best = largest;
            match.frame = frame;
        }
    }
    return match;
}

}  // namespace keyframes
