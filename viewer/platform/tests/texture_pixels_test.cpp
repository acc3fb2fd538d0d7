// An image file made into a texture's levels, as both renderers receive them:
// the words, the colour key, the box-filtered chain and the size checks.
#include "platform/texture_pixels.h"

#include "platform/types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

// An uncompressed TGA, rows from the top: B, G, R (and A when withAlpha) a pixel.
std::vector<std::byte> Tga(int width, int height, const std::vector<uint32_t>& argb, bool withAlpha)
{
    std::vector<uint8_t> file(18, 0);
    file[2] = 2;  // true colour, uncompressed
    file[12] = static_cast<uint8_t>(width);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = withAlpha ? 32 : 24;
    file[17] = static_cast<uint8_t>(0x20 | (withAlpha ? 8 : 0));  // top-left origin; bits of alpha
    for (const uint32_t pixel : argb) {
        file.insert(file.end(),
            {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel >> 16)});
        if (withAlpha)
            file.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    std::vector<std::byte> bytes(file.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        bytes[i] = static_cast<std::byte>(file[i]);
    return bytes;
}

const TextureLimits kAnySize {4096, false};

TexturePixels Decode(
    const std::vector<std::byte>& file, int32_t mipLevels, uint32_t colorKey, const TextureLimits& limits = kAnySize)
{
    return DecodeTexture(file, "skin.tga", mipLevels, colorKey, [&] { return limits; });
}

std::string FailureOf(const std::vector<std::byte>& file, const TextureLimits& limits, int* limitsAsked = nullptr)
{
    try {
        DecodeTexture(file, "sk\nin.tga", 0, 0, [&] {
            if (limitsAsked != nullptr)
                ++*limitsAsked;
            return limits;
        });
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

TEST(TexturePixels, PixelsArriveAsArgbWordsWithTheColourKeyTransparentBlack)
{
    const std::vector<uint32_t> image {0xFF102030u, 0xFF00FF00u, 0x80C0B0A0u, 0xFF00FF00u};
    const struct {
        bool withAlpha;
        uint32_t colorKey;
        std::vector<uint32_t> words;
        bool hasAlpha;
    } cases[] = {
        {true, 0, image, true},
        {true, 0xFF00FF00u, {0xFF102030u, 0, 0x80C0B0A0u, 0}, true},
        // A key that matches no pixel exactly (alpha differs) changes nothing.
        {true, 0x8000FF00u, image, true},
        // Without alpha in the file every pixel is opaque, and only the key makes alpha.
        {false, 0, {0xFF102030u, 0xFF00FF00u, 0xFFC0B0A0u, 0xFF00FF00u}, false},
        {false, 0xFF00FF00u, {0xFF102030u, 0, 0xFFC0B0A0u, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.withAlpha << ", key " << std::hex << c.colorKey);
        const TexturePixels pixels = Decode(Tga(2, 2, image, c.withAlpha), 1, c.colorKey);
        ASSERT_EQ(pixels.levels.size(), 1u);
        EXPECT_EQ(pixels.levels[0].width, 2);
        EXPECT_EQ(pixels.levels[0].height, 2);
        EXPECT_EQ(pixels.levels[0].argb, c.words);
        EXPECT_EQ(pixels.hasAlpha, c.hasAlpha);
    }
}

// Each level the rounded mean of the 2 x 2 texels above it, channel by channel; an odd
// side's last column or row is left out, a side of 1 is taken twice.
TEST(TexturePixels, TheChainHalvesDownToOneTexelByRoundedBoxMeans)
{
    // 5 x 3: the rows' blues 0..4, 10..14, 20..24; reds and greens fixed; alpha mixed.
    std::vector<uint32_t> image;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            image.push_back(((x % 2 == 0 ? 0xFFu : 0x00u) << 24) | 0x00FF0100u | (10 * y + x));
    const TexturePixels pixels = Decode(Tga(5, 3, image, true), 0, 0);
    ASSERT_EQ(pixels.levels.size(), 3u);
    // Blues (0 + 1 + 10 + 11 + 2) / 4 = 6 and (2 + 3 + 12 + 13 + 2) / 4 = 8; alpha (255 + 0) * 2 / 4 rounded: 128.
    EXPECT_EQ(pixels.levels[1].width, 2);
    EXPECT_EQ(pixels.levels[1].height, 1);
    EXPECT_EQ(pixels.levels[1].argb, (std::vector<uint32_t> {0x80FF0106u, 0x80FF0108u}));
    // (6 + 8 + 6 + 8 + 2) / 4 = 7; alpha (4 x 128 + 2) / 4 = 128.
    EXPECT_EQ(pixels.levels[2].width, 1);
    EXPECT_EQ(pixels.levels[2].height, 1);
    EXPECT_EQ(pixels.levels[2].argb, (std::vector<uint32_t> {0x80FF0107u}));

    const struct {
        int32_t asked;
        std::size_t made;
    } counts[] = {{0, 3}, {kD3DXDefault, 3}, {-7, 3}, {1, 1}, {2, 2}, {3, 3}, {10, 3}};
    for (const auto& c : counts)
        EXPECT_EQ(Decode(Tga(5, 3, image, true), c.asked, 0).levels.size(), c.made) << "mipLevels " << c.asked;
}

TEST(TexturePixels, SizesTheDeviceCannotTakeAreRefusedBeforeTheDecode)
{
    const std::vector<std::byte> fiveByThree = Tga(5, 3, std::vector<uint32_t>(15, 0xFF000000u), false);
    const struct {
        TextureLimits limits;
        std::string says;
    } cases[] = {
        {{4, false},
            "CreateTextureFromFileEx: \"sk\\nin.tga\" is 5 x 3 pixels, more than the renderer takes (4 a side)"},
        {{4096, true},
            "CreateTextureFromFileEx: \"sk\\nin.tga\" is 5 x 3 pixels, and the device takes only powers of two"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(fiveByThree, c.limits), c.says);
    const std::vector<std::byte> fourByTwo = Tga(4, 2, std::vector<uint32_t>(8, 0xFF000000u), false);
    EXPECT_EQ(Decode(fourByTwo, 0, 0, {4, true}).levels.size(), 3u);

    // The limits are asked only of an image whose header is read.
    int asked = 0;
    const std::vector<std::byte> noImage(16, std::byte {7});
    EXPECT_EQ(
        FailureOf(noImage, kAnySize, &asked).rfind("CreateTextureFromFileEx: cannot load \"sk\\nin.tga\": ", 0), 0u);
    EXPECT_EQ(asked, 0);
    // ... and once of one that is.
    EXPECT_EQ(FailureOf(fiveByThree, kAnySize, &asked), "no failure");
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace platform
