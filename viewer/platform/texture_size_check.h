// The size an image file asks for, checked before it is decoded: within the
// renderer's largest texture, and in proportion to the file, so that a small
// file cannot make the decoder allocate far more than it could hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The most pixels a file can hold per byte: a one-bit PNG (8 pixels a byte)
// at deflate's best ratio, 1032 : 1.
inline constexpr std::uint64_t kPixelsPerFileByte = 8 * 1032;
// Any file may be this large a picture (256 x 256), however small it is.
inline constexpr std::uint64_t kPixelsOfAnyFile = 256 * 256;

// Throws Failure "<operation>: <name> is W x H pixels, ..." when width or height is not
// positive or above maxSide, or the picture is out of proportion to fileBytes.
void CheckTextureSize(
    const char* operation, const std::string& name, int width, int height, int64_t maxSide, std::size_t fileBytes);

}  // namespace platform
