// The import's fourth and fifth steps: the chosen channel's weight track,
// and the weights sampled from it at the viewer's key-frame times, spread
// over the animation (0 .. its last key time).
#pragma once

#include "accessor_data.h"
#include "import_choice.h"
#include "weight_track.h"
#include <gltf/import_budget.h>
#include <keyset/pose_choice.h>

#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keyframes::gltf {

struct AnimationTrack {
    WeightTrack weights;  // of the chosen channel
    double end = 0;       // the animation's last key time, over all its samplers
};

// The track of `choice.channel` for `targetCount` morph targets; each input
// accessor of the animation is read once. Throws ImportError.
AnimationTrack readTrack(
    const tinygltf::Model& model, AccessorReader& reader, const MeshChoice& choice, size_t targetCount);

// "STEP", "LINEAR" or "CUBICSPLINE".
std::string interpolationName(Interpolation interpolation);

// One set of weights per key-frame file, in playing order.
using KeyFrameWeights = std::vector<std::vector<double>>;
KeyFrameWeights sampleKeyFrames(const AnimationTrack& track, ImportBudget& budget);

// The poses that `choice` asks for and their times: for Schedule the 13
// files (sampleKeyFrames; `timesMs` left empty); for AllKeys each key of the
// track at its own time, shifted so that the first is at 0 and rounded to the
// millisecond; for Evenly `choice.count` poses at evenPoseTimesMs over the
// animation's span (0 .. its last key), each sampled at its share of the span
// as the 13 files are. Throws ImportError (naming `where`) for keys less than
// 1 ms apart, more than keyset::kMaxTimedPoses keys, fewer than two, a span
// too short for the poses asked for or too long for 32-bit milliseconds.
KeyFrameWeights samplePoses(const AnimationTrack& track, const keyset::PoseChoice& choice, ImportBudget& budget,
    const std::string& where, std::vector<int32_t>& timesMs);

}  // namespace keyframes::gltf
