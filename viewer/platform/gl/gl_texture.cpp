#include "platform/gl/gl_texture.h"

#include "platform/message_text.h"
#include "platform/texture_size_check.h"

#include <stb_image.h>

#include <bit>
#include <cstring>
#include <limits>

namespace platform::gl {

namespace {

struct StbImageDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

int32_t FullChainLength(int32_t width, int32_t height)
{
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(width > height ? width : height)));
}

void ApplyColorKey(stbi_uc* rgba, std::size_t pixelCount, uint32_t argb)
{
    const stbi_uc key[4] = {static_cast<stbi_uc>(argb >> 16), static_cast<stbi_uc>(argb >> 8),
        static_cast<stbi_uc>(argb), static_cast<stbi_uc>(argb >> 24)};
    for (std::size_t i = 0; i < pixelCount; ++i) {
        stbi_uc* pixel = rgba + i * 4;
        if (std::memcmp(pixel, key, 4) == 0)
            std::memset(pixel, 0, 4);
    }
}

}  // namespace

std::shared_ptr<GlTexture> GlTexture::FromMemory(const std::shared_ptr<GlDevice>& device,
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
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    CheckTextureSize(operation, name, width, height, maxSize, bytes.size());
    std::unique_ptr<stbi_uc, StbImageDeleter> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!pixels)
        throw Failure(std::string(operation) + ": cannot load " + QuotedName(name) + ": " + stbi_failure_reason());
    // The decoder's own answer, which could differ from the header's read.
    CheckTextureSize(operation, name, width, height, maxSize, bytes.size());
    if (colorKey != 0)
        ApplyColorKey(pixels.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colorKey);

    const int32_t fullChain = FullChainLength(width, height);
    const int32_t levels = (mipLevels <= 0 || mipLevels > fullChain) ? fullChain : mipLevels;
    TextureName texture = MakeTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw Failure(std::string(operation) + ": " + QuotedName(name) + ": OpenGL error " + std::to_string(error));
    return std::shared_ptr<GlTexture>(new GlTexture(device->Context(), std::move(texture), width, height, levels));
}

GlTexture::GlTexture(
    std::shared_ptr<GlContext> context, TextureName name, int32_t width, int32_t height, int32_t levels)
    : context_(std::move(context)), name_(std::move(name)), width_(width), height_(height), levels_(levels)
{
}

}  // namespace platform::gl
