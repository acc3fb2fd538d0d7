// A texture holding the levels that DecodeTexture made of an image file (BMP, PNG, JPEG, TGA).
#pragma once

#include "platform/gl/gl_context.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_objects.h"
#include "platform/graphics.h"
#include "platform/texture_pixels.h"

#include <memory>
#include <string>

namespace platform::gl {

class GlTexture final : public Texture {
public:
    // What the device takes: GL_MAX_TEXTURE_SIZE a side, any size.
    static TextureLimits LimitsOf(GlDevice& device);
    // One level of the texture (RGBA8) for each of pixels' levels. Throws Failure naming the file
    // (name) on an OpenGL error. The texture keeps the device's context, not the device.
    static std::shared_ptr<GlTexture> FromPixels(
        const std::shared_ptr<GlDevice>& device, const TexturePixels& pixels, const std::string& name);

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
