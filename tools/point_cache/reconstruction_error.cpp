#include "point_cache/reconstruction_error.h"

#include <gltf/keyframe_times.h>
#include <keyset/files.h>
#include <keyset/segment.h>

#include <algorithm>
#include <cmath>

namespace keyframes {

PlaySchedule viewerSchedule()
{
    PlaySchedule schedule;
    for (int entry = 0; entry <= keyset::kFileCount; ++entry) {
        schedule.timeMs.push_back(gltf::keyFrameTimeMs(entry));
        schedule.pose.push_back(static_cast<std::size_t>(entry % keyset::kFileCount));
    }
    return schedule;
}

PlaySegment segmentAt(const PlaySchedule& schedule, double momentMs)
{
    const std::size_t count = schedule.timeMs.size();
    PlaySegment s;
    // The entries' times are whole ms: the same entries are not after the moment as after its whole ms.
    s.p1 = keyset::segmentStart(count, static_cast<std::int32_t>(std::floor(momentMs)),
        [&](std::size_t e) { return static_cast<std::int32_t>(schedule.timeMs[e]); });
    s.p2 = s.p1 + 1;
    const double span = schedule.timeMs[s.p2] - schedule.timeMs[s.p1];
    s.t = span > 0 ? static_cast<float>((momentMs - schedule.timeMs[s.p1]) / span) : 0.0f;
    s.p0 = s.p1 == 0 ? count - 1 : s.p1 - 1;
    s.p3 = s.p2 + 1 > count - 1 ? 0 : s.p2 + 1;
    return s;
}

const char* modeName(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Linear:
        return "linear";
    case BlendMode::Hermite:
        return "Hermite";
    case BlendMode::CatmullRom:
        return "Catmull-Rom";
    }
    return "";
}

void blendPositions(const MorvaneLibrary& morvane, BlendMode mode, const PlaySegment& segment,
    const PlaySchedule& schedule, const std::vector<std::vector<Position>>& poses, std::vector<Position>& out)
{
    const auto floats = [&](std::size_t entry) { return poses[schedule.pose[entry]].front().data(); };
    out.resize(poses[schedule.pose[segment.p1]].size());
    const std::size_t count = out.size() * 3;
    switch (mode) {
    case BlendMode::Linear:
        morvane.linear(out.front().data(), floats(segment.p1), floats(segment.p2), count, segment.t);
        break;
    case BlendMode::Hermite:
        morvane.hermite(out.front().data(), floats(segment.p0), floats(segment.p1), floats(segment.p2),
            floats(segment.p3), count, segment.t);
        break;
    case BlendMode::CatmullRom:
        morvane.catmullRom(out.front().data(), floats(segment.p0), floats(segment.p1), floats(segment.p2),
            floats(segment.p3), count, segment.t);
        break;
    }
}

SetError reconstructionError(const MorvaneLibrary& morvane, const std::vector<std::vector<Position>>& poses,
    const PlaySchedule& schedule, std::size_t frameCount, const std::function<CacheMoment(std::size_t)>& frame,
    double size)
{
    SetError error;
    error.frames = frameCount;
    error.vertices = poses.front().size();
    std::array<double, 3> squares {};
    std::vector<Position> blended;
    for (std::size_t f = 0; f < frameCount; ++f) {
        const CacheMoment moment = frame(f);
        const PlaySegment segment = segmentAt(schedule, moment.momentMs);
        for (std::size_t m = 0; m < kBlendModes.size(); ++m) {
            blendPositions(morvane, kBlendModes[m], segment, schedule, poses, blended);
            for (std::size_t v = 0; v < blended.size(); ++v) {
                const double dx = blended[v][0] - static_cast<double>(moment.vertices[v][0]);
                const double dy = blended[v][1] - static_cast<double>(moment.vertices[v][1]);
                const double dz = blended[v][2] - static_cast<double>(moment.vertices[v][2]);
                const double distance = std::sqrt(dx * dx + dy * dy + dz * dz) / size;
                error.modes[m].largest = std::max(error.modes[m].largest, distance);
                squares[m] += distance * distance;
            }
        }
    }
    const double samples = static_cast<double>(frameCount) * static_cast<double>(error.vertices);
    for (std::size_t m = 0; m < kBlendModes.size(); ++m)
        error.modes[m].rms = samples > 0 ? std::sqrt(squares[m] / samples) : 0.0;
    return error;
}

}  // namespace keyframes
