// A Direct3D ARGB colour as the four floats GL takes.
#pragma once

#include <cstdint>

namespace platform::gl {

struct ColorFloats {
    float r, g, b, a;
};

inline ColorFloats FromArgb(uint32_t argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
        static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

}  // namespace platform::gl
