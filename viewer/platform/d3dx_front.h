// The utility object (D3DX) as both renderers offer it: the parameter checks,
// the file reads and the .x reading are written here once, and a renderer
// adds only what it makes of them, through D3dxBackEnd.
#pragma once

#include "platform/graphics.h"
#include "platform/texture_pixels.h"

#include <xfile/xfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A font that its renderer draws; the utility object draws every font through this.
class DrawableFont : public Font {
public:
    // One line, top-left aligned in rect, clipped to it. Needs an open scene.
    virtual void Draw(uint32_t argb, std::string_view text, const TextRect& rect) = 0;
    // How far right of the rectangle's Left Draw's pixels of the text reach.
    virtual int32_t Width(std::string_view text) = 0;
};

// What a renderer makes for the utility object. Each throws Failure (naming the
// operation) when the device is not one of the renderer's.
class D3dxBackEnd {
public:
    virtual ~D3dxBackEnd() = default;
    virtual void RequireOwnDevice(Device& device, const char* operation) = 0;
    virtual std::shared_ptr<Font> MakeFont(Device& device, const FontHandle& font) = 0;
    virtual std::shared_ptr<Mesh> MakeMesh(Device& device, xfile::Mesh mesh) = 0;
    // An image file's bytes at the image's own size; mipLevels and colorKey as the utility object takes them.
    virtual std::shared_ptr<Texture> MakeTexture(Device& device, std::span<const std::byte> bytes,
        const std::string& name, int32_t mipLevels, uint32_t colorKey) = 0;
};

// The back end of a renderer whose fonts, meshes and textures each take a shared
// reference to its device: OwnFont(device, font), OwnMesh(device, mesh) and
// OwnTexture::FromPixels(device, pixels, name), where DecodeTexture has made the
// pixels of the file within OwnTexture::LimitsOf(device). AsOwnDevice gives the
// renderer's device behind a Device reference, or throws Failure.
template <auto AsOwnDevice, class OwnFont, class OwnMesh, class OwnTexture>
class D3dxBackEndOf final : public D3dxBackEnd {
public:
    void RequireOwnDevice(Device& device, const char* operation) override { AsOwnDevice(device, operation); }

    std::shared_ptr<Font> MakeFont(Device& device, const FontHandle& font) override
    {
        return std::make_shared<OwnFont>(Shared(device, "CreateFont"), font);
    }

    std::shared_ptr<Mesh> MakeMesh(Device& device, xfile::Mesh mesh) override
    {
        return std::make_shared<OwnMesh>(Shared(device, "LoadMeshFromX"), std::move(mesh));
    }

    std::shared_ptr<Texture> MakeTexture(Device& device, std::span<const std::byte> bytes, const std::string& name,
        int32_t mipLevels, uint32_t colorKey) override
    {
        auto own = Shared(device, "CreateTextureFromFileEx");
        const TexturePixels pixels =
            DecodeTexture(bytes, name, mipLevels, colorKey, [&] { return OwnTexture::LimitsOf(*own); });
        return OwnTexture::FromPixels(std::move(own), pixels, name);
    }

private:
    static auto Shared(Device& device, const char* operation)
    {
        return AsOwnDevice(device, operation).shared_from_this();
    }
};

std::shared_ptr<D3DX> CreateD3dxFront(std::unique_ptr<D3dxBackEnd> backEnd);

}  // namespace platform
