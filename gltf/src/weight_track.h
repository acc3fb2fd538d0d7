// A glTF animation sampler of morph-target weights, evaluated at any time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace keyframes::gltf {

enum class Interpolation { Step, Linear, CubicSpline };

struct WeightTrack {
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // seconds, strictly increasing
    // Per key: targetCount weights; for CubicSpline three groups per key, in
    // order in-tangent, value, out-tangent (tangents in weight per second).
    std::vector<float> values;
    size_t targetCount = 0;
};

// Empty when the track can be sampled, else what is wrong with it.
std::string checkTrack(const WeightTrack& track);

// The weights at time `t` (seconds). Before the first key the first value
// holds, after the last key the last. The track must pass checkTrack.
std::vector<double> sampleWeights(const WeightTrack& track, double t);

}  // namespace keyframes::gltf
