// The import's fourth and fifth steps: the chosen channel's weight track,
// and the weights sampled from it at the viewer's key-frame times, spread
// over the animation (0 .. its last key time).
#pragma once

#include "accessor_data.h"
#include "import_choice.h"
#include "weight_track.h"
#include <gltf/import_budget.h>

#include <tiny_gltf.h>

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

}  // namespace keyframes::gltf
