#include "platform/texture_pixels.h"

#include "platform/message_text.h"
#include "platform/texture_size_check.h"
#include "platform/types.h"

#include <stb_image.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>

namespace platform {

namespace {

constexpr const char* kOperation = "CreateTextureFromFileEx";

struct StbImageDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

Failure CannotLoad(const std::string& name)
{
    return Failure(std::string(kOperation) + ": cannot load " + QuotedName(name) + ": " + stbi_failure_reason());
}

void CheckPowersOfTwo(const std::string& name, int width, int height)
{
    if (!std::has_single_bit(static_cast<unsigned>(width)) || !std::has_single_bit(static_cast<unsigned>(height)))
        throw Failure(std::string(kOperation) + ": " + QuotedName(name) + " is " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels, and the device takes only powers of two");
}

// stb's R, G, B, A bytes as A8R8G8B8 words; the colour key's pixels as 0.
TextureLevel FromRgba(const stbi_uc* rgba, int32_t width, int32_t height, uint32_t colorKey)
{
    TextureLevel level {width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::size_t i = 0; i < level.argb.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        const uint32_t argb = (uint32_t {p[3]} << 24) | (uint32_t {p[0]} << 16) | (uint32_t {p[1]} << 8) | p[2];
        level.argb[i] = (colorKey != 0 && argb == colorKey) ? 0 : argb;
    }
    return level;
}

int32_t FullChainLength(int32_t width, int32_t height)
{
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(std::max(width, height))));
}

// The level below `above`: each texel the rounded mean of the (up to) 2 x 2 texels above it, channel by channel.
TextureLevel HalfOf(const TextureLevel& above)
{
    TextureLevel level {std::max(above.width / 2, 1), std::max(above.height / 2, 1), {}};
    level.argb.resize(static_cast<std::size_t>(level.width) * level.height);
    const auto at = [&](int32_t x, int32_t y) { return above.argb[static_cast<std::size_t>(y) * above.width + x]; };
    for (int32_t y = 0; y < level.height; ++y)
        for (int32_t x = 0; x < level.width; ++x) {
            const int32_t x0 = std::min(2 * x, above.width - 1), x1 = std::min(2 * x + 1, above.width - 1);
            const int32_t y0 = std::min(2 * y, above.height - 1), y1 = std::min(2 * y + 1, above.height - 1);
            const uint32_t quad[4] = {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
            uint32_t mean = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 2;
                for (const uint32_t texel : quad)
                    sum += (texel >> shift) & 0xFFu;
                mean |= (sum / 4) << shift;
            }
            level.argb[static_cast<std::size_t>(y) * level.width + x] = mean;
        }
    return level;
}

}  // namespace

TexturePixels DecodeTexture(std::span<const std::byte> bytes, const std::string& name, int32_t mipLevels,
    uint32_t colorKey, const std::function<TextureLimits()>& limits)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Failure(std::string(kOperation) + ": " + QuotedName(name) + " is too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
        throw CannotLoad(name);
    const TextureLimits device = limits();
    CheckTextureSize(kOperation, name, width, height, device.maxSide, bytes.size());
    if (device.powersOfTwoOnly)
        CheckPowersOfTwo(name, width, height);

    std::unique_ptr<stbi_uc, StbImageDeleter> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!rgba)
        throw CannotLoad(name);
    // The decoder's own answer, which could differ from the header's read.
    CheckTextureSize(kOperation, name, width, height, device.maxSide, bytes.size());

    const int32_t fullChain = FullChainLength(width, height);
    const int32_t count = (mipLevels <= 0 || mipLevels > fullChain) ? fullChain : mipLevels;
    TexturePixels pixels;
    pixels.hasAlpha = channels == 2 || channels == 4 || colorKey != 0;
    pixels.levels.reserve(static_cast<std::size_t>(count));
    pixels.levels.push_back(FromRgba(rgba.get(), width, height, colorKey));
    rgba.reset();
    while (static_cast<int32_t>(pixels.levels.size()) < count)
        pixels.levels.push_back(HalfOf(pixels.levels.back()));
    return pixels;
}

}  // namespace platform
