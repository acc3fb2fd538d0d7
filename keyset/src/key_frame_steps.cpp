#include <keyset/key_frame_steps.h>

#include <algorithm>
#include <cmath>

namespace keyframes {

double boxDiagonal(std::span<const Position> positions)
{
    if (positions.empty())
        return 0;
    Position low = positions.front();
    Position high = positions.front();
    for (const Position& p : positions) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = static_cast<double>(high[k]) - low[k];
        sum += d * d;
    }
    return std::sqrt(sum);
}

KeyFrameStep largestStep(std::span<const Position> from, std::span<const Position> to)
{
    KeyFrameStep largest;
    largest.size = std::max(boxDiagonal(from), boxDiagonal(to));
    double worst = -1;
    for (std::size_t v = 0; v < from.size() && v < to.size(); ++v) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            const double d = static_cast<double>(from[v][k]) - to[v][k];
            sum += d * d;
        }
        if (sum > worst) {
            worst = sum;
            largest.vertex = v;
        }
    }
    largest.step = std::sqrt(std::max(0.0, worst));
    return largest;
}

}  // namespace keyframes
