#include "platform/d3d8/d3d8_texture.h"

#include "platform/d3d8/hresult.h"
#include "platform/message_text.h"
#include "platform/texture_size_check.h"

#include <stb_image.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace platform::d3d8 {

namespace {

struct StbImageDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// One mip level as B, G, R, A bytes (the memory order of A8R8G8B8).
struct Level {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgra;
};

Level FromRgba(const stbi_uc* rgba, int32_t width, int32_t height, uint32_t colorKey)
{
    Level level {width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < level.bgra.size(); i += 4) {
        const uint32_t argb =
            (uint32_t {rgba[i + 3]} << 24) | (uint32_t {rgba[i]} << 16) | (uint32_t {rgba[i + 1]} << 8) | rgba[i + 2];
        if (colorKey != 0 && argb == colorKey) {
            std::memset(&level.bgra[i], 0, 4);
            continue;
        }
        level.bgra[i] = rgba[i + 2];
        level.bgra[i + 1] = rgba[i + 1];
        level.bgra[i + 2] = rgba[i];
        level.bgra[i + 3] = rgba[i + 3];
    }
    return level;
}

// The next level down: each texel the rounded mean of the (up to) 2 x 2 texels above it.
Level HalfOf(const Level& above)
{
    Level level {std::max(above.width / 2, 1), std::max(above.height / 2, 1), {}};
    level.bgra.resize(static_cast<std::size_t>(level.width) * level.height * 4);
    for (int32_t y = 0; y < level.height; ++y)
        for (int32_t x = 0; x < level.width; ++x) {
            const int32_t x0 = std::min(2 * x, above.width - 1), x1 = std::min(2 * x + 1, above.width - 1);
            const int32_t y0 = std::min(2 * y, above.height - 1), y1 = std::min(2 * y + 1, above.height - 1);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int32_t ax, int32_t ay) {
                    return uint32_t {above.bgra[(static_cast<std::size_t>(ay) * above.width + ax) * 4 + c]};
                };
                level.bgra[(static_cast<std::size_t>(y) * level.width + x) * 4 + c] =
                    static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
        }
    return level;
}

void Upload(IDirect3DTexture8& texture, UINT index, const Level& level)
{
    D3DLOCKED_RECT locked {};
    Check(texture.LockRect(index, &locked, nullptr, 0), "CreateTextureFromFileEx: LockRect");
    const std::size_t rowBytes = static_cast<std::size_t>(level.width) * 4;
    for (int32_t y = 0; y < level.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
            level.bgra.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    texture.UnlockRect(index);
}

int32_t FullChainLength(int32_t width, int32_t height)
{
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(std::max(width, height))));
}

}  // namespace

std::shared_ptr<D3d8Texture> D3d8Texture::FromMemory(std::shared_ptr<D3d8Device> device,
    std::span<const std::byte> bytes, const std::string& name, int32_t mipLevels, uint32_t colorKey)
{
    const char* operation = "CreateTextureFromFileEx";
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Failure(std::string(operation) + ": " + QuotedName(name) + " is too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
        throw Failure(std::string(operation) + ": cannot load " + QuotedName(name) + ": " + stbi_failure_reason());

    IDirect3DDevice8& native = *device->Native();
    D3DCAPS8 caps {};
    Check(native.GetDeviceCaps(&caps), "CreateTextureFromFileEx: GetDeviceCaps");
    const int64_t maxSide = std::min<int64_t>(caps.MaxTextureWidth, caps.MaxTextureHeight);
    CheckTextureSize(operation, name, width, height, maxSide, bytes.size());
    if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
        (!std::has_single_bit(static_cast<unsigned>(width)) || !std::has_single_bit(static_cast<unsigned>(height))))
        throw Failure(std::string(operation) + ": " + QuotedName(name) + " is " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels, and the device takes only powers of two");

    std::unique_ptr<stbi_uc, StbImageDeleter> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!pixels)
        throw Failure(std::string(operation) + ": cannot load " + QuotedName(name) + ": " + stbi_failure_reason());
    // The decoder's own answer, which could differ from the header's read.
    CheckTextureSize(operation, name, width, height, maxSide, bytes.size());

    const int32_t fullChain = FullChainLength(width, height);
    const int32_t levels = (mipLevels <= 0 || mipLevels > fullChain) ? fullChain : mipLevels;
    // Alpha where the file has it or the colour key makes some.
    const bool alpha = channels == 2 || channels == 4 || colorKey != 0;
    ComPtr<IDirect3DTexture8> texture;
    Check(native.CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(levels), 0,
              alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, texture.Receive()),
        (std::string(operation) + ": " + QuotedName(name) + ": CreateTexture").c_str());

    Level level = FromRgba(pixels.get(), width, height, colorKey);
    pixels.reset();
    for (int32_t i = 0; i < levels; ++i) {
        if (i > 0)
            level = HalfOf(level);
        Upload(*texture.Get(), static_cast<UINT>(i), level);
    }
    return std::shared_ptr<D3d8Texture>(new D3d8Texture(std::move(device), std::move(texture)));
}

std::shared_ptr<D3d8Texture> D3d8Texture::Blank(std::shared_ptr<D3d8Device> device, int32_t width, int32_t height)
{
    ComPtr<IDirect3DTexture8> texture;
    Check(device->Native()->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A8R8G8B8,
              D3DPOOL_MANAGED, texture.Receive()),
        "CreateTexture");
    return std::shared_ptr<D3d8Texture>(new D3d8Texture(std::move(device), std::move(texture)));
}

int32_t D3d8Texture::Levels() const
{
    return static_cast<int32_t>(texture_->GetLevelCount());
}

}  // namespace platform::d3d8
