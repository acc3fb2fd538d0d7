// An image file made into a texture's pixels, once for both renderers: the
// decode (stb_image), the size checks before and after it, the colour key and
// the mip chain. A renderer says what its device takes (TextureLimits) and
// uploads the levels it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// What a renderer's device takes of a texture.
struct TextureLimits {
    int64_t maxSide = 0;           // the largest width and the largest height
    bool powersOfTwoOnly = false;  // both sides must be powers of two
};

// One mip level: width x height A8R8G8B8 words (alpha in the top byte), rows from the top.
struct TextureLevel {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;
};

struct TexturePixels {
    // The full-size image first, each further level a 2 x 2 box average of the one above it.
    std::vector<TextureLevel> levels;
    // The file has alpha, or the colour key made some; without, every alpha is 255.
    bool hasAlpha = false;
};

// An image file's bytes (name stands for them in messages) as a texture's levels. mipLevels 0 or
// negative, or more than the full chain: the full chain down to 1 x 1. A non-zero colorKey (ARGB)
// turns the pixels of that colour into transparent black. The size the header gives is checked
// against limits() (asked once, after the header is read) before anything is decoded.
// Throws Failure "CreateTextureFromFileEx: ..." naming the file.
TexturePixels DecodeTexture(std::span<const std::byte> bytes, const std::string& name, int32_t mipLevels,
    uint32_t colorKey, const std::function<TextureLimits()>& limits);

}  // namespace platform
