#include "import_track.h"

#include "import_labels.h"
#include <gltf/keyframe_times.h>
#include <gltf/message_text.h>
#include <keyset/files.h>

#include <algorithm>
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

}  // namespace keyframes::gltf
