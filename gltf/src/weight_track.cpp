#include "weight_track.h"

#include <algorithm>
#include <cmath>

namespace keyframes::gltf {
namespace {

size_t groupsPerKey(Interpolation interpolation)
{
    return interpolation == Interpolation::CubicSpline ? 3 : 1;
}

// Weight j of key k; group 0 in-tangent, 1 value, 2 out-tangent for cubic splines.
double at(const WeightTrack& track, size_t key, size_t group, size_t j)
{
    const size_t groups = groupsPerKey(track.interpolation);
    return track.values[(key * groups + group) * track.targetCount + j];
}

double valueAt(const WeightTrack& track, size_t key, size_t j)
{
    return at(track, key, track.interpolation == Interpolation::CubicSpline ? 1 : 0, j);
}

}  // namespace

std::string checkTrack(const WeightTrack& track)
{
    if (track.times.empty())
        return "the sampler has no keys";
    if (track.targetCount == 0)
        return "the sampler animates no weights";
    for (size_t k = 0; k < track.times.size(); ++k) {
        if (!std::isfinite(track.times[k]))
            return "key " + std::to_string(k) + " has a time that is not a number";
        if (k > 0 && !(track.times[k] > track.times[k - 1]))
            return "key times do not rise: key " + std::to_string(k) + " is not later than key " +
                std::to_string(k - 1);
    }
    const size_t expected = track.times.size() * groupsPerKey(track.interpolation) * track.targetCount;
    if (track.values.size() != expected)
        return std::to_string(track.values.size()) + " output values for " + std::to_string(track.times.size()) +
            " keys of " + std::to_string(track.targetCount) + " weights; expected " + std::to_string(expected);
    for (const float v : track.values) {
        if (!std::isfinite(v))
            return "an output value is not a number";
    }
    return {};
}

std::vector<double> sampleWeights(const WeightTrack& track, double t)
{
    const size_t n = track.targetCount;
    std::vector<double> weights(n);
    const auto& times = track.times;
    // Key `k` is the last one at or before t.
    if (t <= times.front() || times.size() == 1) {
        for (size_t j = 0; j < n; ++j)
            weights[j] = valueAt(track, 0, j);
        return weights;
    }
    if (t >= times.back()) {
        for (size_t j = 0; j < n; ++j)
            weights[j] = valueAt(track, times.size() - 1, j);
        return weights;
    }
    const size_t k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    const double t0 = times[k];
    const double dt = static_cast<double>(times[k + 1]) - t0;
    const double s = (t - t0) / dt;
    switch (track.interpolation) {
    case Interpolation::Step:
        for (size_t j = 0; j < n; ++j)
            weights[j] = valueAt(track, k, j);
        break;
    case Interpolation::Linear:
        for (size_t j = 0; j < n; ++j)
            weights[j] = valueAt(track, k, j) + s * (valueAt(track, k + 1, j) - valueAt(track, k, j));
        break;
    case Interpolation::CubicSpline: {
        // Hermite basis; the tangents are per second, so they scale with the key spacing.
        const double s2 = s * s, s3 = s2 * s;
        const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
        for (size_t j = 0; j < n; ++j)
            weights[j] = h00 * at(track, k, 1, j) + h10 * dt * at(track, k, 2, j) + h01 * at(track, k + 1, 1, j) +
                h11 * dt * at(track, k + 1, 0, j);
        break;
    }
    }
    return weights;
}

}  // namespace keyframes::gltf
