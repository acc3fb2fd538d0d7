// A texture loaded from an image file (BMP, PNG, JPEG, TGA) with its mip chain.
#pragma once

#include "platform/gl/gl_context.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_objects.h"
#include "platform/graphics.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace platform::gl {

class GlTexture final : public Texture {
public:
    // An image file's bytes (name stands for them in messages). mipLevels kD3DXDefault or 0: the
    // full chain; colorKey 0: none, else that ARGB colour becomes transparent black. The size is
    // checked before the decode. Throws Failure naming the file and the reason.
    // The texture keeps the device's context, not the device.
    static std::shared_ptr<GlTexture> FromMemory(const std::shared_ptr<GlDevice>& device,
        std::span<const std::byte> bytes, const std::string& name, int32_t mipLevels, uint32_t colorKey);

    GLuint Name() const { return name_.get(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Levels() const { return levels_; }

private:
    GlTexture(std::shared_ptr<GlContext> context, TextureName name, int32_t width, int32_t height, int32_t levels);

    std::shared_ptr<GlContext> context_;  // declared first: released after the texture
    TextureName name_;
    int32_t width_, height_, levels_;
};

}  // namespace platform::gl
