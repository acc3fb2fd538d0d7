// A managed texture from an image file (stb_image), with its mip chain made
// here: each level a 2 x 2 box average of the one above it.
#pragma once

#include "platform/d3d8/com_ptr.h"
#include "platform/d3d8/d3d8_device.h"
#include "platform/graphics.h"

#include <d3d8.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace platform::d3d8 {

class D3d8Texture final : public Texture {
public:
    // An image file's bytes (name stands for them in messages). mipLevels 0 or
    // -1: the full chain down to 1 x 1. A non-zero colorKey (ARGB) turns the
    // pixels of that colour into transparent black. The size is checked before
    // the decode. Throws Failure naming the file when it cannot be decoded or
    // the device cannot hold it.
    static std::shared_ptr<D3d8Texture> FromMemory(std::shared_ptr<D3d8Device> device, std::span<const std::byte> bytes,
        const std::string& name, int32_t mipLevels, uint32_t colorKey);

    // An empty texture, for text (one level, 32-bit with alpha).
    static std::shared_ptr<D3d8Texture> Blank(std::shared_ptr<D3d8Device> device, int32_t width, int32_t height);

    IDirect3DTexture8* Native() const { return texture_.Get(); }
    int32_t Levels() const;

private:
    D3d8Texture(std::shared_ptr<D3d8Device> device, ComPtr<IDirect3DTexture8> texture)
        : device_(std::move(device)), texture_(std::move(texture))
    {
    }

    std::shared_ptr<D3d8Device> device_;  // declared first: outlives the texture
    ComPtr<IDirect3DTexture8> texture_;
};

}  // namespace platform::d3d8
