// How far the vertices of a key frame move from the key frame before it. A
// vertex that moves by more than kLargestPlausibleStep of the model's size
// (the larger of the two poses' bounding-box diagonals) is what keyframe-check
// takes for two files that order their vertices differently; the glTF import
// refuses a set of its own making that shows it between two key frames of its
// animation, so that keyframe-check does not refuse what keyframe-gen wrote.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace keyframes {

inline constexpr double kLargestPlausibleStep = 0.4;

using Position = std::array<float, 3>;

// The diagonal of the positions' bounding box (0 for none), in double.
double boxDiagonal(std::span<const Position> positions);

struct KeyFrameStep {
    std::size_t vertex = 0;  // the vertex that moves furthest (the first of equals)
    double step = 0;         // how far it moves
    double size = 0;         // the larger of the two poses' diagonals
    // NaN sizes or steps count as implausible too.
    bool plausible() const { return step <= kLargestPlausibleStep * size; }
    double percentOfSize() const { return size > 0 ? 100.0 * step / size : 0.0; }
};

// The largest step from `from` to `to`, vertex by vertex over the shorter of the two.
KeyFrameStep largestStep(std::span<const Position> from, std::span<const Position> to);

}  // namespace keyframes
