// The four overlay lines that every frame draws over the mesh.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstdint>
#include <string>

namespace shell {

inline constexpr uint32_t kTextColor = 0xFFFFCC00;  // alpha 255, red 255, green 204, blue 0

// Top, Bottom and Right of each line's rectangle; Left stays as the loading line left it (10).
struct OverlayLine {
    int32_t Top, Bottom, Right;
};
inline constexpr std::array<OverlayLine, 4> kOverlayLines {{
    {0, 20, 75},
    {20, 40, 200},
    {40, 60, 400},
    {60, 80, 300},
}};

// The Right of a line's rectangle: its own, or, where a text `width` pixels wide drawn from `left`
// would not fit (a vertex count of a user's large set), just wide enough for the whole line.
int32_t RightToShow(const OverlayLine& line, int32_t left, int32_t width);

std::string FrameRateText(int16_t fps);
std::string VertexCountText(int32_t vertexCount);
inline constexpr const char* kHelpText = "Press Space to toggle Animation Mode";
// "Linear" for 0, "Hermite Spline" for 1, "Catmull-Rom Spline" for any other value.
std::string ModeName(int32_t animMode);
std::string ModeText(int32_t animMode);

}  // namespace shell
