#include "import_track.h"

#include "import_labels.h"
#include <gltf/keyframe_times.h>
#include <gltf/message_text.h>
#include <keyset/files.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace keyframes::gltf {
namespace {

// The last key time of all the animation's samplers.
double animationEnd(const tinygltf::Animation& animation, AccessorReader& reader, const std::string& name)
{
    double end = 0;
    std::unordered_set<int> inputs;
    for (size_t s = 0; s < animation.samplers.size(); ++s) {
        if (!inputs.insert(animation.samplers[s].input).second)
            continue;
        std::vector<float> times;
        if (std::string problem = reader.floats(animation.samplers[s].input, 1, false, times); !problem.empty())
            fail(name + " sampler " + std::to_string(s) + " input: " + problem);
        for (const float t : times) {
            if (t < 0)
                fail(name + " sampler " + std::to_string(s) + " has a key before time 0");
            end = std::max(end, static_cast<double>(t));
        }
    }
    return end;
}

Interpolation interpolationOf(const tinygltf::AnimationSampler& sampler, const std::string& where)
{
    if (sampler.interpolation == "STEP")
        return Interpolation::Step;
    if (sampler.interpolation == "LINEAR")
        return Interpolation::Linear;
    if (sampler.interpolation == "CUBICSPLINE")
        return Interpolation::CubicSpline;
    fail(where + "interpolation " + quotedText(sampler.interpolation) + " is none of STEP, LINEAR, CUBICSPLINE");
}

}  // namespace

AnimationTrack readTrack(
    const tinygltf::Model& model, AccessorReader& reader, const MeshChoice& choice, size_t targetCount)
{
    const tinygltf::Animation& animation = model.animations[static_cast<size_t>(choice.animation)];
    const std::string name = animationLabel(model, choice.animation);
    AnimationTrack track;
    track.end = animationEnd(animation, reader, name);
    const auto& channel = animation.channels[static_cast<size_t>(choice.channel)];
    const std::string where = name + " channel " + std::to_string(choice.channel) + ": ";
    if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= animation.samplers.size())
        fail(where + "uses sampler " + std::to_string(channel.sampler) + ", which does not exist");
    const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
    WeightTrack& weights = track.weights;
    weights.interpolation = interpolationOf(sampler, where);
    weights.targetCount = targetCount;
    if (std::string problem = reader.floats(sampler.input, 1, false, weights.times); !problem.empty())
        fail(where + "input: " + problem);
    if (std::string problem = reader.floats(sampler.output, 1, true, weights.values); !problem.empty())
        fail(where + "output: " + problem);
    if (std::string problem = checkTrack(weights); !problem.empty())
        fail(where + problem);
    return track;
}

std::string interpolationName(Interpolation interpolation)
{
    switch (interpolation) {
    case Interpolation::Step:
        return "STEP";
    case Interpolation::Linear:
        return "LINEAR";
    default:
        return "CUBICSPLINE";
    }
}

KeyFrameWeights sampleKeyFrames(const AnimationTrack& track, ImportBudget& budget)
{
    budget.spend(static_cast<std::uint64_t>(keyset::kFileCount) * track.weights.targetCount, 8, "the sampled weights");
    KeyFrameWeights poses(keyset::kFileCount);
    for (int f = 0; f < keyset::kFileCount; ++f)
        poses[static_cast<size_t>(f)] = sampleWeights(track.weights, keyFrameShare(f) * track.end);
    return poses;
}

namespace {

// A time in seconds as whole milliseconds, or why it cannot be one.
bool toMilliseconds(double seconds, int32_t& ms)
{
    const double scaled = std::nearbyint(seconds * 1000);
    if (!(scaled >= 0) || scaled > std::numeric_limits<int32_t>::max())
        return false;
    ms = static_cast<int32_t>(scaled);
    return true;
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g s", seconds);
    return text;
}

}  // namespace

KeyFrameWeights samplePoses(const AnimationTrack& track, const keyset::PoseChoice& choice, ImportBudget& budget,
    const std::string& where, std::vector<int32_t>& timesMs)
{
    timesMs.clear();
    if (choice.kind == keyset::PoseChoice::Schedule)
        return sampleKeyFrames(track, budget);

    const std::vector<float>& keys = track.weights.times;
    std::vector<double> at;  // the seconds each pose is sampled at
    if (choice.kind == keyset::PoseChoice::AllKeys) {
        if (keys.size() < keyset::kMinTimedPoses)
            fail(where + "its sampler has " + std::to_string(keys.size()) + " key; a set needs at least " +
                std::to_string(keyset::kMinTimedPoses) + " poses: ask for --poses N");
        if (keys.size() > keyset::kMaxTimedPoses)
            fail(where + "its sampler has " + std::to_string(keys.size()) + " keys, more than the " +
                std::to_string(keyset::kMaxTimedPoses) + " poses a set holds: ask for --poses N");
        budget.spend(keys.size(), sizeof(int32_t) + sizeof(double), "the poses' times");
        for (std::size_t k = 0; k < keys.size(); ++k) {
            int32_t ms = 0;
            if (!toMilliseconds(static_cast<double>(keys[k]) - keys.front(), ms))
                fail(where + "key " + std::to_string(k) + " at " + secondsText(keys[k]) +
                    " is too late for a set's times (whole milliseconds in 32 bits)");
            if (k > 0 && ms <= timesMs.back())
                fail(where + "keys " + std::to_string(k - 1) + " (" + secondsText(keys[k - 1]) + ") and " +
                    std::to_string(k) + " (" + secondsText(keys[k]) +
                    ") are less than 1 ms apart, and a set's times are whole milliseconds: ask for --poses N");
            timesMs.push_back(ms);
            at.push_back(keys[k]);
        }
    } else {
        int32_t spanMs = 0;
        if (!toMilliseconds(track.end, spanMs))
            fail(where + "the animation's span, " + secondsText(track.end) +
                ", is too long for a set's times (whole milliseconds in 32 bits)");
        if (choice.count < keyset::kMinTimedPoses || choice.count > keyset::kMaxTimedPoses)
            fail("--poses " + std::to_string(choice.count) + ": a set has from " +
                std::to_string(keyset::kMinTimedPoses) + " to " + std::to_string(keyset::kMaxTimedPoses) + " poses");
        if (static_cast<std::size_t>(spanMs) < choice.count - 1)
            fail(where + "the animation's span, " + std::to_string(spanMs) + " ms, is too short for " +
                std::to_string(choice.count) + " poses at least 1 ms apart");
        budget.spend(choice.count, sizeof(int32_t) + sizeof(double), "the poses' times");
        timesMs = keyset::evenPoseTimesMs(spanMs, choice.count);
        for (const int32_t ms : timesMs)
            at.push_back(static_cast<double>(ms) / spanMs * track.end);
    }
    budget.spend(static_cast<std::uint64_t>(at.size()) * track.weights.targetCount, 8, "the sampled weights");
    KeyFrameWeights poses(at.size());
    for (std::size_t p = 0; p < at.size(); ++p)
        poses[p] = sampleWeights(track.weights, at[p]);
    return poses;
}

}  // namespace keyframes::gltf
