// Which poses an import takes from an animation (keyframe-gen's --poses): the
// 13 files at the viewer's fixed times, every key at its own time, or N poses
// spread evenly over the animation; and the times of those N.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace keyset {

// Poses of a set with times: at least 2, at most 10,000 (a looping set's
// manifest holds one entry more, the end of the cycle on its first pose).
inline constexpr std::size_t kMinTimedPoses = 2;
inline constexpr std::size_t kMaxTimedPoses = 10000;

struct PoseChoice {
    enum Kind {
        Schedule,  // the 13-file set at the viewer's times (no manifest)
        AllKeys,   // every key of the animation at its own time ("all")
        Evenly,    // `count` poses spread evenly over the animation
    } kind = Schedule;
    std::size_t count = 0;  // Evenly only
    bool timed() const { return kind != Schedule; }
};

// "all", or a whole number from 2 to 10,000. Empty on success, else why not.
inline std::string parsePoseChoice(std::string_view text, PoseChoice& out)
{
    if (text == "all") {
        out = {PoseChoice::AllKeys, 0};
        return {};
    }
    std::size_t count = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, count);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || count < kMinTimedPoses ||
        count > kMaxTimedPoses)
        return "--poses takes \"all\" or a number of poses from " + std::to_string(kMinTimedPoses) + " to " +
            std::to_string(kMaxTimedPoses) + ", not \"" + std::string(text) + "\"";
    out = {PoseChoice::Evenly, count};
    return {};
}

// Pose i of `count` (2 or more) spread over `spanMs`: i * spanMs / (count - 1)
// rounded to the nearest millisecond, halves to even, exactly (in integers).
inline std::vector<int32_t> evenPoseTimesMs(int32_t spanMs, std::size_t count)
{
    if (count < 2 || spanMs < 0)
        throw std::invalid_argument("evenPoseTimesMs needs 2 or more poses over a span from 0");
    const auto segments = static_cast<int64_t>(count - 1);
    std::vector<int32_t> times(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t scaled = static_cast<int64_t>(i) * spanMs;
        int64_t quotient = scaled / segments;
        const int64_t twiceRest = 2 * (scaled % segments);
        if (twiceRest > segments || (twiceRest == segments && quotient % 2 != 0))
            ++quotient;
        times[i] = static_cast<int32_t>(quotient);
    }
    return times;
}

}  // namespace keyset
