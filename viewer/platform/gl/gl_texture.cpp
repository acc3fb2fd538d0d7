#include "platform/gl/gl_texture.h"

#include "platform/message_text.h"

namespace platform::gl {

TextureLimits GlTexture::LimitsOf(GlDevice&)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return {maxSize, false};
}

std::shared_ptr<GlTexture> GlTexture::FromPixels(
    const std::shared_ptr<GlDevice>& device, const TexturePixels& pixels, const std::string& name)
{
    const auto levels = static_cast<int32_t>(pixels.levels.size());
    TextureName texture = MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A8R8G8B8 words: GL_BGRA with the reversed 8-8-8-8 packing reads them as they are on any byte order.
    for (int32_t i = 0; i < levels; ++i) {
        const TextureLevel& level = pixels.levels[static_cast<std::size_t>(i)];
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
            level.argb.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure("CreateTextureFromFileEx: " + QuotedName(name) + ": OpenGL error " + std::to_string(error));
    const TextureLevel& top = pixels.levels.front();
    return std::shared_ptr<GlTexture>(
        new GlTexture(device->Context(), std::move(texture), top.width, top.height, levels));
}

GlTexture::GlTexture(
    std::shared_ptr<GlContext> context, TextureName name, int32_t width, int32_t height, int32_t levels)
    : context_(std::move(context)), name_(std::move(name)), width_(width), height_(height), levels_(levels)
{
}

}  // namespace platform::gl
