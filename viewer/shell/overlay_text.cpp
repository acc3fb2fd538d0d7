#include "shell/overlay_text.h"

#include <algorithm>
#include <limits>

namespace shell {

int32_t RightToShow(const OverlayLine& line, int32_t left, int32_t width)
{
    const int64_t needed = int64_t {left} + std::max(width, 0);
    return static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(line.Right, needed), std::numeric_limits<int32_t>::max()));
}

std::string FrameRateText(int16_t fps)
{
    return std::to_string(fps) + "fps";
}

std::string VertexCountText(int32_t vertexCount)
{
    return "Vertices In Model: " + std::to_string(vertexCount);
}

std::string ModeName(int32_t animMode)
{
    switch (animMode) {
    case 0:
        return "Linear";
    case 1:
        return "Hermite Spline";
    default:
        return "Catmull-Rom Spline";
    }
}

std::string ModeText(int32_t animMode)
{
    return "Current Mode: " + ModeName(animMode);
}

}  // namespace shell
