#include "platform/d3d8/d3d8_texture.h"

#include "platform/d3d8/hresult.h"
#include "platform/message_text.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d8 {

namespace {

// Both formats the texture is made in keep a pixel as one A8R8G8B8 word (X8R8G8B8 ignores the top
// byte), so the level's rows are copied as they are.
void Upload(IDirect3DTexture8& texture, UINT index, const TextureLevel& level)
{
    D3DLOCKED_RECT locked {};
    Check(texture.LockRect(index, &locked, nullptr, 0), "CreateTextureFromFileEx: LockRect");
    const std::size_t rowBytes = static_cast<std::size_t>(level.width) * sizeof(uint32_t);
    for (int32_t y = 0; y < level.height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
            level.argb.data() + static_cast<std::size_t>(y) * level.width, rowBytes);
    texture.UnlockRect(index);
}

}  // namespace

TextureLimits D3d8Texture::LimitsOf(D3d8Device& device)
{
    D3DCAPS8 caps {};
    Check(device.Native()->GetDeviceCaps(&caps), "CreateTextureFromFileEx: GetDeviceCaps");
    return {
        std::min<int64_t>(caps.MaxTextureWidth, caps.MaxTextureHeight), (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0};
}

std::shared_ptr<D3d8Texture> D3d8Texture::FromPixels(
    std::shared_ptr<D3d8Device> device, const TexturePixels& pixels, const std::string& name)
{
    const TextureLevel& top = pixels.levels.front();
    ComPtr<IDirect3DTexture8> texture;
    Check(device->Native()->CreateTexture(static_cast<UINT>(top.width), static_cast<UINT>(top.height),
              static_cast<UINT>(pixels.levels.size()), 0, pixels.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
              D3DPOOL_MANAGED, texture.Receive()),
        ("CreateTextureFromFileEx: " + QuotedName(name) + ": CreateTexture").c_str());
    for (std::size_t i = 0; i < pixels.levels.size(); ++i)
        Upload(*texture.Get(), static_cast<UINT>(i), pixels.levels[i]);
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
