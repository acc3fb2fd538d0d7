// A picture read back from a Direct3D 8 back buffer: RGB8, top row first.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::d3d8 {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

}  // namespace platform::d3d8
