// A managed texture holding the levels that DecodeTexture made of an image file.
#pragma once

#include "platform/d3d8/com_ptr.h"
#include "platform/d3d8/d3d8_device.h"
#include "platform/graphics.h"
#include "platform/texture_pixels.h"

#include <d3d8.h>

#include <memory>
#include <string>

namespace platform::d3d8 {

class D3d8Texture final : public Texture {
public:
    // What the device takes: its largest sides, and whether only powers of two.
    static TextureLimits LimitsOf(D3d8Device& device);
    // One level of the texture for each of pixels' levels (32-bit, with alpha where pixels has it).
    // Throws Failure naming the file (name) when the device cannot hold it.
    static std::shared_ptr<D3d8Texture> FromPixels(
        std::shared_ptr<D3d8Device> device, const TexturePixels& pixels, const std::string& name);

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
