#include "point_cache/cache_poses.h"

#include "generator/timed_set.h"
#include <gltf/keyframe_times.h>
#include <keyset/files.h>

#include <cmath>

namespace keyframes {
namespace {

double secondsPerUnit(const PointCache& cache, const CachePoseChoice& choice)
{
    return cache.format == CacheFormat::Pc2 ? 1.0 / choice.fps : 1.0;
}

// The most a manifest's 32-bit times hold.
constexpr double kLongestSpanMs = 2147483647.0;

}  // namespace

double cacheSpanMs(const PointCache& cache, const CachePoseChoice& choice)
{
    return (cache.times.back() - cache.times.front()) * secondsPerUnit(cache, choice) * 1000;
}

std::string planPoses(const PointCache& cache, const CachePoseChoice& choice, std::vector<PlannedPose>& out)
{
    out.clear();
    if (!choice.poses.timed()) {
        const std::vector<double> times = defaultPoseTimes(cache);
        for (std::size_t k = 0; k < times.size(); ++k)
            out.push_back({gltf::keyFrameTimeMs(static_cast<int>(k)), times[k], std::nullopt});
        return {};
    }
    const double spanMs = cacheSpanMs(cache, choice);
    if (!(spanMs <= kLongestSpanMs))
        return "the cache's span, " + std::to_string(spanMs) + " ms, is longer than a set's cycle may be";
    const double unitsPerMs = 1 / (secondsPerUnit(cache, choice) * 1000);
    if (choice.poses.kind == keyset::PoseChoice::AllKeys) {
        if (cache.frames() > kMaxTimedPoses)
            return "the cache has " + std::to_string(cache.frames()) + " frames, more than a set's " +
                std::to_string(kMaxTimedPoses) + " poses: use --poses N";
        for (std::size_t f = 0; f < cache.frames(); ++f) {
            const double ms = (cache.times[f] - cache.times.front()) / unitsPerMs;
            const auto timeMs = static_cast<std::int32_t>(std::nearbyint(ms));
            if (f > 0 && timeMs <= out.back().timeMs)
                return "frames " + std::to_string(f - 1) + " and " + std::to_string(f) +
                    " are closer than 1 ms apart, at " + std::to_string(timeMs) + " ms: use --poses N for fewer poses" +
                    (cache.format == CacheFormat::Pc2 ? " (or --fps for the cache's frame rate)" : "");
            out.push_back({timeMs, cache.times[f], f});
        }
        if (out.size() < kMinTimedPoses)
            return "the cache has one frame: a set needs two poses at least";
        return {};
    }
    const std::size_t count = choice.poses.count;
    if (count < kMinTimedPoses || count > kMaxTimedPoses)
        return "--poses takes a number of poses from " + std::to_string(kMinTimedPoses) + " to " +
            std::to_string(kMaxTimedPoses);
    for (std::size_t k = 0; k < count; ++k) {
        const auto timeMs =
            static_cast<std::int32_t>(std::nearbyint(spanMs * static_cast<double>(k) / static_cast<double>(count - 1)));
        if (k > 0 && timeMs <= out.back().timeMs)
            return std::to_string(count) + " poses over the cache's " + std::to_string(std::lround(spanMs)) +
                " ms would lie closer than 1 ms apart: use fewer";
        out.push_back({timeMs, cache.times.front() + timeMs * unitsPerMs, std::nullopt});
    }
    out.back().frame = cache.frames() - 1;  // the end, exactly
    out.front().frame = 0;
    return {};
}

std::vector<gltf::Vec3d> plannedPoints(const CacheSource& source, const PlannedPose& pose)
{
    return pose.frame ? framePoints(source, *pose.frame) : pointsAt(source, pose.cacheTime);
}

}  // namespace keyframes
